#include <doctest/doctest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "raw/camera_profile_files.h"
#include "raw/develop_session.h"

namespace vq {
namespace {

std::filesystem::path ScratchFolder(const char* name) {
  std::random_device random;
  const auto folder = std::filesystem::temp_directory_path() /
                      (std::string(name) + "-" + std::to_string(random()) + "-" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  return folder;
}

ChartProfile SampleProfile() {
  return {"Maker/..\\", "Model 7", {0.7, 0.2, 0.0642, 0.3, 0.65, 0.05, 0.0, 0.1, 0.7249}};
}

TEST_CASE("camera profiles are written whole, read back and other files passed over") {
  const auto folder = ScratchFolder("vq-camera-profiles");
  REQUIRE(WriteCameraProfile(folder, SampleProfile()));
  // The camera's name cannot lead the file out of the folder.
  CHECK(CameraProfileFileName(SampleProfile()) == "Maker____ Model 7.txt");
  std::ofstream(folder / "CameraRawProfile.txt") << "something else\n";
  std::ofstream(folder / "broken.txt") << "xCameraRawRGB\nmake=X\nforward=1 2 3\n";
  std::vector<ChartProfile> profiles;
  REQUIRE(ReadCameraProfiles(folder, &profiles));
  REQUIRE(profiles.size() == 1);
  CHECK(profiles[0].make == SampleProfile().make);
  CHECK(profiles[0].model == "Model 7");
  CHECK(profiles[0].forwardMatrix == SampleProfile().forwardMatrix);
  CHECK(ReadCameraProfiles(folder / "missing", &profiles));
  CHECK(profiles.empty());
  std::filesystem::remove_all(folder);
}

TEST_CASE("without an engine the session answers with defaults") {
  (void)ReleaseCameraProfiles();
  CHECK(GetExposureFactor() == 1.0);
  RawDevelopSettings settings{};
  GetRawDevelopSettings(&settings);
  CHECK(settings == DefaultRawDevelopSettings());
  CHECK_FALSE(SelectCameraProfile("Maker", "Model"));
  RawColourData data{};
  data.clipLevel = -7.0;
  CHECK_FALSE(GetRawColourData(&data));
  CHECK(data.clipLevel == -7.0);
  CHECK_FALSE(CopyRawDevelopEngine());
}

TEST_CASE("a chart measured in the session becomes the camera's profile for later sessions") {
  const auto folder = ScratchFolder("vq-session-profiles");
  BuildWhiteBalancePresets();
  REQUIRE(LoadCameraProfiles(folder));
  RawDevelopState state{};
  state.kind = RawDevelopKind::CameraRaw;
  std::snprintf(state.make, sizeof state.make, "Maker");
  std::snprintf(state.model, sizeof state.model, "Model");
  state.asShotNeutral[0] = 0.5f;
  state.asShotNeutral[1] = 1.0f;
  state.asShotNeutral[2] = 0.7f;
  SetRawDevelopState(state, RawColourInfo{});
  CHECK_FALSE(SelectCameraProfile("Maker", "Model"));  // the file has no matrices

  // A chart of neutral-balanced greys and colours in a 12 x 8 image, one pixel a cell.
  RawImage image;
  image.width = 12;
  image.height = 8;
  image.rgb.resize(12 * 8 * 3);
  const auto& reference = ChartReferenceXyz();
  for (std::uint32_t y = 0; y < 8; ++y) {
    for (std::uint32_t x = 0; x < 12; ++x) {
      const RawVector3& xyz = reference[(y / 2) * kChartColumns + x / 2];
      std::uint16_t* p = image.rgb.data() + (y * 12 + x) * 3;
      // A camera that sees X, Y and Z scaled by the as-shot neutral.
      p[0] = static_cast<std::uint16_t>(xyz[0] * 0.5 * 30000);
      p[1] = static_cast<std::uint16_t>(xyz[1] * 1.0 * 30000);
      p[2] = static_cast<std::uint16_t>(xyz[2] * 0.7 * 30000);
    }
  }
  const ChartArea area{0, 0, 12, 8};
  ProfileFromColorChecker(&area);
  REQUIRE(PendingColourChart());
  CHECK(MeasurePendingColourChart(PixelsOf(image)));
  CHECK_FALSE(PendingColourChart());
  CHECK(SelectCameraProfile("Maker", "Model"));

  // The next start reads the stored profile.
  REQUIRE(ReleaseCameraProfiles());
  REQUIRE(LoadCameraProfiles(folder));
  SetRawDevelopState(state, RawColourInfo{});
  CHECK(SelectCameraProfile("maker", "model"));
  // Forgetting it leaves the camera without a profile again.
  ProfileFromColorChecker(nullptr);
  CHECK_FALSE(SelectCameraProfile("Maker", "Model"));
  (void)ReleaseCameraProfiles();
  ReleaseWhiteBalancePresets();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vq

/*
 * Checks how camera profiles, the develop settings and the raw header values are kept and found
 * again through a session. The session functions work on shared state outside their arguments:
 * LoadCameraProfiles starts it, SetRawDevelopState names the current camera, and
 * ReleaseCameraProfiles ends it. Tests that need an empty session therefore release first, and
 * those that load one release it at their end. Files go to a scratch folder made for each test.
 */
#include <doctest/doctest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <algorithm>

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/scratch_folder.h"
#include "raw/camera_profile_files.h"
#include "raw/develop_settings_record.h"
#include "raw/develop_session.h"

namespace vq {
namespace {

// The make ends in four characters that must not reach a file name. The matrix rows add up to
// 0.9642, 1.0 and 0.8249, the D50 white.
ChartProfile SampleProfile() {
  return {"Maker/..\\", "Model 7", {0.7, 0.2, 0.0642, 0.3, 0.65, 0.05, 0.0, 0.1, 0.7249}};
}

TEST_CASE("camera profiles are written whole, read back and other files passed over") {
  test::ScratchFolder scratch;
  const std::filesystem::path folder = scratch.Folder();
  REQUIRE(WriteCameraProfile(folder, SampleProfile()));
  // The camera's name cannot lead the file out of the folder.
  CHECK(CameraProfileFileName(SampleProfile()) == "Maker____ Model 7.txt");
  // Both extra files end in .txt, so the content must decide. This one lacks the heading, and the
  // next has it but gives three of the nine matrix values.
  std::ofstream(folder / "CameraRawProfile.txt") << "something else\n";
  std::ofstream(folder / "broken.txt") << "xCameraRawRGB\nmake=X\nforward=1 2 3\n";
  std::vector<ChartProfile> profiles;
  REQUIRE(ReadCameraProfiles(folder, &profiles));
  REQUIRE(profiles.size() == 1);
  CHECK(profiles[0].make == SampleProfile().make);
  CHECK(profiles[0].model == "Model 7");
  CHECK(profiles[0].forwardMatrix == SampleProfile().forwardMatrix);
  // A missing folder counts as success with no profiles, and the vector, still holding one from
  // the call before, must come back empty.
  CHECK(ReadCameraProfiles(folder / "missing", &profiles));
  CHECK(profiles.empty());
}

TEST_CASE("without an engine the session answers with defaults") {
  (void)ReleaseCameraProfiles();
  CHECK(GetExposureFactor() == 1.0);
  RawDevelopSettings settings{};
  GetRawDevelopSettings(&settings);
  CHECK(settings == DefaultRawDevelopSettings());
  CHECK_FALSE(SelectCameraProfile("Maker", "Model"));
  RawColourData data{};
  // A marker value: a call that returns false must leave the caller's data as it was.
  data.clipLevel = -7.0;
  CHECK_FALSE(GetRawColourData(&data));
  CHECK(data.clipLevel == -7.0);
  CHECK_FALSE(CopyRawDevelopEngine());
}

TEST_CASE("a chart measured in the session becomes the camera's profile for later sessions") {
  test::ScratchFolder scratch;
  const std::filesystem::path folder = scratch.Folder();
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
      // Each reference patch covers 2 x 2 pixels, so pixel (5, 3) takes the patch in row 1, column
      // 2.
      const RawVector3& xyz = reference[(y / 2) * kChartColumns + x / 2];
      std::uint16_t* p = image.rgb.data() + (y * 12 + x) * 3;
      // A camera that sees X, Y and Z scaled by the as-shot neutral.
      p[0] = static_cast<std::uint16_t>(xyz[0] * 0.5 * 30000);
      p[1] = static_cast<std::uint16_t>(xyz[1] * 1.0 * 30000);
      p[2] = static_cast<std::uint16_t>(xyz[2] * 0.7 * 30000);
    }
  }
  const ChartArea area{0, 0, 12, 8};
  // This only marks the area as pending; the measuring waits until pixels are handed over below,
  // which also clears the mark.
  ProfileFromColorChecker(&area);
  REQUIRE(PendingColourChart());
  CHECK(MeasurePendingColourChart(PixelsOf(image)));
  CHECK_FALSE(PendingColourChart());
  CHECK(SelectCameraProfile("Maker", "Model"));

  // The next start reads the stored profile.
  REQUIRE(ReleaseCameraProfiles());
  REQUIRE(LoadCameraProfiles(folder));
  SetRawDevelopState(state, RawColourInfo{});
  // The names differ in case from the stored ones and must still match.
  CHECK(SelectCameraProfile("maker", "model"));
  // Forgetting it leaves the camera without a profile again.
  ProfileFromColorChecker(nullptr);
  CHECK_FALSE(SelectCameraProfile("Maker", "Model"));
  (void)ReleaseCameraProfiles();
  ReleaseWhiteBalancePresets();
}

RawDevelopState CameraState(const char* model) {
  RawDevelopState state{};
  state.kind = RawDevelopKind::CameraRaw;
  std::snprintf(state.make, sizeof state.make, "Maker");
  std::snprintf(state.model, sizeof state.model, "%s", model);
  return state;
}

TEST_CASE("the development settings are stored with the frame's values and found again") {
  test::ScratchFolder scratch;
  // The handles keep ownership and are declared before the stores that borrow them, so they are
  // closed after the stores are gone but before the scratch folder is destroyed.
  UniqueFileHandle runFile{OpenOrCreateFile(scratch.File("run.prf").c_str())};
  UniqueFileHandle prefsFile{OpenOrCreateFile(scratch.File("prefs.prf").c_str())};
  REQUIRE(runFile);
  REQUIRE(prefsFile);
  const ResourceFile run{runFile.Get(), StoreKind::Own};
  const ResourceFile prefs{prefsFile.Get(), StoreKind::Own};
  REQUIRE(LoadCameraProfiles(scratch.File("profiles")));
  SetRawDevelopState(CameraState("One"), RawColourInfo{});
  CHECK_FALSE(FindDevelopSettingsRecord(run, prefs));

  RawDevelopSettings s = DefaultRawDevelopSettings();
  s.exposure = 0.75f;
  s.whiteBalanceMode = WhiteBalanceMode::Picked;
  s.pickedMultipliers[0] = 2.0f;
  ApplyRawDevelopSettings(s);
  const PictureFrameValues frame{10, -20, 30, 40, 50};
  REQUIRE(StoreDevelopSettingsRecord(prefs, frame));
  // Back to the defaults, so that the settings compared below can only have come from the stored
  // record.
  ApplyRawDevelopSettings(DefaultRawDevelopSettings());

  // Found in the preferences when the run's store has none, the engine gets the settings.
  const std::optional<PictureFrameValues> found = FindDevelopSettingsRecord(run, prefs);
  REQUIRE(found);
  CHECK(*found == frame);
  RawDevelopSettings now{};
  GetRawDevelopSettings(&now);
  CHECK(now == s);

  // A balance picked on another camera does not carry over.
  SetRawDevelopState(CameraState("Two"), RawColourInfo{});
  // The same record is read for another model: the picked balance falls back to as shot, while the
  // exposure still applies.
  REQUIRE(FindDevelopSettingsRecord(run, prefs));
  GetRawDevelopSettings(&now);
  CHECK(now.whiteBalanceMode == WhiteBalanceMode::AsShot);
  CHECK(now.exposure == 0.75f);

  // A record of the wrong size is not used.
  const char junk[10] = {};
  REQUIRE(
      AddRecord(run, kDevelopSettingsRecordType, kDevelopSettingsRecordId, junk, sizeof junk, "x"));
  // The second store is an empty one, because the valid record in the preferences would otherwise
  // be found.
  CHECK(FindDevelopSettingsRecord(run, ResourceFile{}) == std::nullopt);
  (void)ReleaseCameraProfiles();
}

TEST_CASE("the header values change with the development and are zero without a raw image") {
  // Filled with ones, so that the zeros checked below must have been written by the call.
  std::int32_t values[5] = {1, 1, 1, 1, 1};
  (void)ReleaseCameraProfiles();
  GetRawDevelopHeaderValues(values);
  for (std::int32_t v : values) CHECK(v == 0);
  test::ScratchFolder scratch;
  REQUIRE(LoadCameraProfiles(scratch.File("profiles")));
  SetRawDevelopState(CameraState("One"), RawColourInfo{});
  std::int32_t before[5];
  GetRawDevelopHeaderValues(before);
  RawDevelopSettings s = DefaultRawDevelopSettings();
  s.contrast = 5.0f;
  ApplyRawDevelopSettings(s);
  std::int32_t after[5];
  GetRawDevelopHeaderValues(after);
  // A change of contrast alone must alter at least one of the five values, and restoring the
  // defaults must bring back the same five.
  CHECK_FALSE(std::equal(before, before + 5, after));
  ApplyRawDevelopSettings(DefaultRawDevelopSettings());
  GetRawDevelopHeaderValues(after);
  CHECK(std::equal(before, before + 5, after));
  (void)ReleaseCameraProfiles();
}

}  // namespace
}  // namespace vq

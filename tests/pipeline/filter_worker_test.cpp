// The camera-raw preview's filter pass on its worker: the preview shows the unfiltered picture
// at once, and the main window's timer, polling, replaces it with the filtered one.
#include <doctest/doctest.h>

#include <windows.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/scratch_folder.h"
#include "filters/noise_reduction.h"
#include "pipeline/prescan.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_store.h"
#include "prefs/option_table.h"
#include "raw/camera_raw_reader.h"
#include "raw/develop_session.h"
#include "raw/dng_fixture.h"
#include "tone_fixture.h"

namespace vq {

// The filter pass of this test: every sample becomes its complement, so that a filtered
// preview cannot be mistaken for the unfiltered one.
bool ApplyNoiseReduction(const NoiseReductionRows& rows, const NoiseReductionSettings&,
                         bool* completed, LockedFlag*) {
  for (std::int32_t y = 0; y < rows.bandRows; ++y) {
    for (std::int32_t x = 0; x < rows.columns; ++x) {
      for (std::int32_t p = 0; p < rows.planes; ++p) {
        std::uint16_t& s = rows.destination[StridedSampleOffset(rows.layout, x, y, p)];
        s = static_cast<std::uint16_t>(65535 - s);
      }
    }
  }
  *completed = true;
  return true;
}

namespace {

std::vector<std::uint8_t> DisplayBytes(const PreviewContext& preview) {
  DibLock lock(preview.store.displayImage);
  REQUIRE(lock);
  const DibView& view = lock.View();
  return {view.pixels, view.pixels + std::size_t{view.stride} * view.height};
}

}  // namespace

TEST_CASE(
    "a camera raw preview with a noise strength is replaced by the worker's result at a poll") {
  InstallCameraRawReader();
  test::ScratchFolder folder;
  REQUIRE(LoadCameraProfiles(folder.Folder()));
  test::TestDng dng = test::PatchMosaic();
  dng.mainTags = {test::SRationals(50721, {0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.1, 0.6})};
  const std::string file = folder.File("shot.dng");
  test::WriteWholeFile(file, test::WriteTestDng(dng));
  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(file) == Status::Ok());

  OptionsRecord options{};
  ApplyBuiltInDefaults(options);
  options.Internal_Negative = 0;
  options.Special_Prescan_Monochrome = 0;
  FrameSettings prescan = test::NeutralFrame(16, FrameColorMode::Color);
  FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  frame.rawFilterFirstStage = 20;
  PreviewContext preview;
  PreviewEnvironment& env = preview.env;
  env.source = &source;
  env.options = &options;
  env.prescanSettings = &prescan;
  env.currentFrame = &frame;
  env.previewsFolder = folder.Folder();
  env.device.deviceName = "Image file";

  REQUIRE(RunPrescan(preview, 20, 20, false) == Status::Ok());
  const std::vector<std::uint8_t> unfiltered = DisplayBytes(preview);
  // The worker runs on its own; the timer's poll takes its result once it has ended.
  bool replaced = false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!replaced && std::chrono::steady_clock::now() < limit) {
    replaced = PollPreviewFilterWorkers(preview);
    if (!replaced) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  REQUIRE(replaced);
  const std::vector<std::uint8_t> filtered = DisplayBytes(preview);
  CHECK(filtered != unfiltered);
  CHECK_FALSE(PollPreviewFilterWorkers(preview));  // taken once

  // Back to no strength: the unfiltered picture returns with the next rendering.
  frame.rawFilterFirstStage = 0;
  RerenderPreview(preview, true, true, false);
  CHECK(DisplayBytes(preview) == unfiltered);

  FreePreviewImages(preview);
  RemoveCameraRawReader();
  ReleaseCameraProfiles();
}

}  // namespace vq

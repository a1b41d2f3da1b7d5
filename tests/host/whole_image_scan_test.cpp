// A frame with a whole-image filter is rendered into a temporary image, corrected there and
// written from it; a stop or a full disk leaves no picture, no temporary image and the
// user's settings and output location as they were.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/write_fault.h"
#include "formats/image_file_writing.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "host/whole_image_scan.h"
#include "source_image_fixture.h"
#include "ui/progress_window.h"
#include "../ui/cancelling_progress.h"
#include "../ui/run_objects_fixture.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

using testing::ReadRgbPixels;
using testing::SourcePixels;

struct Fixture : testing::SourceImageFixture {
  fs::path target = folder / "out.tif";
  fs::path scratch = folder / "scratch";

  Fixture() {
    WriteThroughScratch(target, scratch);
    FrameSettings& frame = PluginState().settings.currentSettings;
    frame.adaptiveContrastOn = 1;
    frame.adaptiveContrastStrength = 100;
  }
  Status Write(bool* cancelled = nullptr) {
    bool stopped = false;
    return WriteImageFile(WriterType::Tiff, 1, 1, cancelled != nullptr ? cancelled : &stopped,
                          kImageSizeHint, kDisplaySizeHint, false);
  }
  [[nodiscard]] bool ScratchEmpty() const { return fs::is_empty(scratch); }
};

float Luma(const std::vector<std::uint8_t>& rgb, std::size_t pixel) {
  return 0.114f * rgb[pixel * 3] + 0.587f * rgb[pixel * 3 + 1] + 0.299f * rgb[pixel * 3 + 2];
}

}  // namespace

TEST_CASE("adaptive contrast lifts the written shadows and keeps the highlights") {
  Fixture f;
  const FrameSettings before = PluginState().settings.currentSettings;
  REQUIRE(f.Write() == Status::Ok());
  ImageInfo info;
  const std::vector<std::uint8_t> written = ReadRgbPixels(f.target, &info);
  const std::vector<std::uint8_t> source = SourcePixels();
  REQUIRE(written.size() == source.size());
  std::size_t lifted = 0;
  std::size_t shadows = 0;
  for (std::size_t p = 0; p < source.size() / 3; ++p) {
    const float luma = Luma(source, p);
    if (luma > 0.26f * 255) {
      for (int c = 0; c < 3; ++c) REQUIRE(written[p * 3 + c] == source[p * 3 + c]);
    } else if (luma < 55) {
      ++shadows;
      lifted += Luma(written, p) > luma + 1 ? 1 : 0;
    }
  }
  REQUIRE(shadows > 20);
  CHECK(lifted > shadows / 2);
  CHECK(std::memcmp(&before, &PluginState().settings.currentSettings, sizeof before) == 0);
  CHECK(ReadOutputLocation(f.store.Get()) == f.target.string());
  CHECK(f.ScratchEmpty());
}

// Writes the frame with a full disk at every early step of the scan and at a sample of the
// later ones: each failure leaves no picture, no temporary image and the state as it was.
void CheckFullDiskAtEveryStep(Fixture& f) {
  const FrameSettings frame = PluginState().settings.currentSettings;
  const OptionsRecord options = PluginState().settings.options;
  bool succeeded = false;
  int failures = 0;
  for (int step = 0; step < 5000 && !succeeded; step += step < 40 ? 1 : 13) {
    CAPTURE(step);
    fs::remove(f.target);
    ArmWriteFault(step);
    const Status code = f.Write();
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    if (!struck) {
      succeeded = code.IsOk();
      break;
    }
    // A step whose failure the stores survive (a flush retried, say) may still end well;
    // then the picture is whole.
    failures += code.IsOk() ? 0 : 1;
    CHECK(fs::exists(f.target) == code.IsOk());
    CHECK(f.ScratchEmpty());
    CHECK(ReadOutputLocation(f.store.Get()) == f.target.string());
    CHECK(std::memcmp(&frame, &PluginState().settings.currentSettings, sizeof frame) == 0);
    CHECK(std::memcmp(&options, &PluginState().settings.options, sizeof options) == 0);
  }
  CHECK(failures > 3);
  CHECK(succeeded);
}

TEST_CASE("a full disk at any step of the scan leaves no picture and restores everything") {
  Fixture f;
  CheckFullDiskAtEveryStep(f);
}

TEST_CASE("red eyes are corrected while the picture is written; a full disk leaves nothing") {
  Fixture f;
  FrameSettings& frame = PluginState().settings.currentSettings;
  frame.adaptiveContrastOn = 0;
  REQUIRE(f.Write() == Status::Ok());
  ImageInfo info;
  const std::vector<std::uint8_t> plain = ReadRgbPixels(f.target, &info);
  // No region stored under the name: the colour test alone decides, over the whole frame,
  // which is then held back whole until it is corrected.
  std::strcpy(frame.regionName, "eyes");
  const FrameSettings before = frame;
  REQUIRE(f.Write() == Status::Ok());
  const std::vector<std::uint8_t> corrected = ReadRgbPixels(f.target, &info);
  REQUIRE(corrected.size() == plain.size());
  std::size_t changed = 0;
  for (std::size_t p = 0; p < plain.size(); ++p) changed += plain[p] != corrected[p] ? 1 : 0;
  CHECK(changed > 50);
  CHECK(std::memcmp(&before, &PluginState().settings.currentSettings, sizeof before) == 0);
  CHECK(f.ScratchEmpty());
  CheckFullDiskAtEveryStep(f);
}

TEST_CASE("a stop during the scan is a cancel and leaves no picture") {
  Fixture f;
  vq::test::RunObjectsFixture objects;
  (void)OpenProgress(true, 0, 0, nullptr, true);
  SetProgressCancelled(true);
  bool cancelled = false;
  const Status code = f.Write(&cancelled);
  CloseProgress();
  CHECK(code.Code() == StatusCode::Cancelled);
  CHECK(cancelled);
  CHECK_FALSE(fs::exists(f.target));
  CHECK(f.ScratchEmpty());
  CHECK(ReadOutputLocation(f.store.Get()) == f.target.string());
}

TEST_CASE("a cancel at any progress step of the scan stops it and leaves nothing changed") {
  const int steps = vq::test::CancelAtEveryStep([](vq::test::CancelAtStep& cancel) {
    Fixture f;
    vq::test::RunObjectsFixture objects;
    const FrameSettings frame = PluginState().settings.currentSettings;
    Status code;
    {
      const vq::test::CancellingProgress progress(cancel);
      code = f.Write();
    }
    const bool cancelled = code.Code() == StatusCode::Cancelled;
    CHECK((cancelled || code.IsOk()));
    CHECK(fs::exists(f.target) == !cancelled);
    CHECK(f.ScratchEmpty());
    CHECK(ReadOutputLocation(f.store.Get()) == f.target.string());
    CHECK(std::memcmp(&frame, &PluginState().settings.currentSettings, sizeof frame) == 0);
    return cancelled;
  });
  CHECK(steps > 2);
}

TEST_CASE("a whole-image filter that cannot run ends the scan: no picture, nothing left") {
  Fixture f;
  // Strokes are asked for, but the frame has no record of them: the replay fails.
  PluginState().settings.currentSettings.pixelCloningOn = 1;
  const FrameSettings frame = PluginState().settings.currentSettings;
  CHECK_FALSE(f.Write().IsOk());
  CHECK_FALSE(fs::exists(f.target));
  CHECK(f.ScratchEmpty());
  CHECK(std::memcmp(&frame, &PluginState().settings.currentSettings, sizeof frame) == 0);
}

TEST_CASE("which frames need the scan") {
  FrameSettings f{};
  f.bitsPerSample = 8;
  f.colorMode = FrameColorMode::Color;
  CHECK_FALSE(NeedsWholeImageScan(f));
  f.adaptiveContrastOn = 1;
  CHECK(NeedsWholeImageScan(f));
  f.bitsPerSample = 1;  // line art has none of these filters
  CHECK_FALSE(NeedsWholeImageScan(f));
  f = {};
  f.bitsPerSample = 16;
  std::strcpy(f.regionName, "eyes");
  CHECK_FALSE(NeedsWholeImageScan(f));  // red eyes only in colour
  f.colorMode = FrameColorMode::Color;
  CHECK(NeedsWholeImageScan(f));
}

TEST_CASE("the output location comes back whole after a write elsewhere, or stays absent") {
  testing::SourceImageFixture f;
  const ResourceFile store = f.store.Get();
  { const OutputLocationSwap swap(store, "C:\\temp\\scan.raw"); }
  CHECK_FALSE(ReadOutputLocation(store));
  REQUIRE(WriteOutputLocation(store, "D:\\pictures\\holiday.tif"));
  {
    const OutputLocationSwap swap(store, "C:\\temp\\scan.raw");
    CHECK(swap.Pointed());
    CHECK(ReadOutputLocation(store) == "C:\\temp\\scan.raw");
  }
  CHECK(ReadOutputLocation(store) == "D:\\pictures\\holiday.tif");
}

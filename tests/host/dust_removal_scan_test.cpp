// Dust removal in the whole-image scan: the frame's sets correct the temporary image before
// the picture is written from it; nothing else changes and nothing is left behind.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dust/descratch_params.h"
#include "dust/descratch_pass.h"
#include "formats/image_file_writing.h"
#include "formats/image_writer.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "source_image_fixture.h"
#include "../ui/cancelling_progress.h"
#include "../ui/run_objects_fixture.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

// Draws a small picture with known defects, saves it as a TIFF, opens that as the current source
// and writes it out again with one descratch set on the frame. The same functions that draw the
// picture later tell which value each written pixel should have. Frame, options and source are
// global state, so a test builds the fixture, then calls UseSet, then Write. The last test calls
// the pass directly instead, on a file that does not exist.
constexpr std::uint32_t kWidth = 48;
constexpr std::uint32_t kHeight = 600;  // more than one window of the pass

// A slow gradient from 90 to 146 (column 47, row 599, channel 2: 90 + 7 + 40 + 9), so it fits a
// byte and stays far above the defects' value of 10.
std::uint8_t Background(std::uint32_t x, std::uint32_t y, int c) {
  return static_cast<std::uint8_t>(90 + x / 6 + c * 20 + y / 60);
}

// Specks of 3 by 3 pixels, one every 41 rows: rows 30 to 32, 71 to 73 and so on. The test y >= 30
// must come before the unsigned subtraction, which would wrap for smaller rows.
bool InSpeck(std::uint32_t x, std::uint32_t y) {
  return x >= 20 && x < 23 && y >= 30 && y < 570 && (y - 30) % 41 < 3;
}
bool InScratch(std::uint32_t x, std::uint32_t y) {
  return (x == 30 || x == 31) && y >= 100 && y < 550;
}

// A picture of dust specks or of one long scratch across the middle rows.
std::vector<std::uint8_t> Pixels(bool scratch) {
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 3);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const bool defect = scratch ? InScratch(x, y) : InSpeck(x, y);
      for (int c = 0; c < 3; ++c)
        pixels[(y * kWidth + x) * 3 + c] = defect ? 10 : Background(x, y, c);
    }
  }
  return pixels;
}

struct Fixture : testing::SourceImageFixture {
  fs::path target = folder / "out.tif";
  fs::path scratchFolder = folder / "scratch";

  explicit Fixture(bool scratch) {
    const std::vector<std::uint8_t> pixels = Pixels(scratch);
    OutputImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.xResolution = image.yResolution = 100;
    MemoryRowSource rows(pixels, kWidth * 3);
    // The source open until now is closed before dust.tif takes its place, and the frame is laid
    // only once the new image is open.
    CloseSourceImage();
    REQUIRE(MakeTiffWriter()->Write(folder / "dust.tif", image, rows) == Status::Ok());
    REQUIRE(CurrentSourceImage().OpenSourceImageFile(folder / "dust.tif") == Status::Ok());
    FrameOverSource();
    OptionsRecord& options = PluginState().settings.options;
    options.CMS_Embed_Profile = 0;
    fs::create_directories(scratchFolder);
    // The path is copied below without its terminating zero, so this fill supplies it; the path
    // has to be shorter than the field.
    std::memset(options.General_Scratch_Disk, 0, sizeof options.General_Scratch_Disk);
    const std::string path = scratchFolder.string() + "\\";
    std::memcpy(options.General_Scratch_Disk, path.data(), path.size());
    // Write passes no file name: the target reaches the writer through the store.
    REQUIRE(WriteOutputLocation(store.Get(), target.string()));
  }
  // The frame's one set, and the software mode.
  void UseSet(const DescratchParams& set) {
    FrameSettings& frame = PluginState().settings.currentSettings;
    frame.descratchMode = DustRemovalMode::Software;
    DescratchWorkingSets sets;
    sets.Set(1) = set;
    WriteDescratchSetsToFrame(sets, &frame);
  }
  Status Write() {
    bool stopped = false;
    return WriteImageFile(WriterType::Tiff, 1, 1, &stopped, kImageSizeHint, kDisplaySizeHint,
                          false);
  }
};

// Pixels that are not as expected: the defects near the background, the rest as they were.
int WrongPixels(const std::vector<std::uint8_t>& written, bool scratch, bool removed) {
  const std::vector<std::uint8_t> source = Pixels(scratch);
  // No count of wrong values can be -1, so a size mismatch fails the callers' comparison with 0,
  // and the loops never index past the shorter buffer.
  if (written.size() != source.size()) return -1;
  int wrong = 0;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const auto isDefect = [&](std::uint32_t column, std::uint32_t row) {
        return scratch ? InScratch(column, row) : InSpeck(column, row);
      };
      const bool defect = isDefect(x, y);
      // The marks reach one pixel beyond a defect: filled there from the same background.
      bool edge = false;
      // At column or row 0 the sum wraps to a huge unsigned number, which lies outside the bounds
      // of both defect shapes and so counts as no defect.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) edge = edge || isDefect(x + dx, y + dy);
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (y * kWidth + x) * 3 + c;
        const bool nearBackground = std::abs(written[i] - Background(x, y, c)) <= 2;
        // With removal off every value must equal the source. With it on, a defect must be filled,
        // its edge may be filled or untouched, and the rest must be untouched. For the speck at
        // column 20, row 30, channel 1 the background is 113, so 111 to 115 passes and a leftover
        // 10 fails.
        const bool ok = !removed ? written[i] == source[i]
                        : defect ? nearBackground
                                 : written[i] == source[i] || (edge && nearBackground);
        // The increment runs only for a wrong value, so all of them are counted, per channel,
        // while just the first five are printed.
        if (!ok && wrong++ < 5) MESSAGE("column " << x << " row " << y << ": " << int{written[i]});
      }
    }
  }
  return wrong;
}

}  // namespace

TEST_CASE("software dust removal takes the specks out of the written picture and nothing else") {
  Fixture f(false);
  DescratchParams set = DefaultDescratchParams(1, false);
  set.dustOn = 1;
  set.defectSize = 4;
  set.intensity = 100;
  set.correctionExtension = 0;
  f.UseSet(set);
  // Copied after UseSet, so the comparison at the end shows only what Write did to the frame.
  const FrameSettings before = PluginState().settings.currentSettings;
  REQUIRE(f.Write() == Status::Ok());
  ImageInfo info;
  CHECK(WrongPixels(testing::ReadRgbPixels(f.target, &info), false, true) == 0);
  CHECK(fs::is_empty(f.scratchFolder));  // the temporary image is gone
  CHECK(ReadOutputLocation(f.store.Get()) == f.target.string());
  CHECK(std::memcmp(&before, &PluginState().settings.currentSettings, sizeof before) == 0);
}

// The pass's kernels tell their progress but read no cancel: the pass asks after each band,
// so a cancel waits for the band in hand, whose steps report up to this many times here.
constexpr int kBandCalls = 22;

TEST_CASE("a cancel at any progress step of the dust removal stops it and leaves nothing changed") {
  const int steps = vq::test::CancelAtEveryStep(
      [](vq::test::CancelAtStep& cancel) {
        Fixture f(false);
        vq::test::RunObjectsFixture objects;
        DescratchParams set = DefaultDescratchParams(1, false);
        set.dustOn = 1;
        set.defectSize = 4;
        f.UseSet(set);
        const FrameSettings before = PluginState().settings.currentSettings;
        Status code;
        {
          // The inner scope ends the progress object's life before the checks run.
          const vq::test::CancellingProgress progress(cancel);
          code = f.Write();
        }
        const bool cancelled = code.Code() == StatusCode::Cancelled;
        CHECK((cancelled || code.IsOk()));
        // The target must exist exactly when the run was not cancelled: a cancelled run leaves no
        // partial file, a finished one must have written it.
        CHECK(fs::exists(f.target) == !cancelled);
        CHECK(fs::is_empty(f.scratchFolder));
        CHECK(ReadOutputLocation(f.store.Get()) == f.target.string());
        CHECK(std::memcmp(&before, &PluginState().settings.currentSettings, sizeof before) == 0);
        return cancelled;
      },
      kBandCalls);
  // More steps than one band's allowance, so the test cannot pass on a run that the allowance
  // alone would cover.
  CHECK(steps > kBandCalls);
}

TEST_CASE("a long scratch across the pass's windows goes in expert mode only") {
  for (const bool expert : {true, false}) {
    CAPTURE(expert);
    Fixture f(true);
    PluginState().settings.options.Internal_DSC_Expert_Mode_On = expert ? 1 : 0;
    DescratchParams set = DefaultDescratchParams(1, false);
    // Dust removal is off, so only the scratch search can change the picture.
    set.dustOn = 0;
    set.scratchOn = 1;
    set.scratchOrientation = ScratchOrientation::Vertical;
    // The scratch has the value 10 on a background of at least 90 and runs down two columns, hence
    // dark and vertical.
    set.scratchType = ScratchType::Dark;
    set.scratchLength = 30;
    set.scratchContinuity = 0;
    f.UseSet(set);
    REQUIRE(f.Write() == Status::Ok());
    ImageInfo info;
    // The expert flag doubles as the expectation: without expert mode the written picture must
    // equal the source, scratch included.
    CHECK(WrongPixels(testing::ReadRgbPixels(f.target, &info), true, expert) == 0);
    CHECK(fs::is_empty(f.scratchFolder));
  }
  // The option is global, so it is left at 0 for the tests that follow.
  PluginState().settings.options.Internal_DSC_Expert_Mode_On = 0;
}

TEST_CASE("the pass works only on the file the scan wrote") {
  testing::SourceImageFixture f;
  FrameSettings frame = PluginState().settings.currentSettings;
  frame.descratchMode = DustRemovalMode::Software;
  TempImageInfo image;
  SetTempImageInfo(image, frame, 10, 10);
  // Replaces the path after the record is filled in, so that only the file itself is lacking.
  image.path = f.folder / "missing.raw";
  CHECK_FALSE(RunDescratchPass(frame, image, false, frame.descratchMode, {}));
  CHECK_FALSE(fs::exists(image.path));  // never created empty
}

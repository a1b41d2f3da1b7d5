// The zoom preview kept on disk where memory cannot hold it: it shows as the one held in
// memory does, its head carries the channel statistics, it goes with the preview, and a
// write that fails at any step leaves neither file.
#include <doctest/doctest.h>

#include <cstring>
#include <filesystem>

#include "core/write_fault.h"
#include "formats/sample_images.h"
#include "lighttable/zoom_preview.h"
#include "lighttable/zoom_preview_file.h"

namespace vq {
namespace {

// A 40 by 30 TIFF (its rows doubled to square the pixels) and zoom files that every
// preview goes to.
struct SpillFixture {
  test::ScratchFolder folder;
  std::filesystem::path tiff = folder.File("picture.tif");
  ZoomSpill spill{ZoomFilePathsIn(folder.File("data"))};
  SpillFixture() {
    test::WriteTiff(tiff, {.width = 40, .height = 30});
    std::filesystem::create_directories(folder.File("data"));
    spill.memoryPixels = 0;
  }
  [[nodiscard]] ZoomRequest Request(OrientationFlags flags = {}) const {
    return {tiff.string(), flags, {200, 200}, false};
  }
};

template <class T>
T HeadValue(const ZoomFileHead& head, std::size_t at) {
  T value{};
  std::memcpy(&value, head.data() + at, sizeof value);
  return value;
}

TEST_CASE("a preview kept on disk shows as the one in memory, turned and mirrored alike") {
  const SpillFixture f;
  const ZoomSpill& spill = f.spill;
  const OrientationFlags orientations[] = {
      {}, {true, false, false}, {true, true, false}, {false, false, true}, {true, true, true}};
  for (const OrientationFlags& flags : orientations) {
    CAPTURE(flags.turn);
    CAPTURE(flags.mirrorHorizontal);
    CAPTURE(flags.mirrorVertical);
    const ZoomRequest request = f.Request(flags);
    ZoomPreview inMemory;
    REQUIRE(BuildZoomPreview(request, inMemory));
    ZoomPreview onDisk;
    REQUIRE(BuildZoomPreview(request, onDisk, {}, &spill));
    REQUIRE(onDisk.file);
    CHECK(onDisk.pixels.Empty());
    CHECK(onDisk.fullSize);
    CHECK(std::filesystem::exists(spill.paths.preview));
    CHECK_FALSE(std::filesystem::exists(spill.paths.building));
    CHECK(ShownZoomSize(onDisk) == ShownZoomSize(inMemory));
    const PixelSize shown = ShownZoomSize(inMemory);
    for (const IntRect rect :
         {IntRect{3, 5, 17, 26}, IntRect{-4, -4, 9, 7}, IntRect{0, 0, shown.width, shown.height}}) {
      const ThumbnailPixels expected = ReadZoomRect(inMemory, rect);
      const ThumbnailPixels read = ReadZoomRect(onDisk, rect);
      CHECK(read.width == expected.width);
      CHECK(read.height == expected.height);
      CHECK(read.pixels == expected.pixels);
    }
    // Reduced, the stored rows are sampled (a mirror samples from the other end).
    const ThumbnailPixels reduced = ReadZoomReduced(onDisk, 3);
    const ThumbnailPixels expected = ReadZoomReduced(inMemory, 3);
    CHECK(reduced.width == expected.width);
    CHECK(reduced.height == expected.height);
    if (!flags.turn && !flags.mirrorHorizontal && !flags.mirrorVertical)
      CHECK(reduced.pixels == expected.pixels);
    CHECK(ReadZoomRect(onDisk, {shown.width, 0, shown.width + 5, 5}).Empty());
  }
  // The files go with the last preview that holds them.
  CHECK_FALSE(std::filesystem::exists(spill.paths.preview));
}

TEST_CASE("the head carries the channels' gains and end points") {
  const SpillFixture f;
  const ZoomSpill& spill = f.spill;
  ZoomPreview preview;
  REQUIRE(BuildZoomPreview(f.Request(), preview, {}, &spill));
  const ThumbnailPixels all = ReadZoomRect(preview, {0, 0, 40, 60});
  std::uint64_t sums[3] = {};
  std::uint32_t low[3] = {255, 255, 255}, high[3] = {};
  for (const std::uint32_t pixel : all.pixels) {
    for (int c = 0; c < 3; ++c) {
      const std::uint32_t sample = (pixel >> (16 - 8 * c)) & 0xff;  // red, green, blue
      sums[c] += sample;
      low[c] = std::min(low[c], sample);
      high[c] = std::max(high[c], sample);
    }
  }
  const double largest = static_cast<double>(std::max({sums[0], sums[1], sums[2]}));
  const std::optional<ZoomFileHead> head = preview.file->ReadHead();
  REQUIRE(head);
  CHECK(HeadValue<float>(*head, kZoomHeadFirstGain) ==
        doctest::Approx(largest / static_cast<double>(sums[0])));
  CHECK(HeadValue<float>(*head, kZoomHeadThirdGain) ==
        doctest::Approx(largest / static_cast<double>(sums[2])));
  for (std::size_t c = 0; c < 3; ++c) {
    CHECK(HeadValue<double>(*head, kZoomHeadLowPoints + 8 * c) == doctest::Approx(low[c] / 255.0));
    CHECK(HeadValue<double>(*head, kZoomHeadHighPoints + 8 * c) ==
          doctest::Approx(high[c] / 255.0));
  }
  CHECK(HeadValue<std::uint64_t>(*head, 0) == 0);  // no camera-raw summary
  // One preview holds the files at a time: another that memory cannot hold fails.
  ZoomPreview second;
  CHECK_FALSE(BuildZoomPreview(f.Request({true, false, false}), second, {}, &spill));
  CHECK(std::filesystem::exists(spill.paths.preview));
}

TEST_CASE("a write struck at any step leaves neither file, and the preview failed") {
  const SpillFixture f;
  const ZoomSpill& spill = f.spill;
  // A stale file of an earlier run is replaced.
  test::WriteBytes(spill.paths.preview, std::vector<std::uint8_t>{1, 2, 3});
  int step = 0;
  for (;; ++step) {
    CAPTURE(step);
    ArmWriteFault(step);
    ZoomPreview preview;
    const bool built = BuildZoomPreview(f.Request(), preview, {}, &spill);
    const bool struck = WriteFaultStruck();
    DisarmWriteFault();
    if (!struck) {
      REQUIRE(built);
      CHECK(std::filesystem::file_size(spill.paths.preview) == kZoomFileHeadSize + 40 * 60 * 3);
      break;
    }
    CHECK_FALSE(built);
    CHECK_FALSE(preview.file);
    CHECK_FALSE(std::filesystem::exists(spill.paths.preview));
    CHECK_FALSE(std::filesystem::exists(spill.paths.building));
  }
  CHECK(step > 60);  // the head, each row, the finished head and the rename
}

}  // namespace
}  // namespace vq

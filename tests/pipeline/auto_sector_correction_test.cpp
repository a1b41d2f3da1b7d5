#include "pipeline/auto_sector_correction.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <vector>

namespace vq {
namespace {

// A top-down 32-bit picture (B, G, R, x) of `width` x `height`, every pixel `bgr`.
struct Picture {
  std::vector<std::uint8_t> bytes;
  DibView view;
  Picture(int width, int height) : bytes(std::size_t(width) * height * 4) {
    view = {bytes.data(), width, height, std::uint32_t(width) * 4, 32};
  }
  void Fill(int left, int right, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    for (int y = 0; y < view.height; ++y)
      for (int x = left; x < right; ++x) {
        std::uint8_t* p = view.Row(y) + std::size_t(x) * 4;
        p[0] = b;
        p[1] = g;
        p[2] = r;
      }
  }
};

MeasuredRegion Region(int left, int top, int right, int bottom) {
  MeasuredRegion region;
  region.rect = {left, top, right, bottom};
  region.outline = RotatedOutline(region.rect, 0.0f);
  return region;
}

}  // namespace

TEST_CASE("the sectors' saturation is smoothed around the hue ring and averaged") {
  SectorSaturationHistograms histograms{};
  std::array<std::uint32_t, kSaturationSectors> counts{};
  histograms[0][200] = 100;  // red: every pixel at level 200; the others are empty
  counts[0] = 100;
  // Red 200, the empty sectors (high 255, mean 0) 128; yellow and magenta move halfway to red.
  const SectorLevels levels = SectorSaturationLevels(histograms, counts);
  CHECK(std::all_of(levels.begin(), levels.end(), [](std::int32_t v) { return v == 152; }));
}

TEST_CASE("the sector correction measures the frame's own pixels") {
  // 200 pixels in each half: the most saturated 5 % are 10 pixels.
  Picture picture(40, 10);
  picture.Fill(0, 20, 0, 0, 255);    // left half pure red
  picture.Fill(20, 40, 90, 90, 90);  // right half grey
  SectorLevels levels{};
  // Red alone: level 208 in its sector, its neighbours halfway from the empty sectors' 128.
  REQUIRE(MeasureSectorSaturationLevels(picture.view, Region(0, 0, 20, 10), &levels));
  CHECK(levels[0] == 154);
  // Grey alone: the cyan sector at 0 between empty ones.
  REQUIRE(MeasureSectorSaturationLevels(picture.view, Region(20, 0, 40, 10), &levels));
  CHECK(levels[3] == 117);

  FrameSettings frame{};
  frame.hueCorrection[2] = 9;
  levels.fill(152);
  ApplyAutoSectorCorrection(&frame, &levels, 0);
  // Well above the target of 40 at strength 0: every sector at the lowest value offered.
  CHECK(std::all_of(std::begin(frame.hueCorrection), std::end(frame.hueCorrection),
                    [](std::int16_t v) { return v == -25; }));
  ApplyAutoSectorCorrection(&frame, nullptr, 0);
  CHECK(std::all_of(std::begin(frame.hueCorrection), std::end(frame.hueCorrection),
                    [](std::int16_t v) { return v == 0; }));

  Picture grey(4, 4);
  grey.view.bitsPerPixel = 16;
  CHECK_FALSE(MeasureSectorSaturationLevels(grey.view, Region(0, 0, 4, 4), &levels));
}

}  // namespace vq

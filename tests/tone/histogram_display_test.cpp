#include "tone/histogram_display.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

int ColumnHeight(const HistogramPicture& p, int x, std::uint32_t ink) {
  int rows = 0;
  for (int y = 0; y < p.height; ++y)
    if (p.pixels[static_cast<std::size_t>(y * p.width + x)] == ink) ++rows;
  return rows;
}

TEST_CASE("the scale follows the sixth-largest column, not a lone peak") {
  HistogramColumnValues v{};
  for (int k = 0; k < 10; ++k) v[static_cast<std::size_t>(k)] = 100;
  v[200] = 10000;
  // 5 % of the peak and 95 % of the sixth largest (100), at 90 %: exactly that sum.
  CHECK(HistogramScale(v, 90) == doctest::Approx(0.05 * 10000 + 0.95 * 100));
  CHECK(HistogramScale(v, 1000) == doctest::Approx(100 * (500 + 95) / 90.0));  // limited to 100

  // Fewer than six non-empty levels: the scale is 5 % of the peak, the peak clipped on top.
  HistogramColumnValues few{};
  few[3] = 1000;
  CHECK(HistogramScale(few, 90) == doctest::Approx(50));
  CHECK(HistogramColumnTop(1000, HistogramScale(few, 90), 126) == 0);

  // Nothing counted: no scale, and no column instead of a division by zero.
  CHECK(HistogramScale(HistogramColumnValues{}, 100) == 0);
  CHECK(HistogramColumnTop(5, 0, 126) == 126);
}

TEST_CASE("channels combine as their mean, overlaps as their smallest count") {
  FrameHistograms h;
  h.counts[1][10] = 30;
  h.counts[2][10] = 10;
  h.counts[3][10] = 20000000;
  const auto mean = CombineHistogramColumns(h, 0x6, ColumnCombination::Mean, false);
  CHECK(mean[10] == 20);
  const auto common = CombineHistogramColumns(h, 0xE, ColumnCombination::Common, false);
  CHECK(common[10] == 10);
  CHECK(CombineHistogramColumns(h, 0x8, ColumnCombination::Common, false)[10] == 16777215);
  const auto logged = CombineHistogramColumns(h, 0x2, ColumnCombination::Mean, true);
  CHECK(logged[10] == doctest::Approx(10 * std::log(0.01 * 30 + 1)));
}

TEST_CASE("the picture draws columns by the display direction") {
  FrameHistograms h;
  for (int k = 0; k < 256; ++k) h.counts[0][static_cast<std::size_t>(k)] = 10;
  h.counts[0][0] = 5;
  HistogramRequest r;
  r.counts = &h;
  r.channelMask = 0x1;
  r.rgbFrame = false;
  HistogramPicture p;
  (void)DrawHistogramPicture(r, 100, &p);
  CHECK(ColumnHeight(p, 0, 0) < ColumnHeight(p, 1, 0));
  r.levelDisplay = false;  // ink display: level 0 in the rightmost column
  (void)DrawHistogramPicture(r, 100, &p);
  CHECK(ColumnHeight(p, 255, 0) < ColumnHeight(p, 254, 0));

  // An empty histogram leaves the background alone.
  FrameHistograms empty;
  r.counts = &empty;
  (void)DrawHistogramPicture(r, 100, &p);
  CHECK(std::all_of(p.pixels.begin(), p.pixels.end(),
                    [](std::uint32_t c) { return c == kHistogramBackground; }));
}

TEST_CASE("strips stack the selected channels from the bottom with their markers") {
  FrameHistograms h;
  for (int c = 1; c <= 3; ++c) h.counts[static_cast<std::size_t>(c)][128] = 100;
  ToneBlock blocks[kToneChannels]{};
  for (ToneBlock& b : blocks) {
    b.shadow = 20;
    b.highlight = 240;
  }
  blocks[2].midtoneCorrection = 20;
  HistogramRequest r;
  r.counts = &h;
  r.channelMask = 0xE;
  r.blocks = blocks;
  r.display.stripMode = HistogramStripMode::Strips;
  HistogramPicture p;
  const HistogramLayout layout = DrawHistogramPicture(r, 120, &p);
  REQUIRE(layout.strips.size() == 3);
  CHECK(layout.strips[0].channelMask == 0x2);  // red at the bottom
  CHECK(layout.strips[0].bottom == 120);
  CHECK(layout.strips[2].top == 0);
  // Shaded outside the points; the markers are found where they were drawn.
  CHECK(p.pixels[static_cast<std::size_t>(110 * 256 + 5)] == kHistogramShade);
  const HistogramMarker& midtone = layout.strips[1].markers[2];
  CHECK(midtone.kind == HistogramMarkerKind::Midtone);
  CHECK(midtone.level == 230);  // as far up as the midtone goes: the highlight - 10
  HistogramMarkerHit hit;
  REQUIRE(HitTestHistogramMarker(layout, midtone.left + 1, midtone.top + 2, &hit));
  CHECK(hit.strip == 1);
  CHECK(hit.kind == HistogramMarkerKind::Midtone);
  CHECK_FALSE(HitTestHistogramMarker(layout, 128, 60, &hit));
}

TEST_CASE("the midtone marker level and its inverse") {
  CHECK(MidtoneMarkerLevel(0, 255, 0) == 128);
  CHECK(MidtoneMarkerLevel(0, 255, 20) == 245);
  for (int t : {-20, -7, 0, 9, 20})
    CHECK(MidtonesOfMarkerLevel(10, 200, MidtoneMarkerLevel(10, 200, t)) == t);
  CHECK(MidtonesOfMarkerLevel(100, 120, 200) == 0);  // points 20 apart leave no room
}

}  // namespace
}  // namespace vq

/*
 * Checks region arithmetic against a plain pixel picture that is slow but easy to trust. Random
 * rectangles are both turned into a Region and painted into Pixels, the same operation is done on
 * each, and CheckSame compares them point by point and then checks the order of the region's
 * rectangles. Fixed cases follow for byte masks, polygons and mapping between rectangles. The last
 * tests compare rendered coverage bands with PlainCoverage, which works out the feathered edge
 * pixel by pixel, and check how many rows a band may hold.
 */
#include "retouch/region.h"

#include <doctest/doctest.h>

#include <random>
#include <vector>

#include "retouch/region_mask.h"

namespace vq {
namespace {

constexpr int kGrid = 24;
// The margin shows stray pixels outside the grid and leaves room for the shifted region, which
// reaches 3 columns right of the grid and 2 rows above it.
constexpr int kMargin = 8;
constexpr int kSide = kGrid + 2 * kMargin;

// A plain picture of a region: one flag per pixel of the grid and a margin around it.
struct Pixels {
  std::vector<bool> in = std::vector<bool>(kSide * kSide, false);
  [[nodiscard]] static bool Held(int x, int y) {
    return x >= -kMargin && y >= -kMargin && x < kGrid + kMargin && y < kGrid + kMargin;
  }
  // Points beyond the margin read as outside, so callers may probe neighbours without checking the
  // range.
  [[nodiscard]] bool At(int x, int y) const {
    return Held(x, y) && in[(y + kMargin) * kSide + x + kMargin];
  }
  void Set(int x, int y, bool v) {
    if (Held(x, y)) in[(y + kMargin) * kSide + x + kMargin] = v;
  }
};

Pixels Paint(const std::vector<IntRect>& rects) {
  Pixels p;
  for (const IntRect& r : rects) {
    // Right and bottom are exclusive, as in the regions; overlapping rectangles simply set a pixel
    // twice.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) p.Set(x, y, true);
  }
  return p;
}

std::vector<IntRect> RandomRects(std::mt19937& random, int count) {
  // The largest start is 22 and the smallest extent 1, so cutting at 24 never leaves an empty
  // rectangle. The rectangles may overlap or touch, which makes the region join them.
  std::uniform_int_distribution<int> coordinate(0, kGrid - 2);
  std::uniform_int_distribution<int> extent(1, 9);
  std::vector<IntRect> rects;
  for (int i = 0; i < count; ++i) {
    const int x = coordinate(random), y = coordinate(random);
    rects.push_back(
        {x, y, std::min(kGrid, x + extent(random)), std::min(kGrid, y + extent(random))});
  }
  return rects;
}

// Compares what the region covers and also how it is stored, since two lists of rectangles can
// cover the same pixels.
void CheckSame(const Region& region, const Pixels& expected) {
  for (int y = -kMargin; y < kGrid + kMargin; ++y) {
    for (int x = -kMargin; x < kGrid + kMargin; ++x) {
      CAPTURE(x);
      CAPTURE(y);
      REQUIRE(region.Contains(x, y) == expected.At(x, y));
    }
  }
  // The banded form: bands apart and ordered, spans apart and ordered, equal rows joined.
  const std::vector<IntRect> rects = region.Rects();
  for (std::size_t i = 1; i < rects.size(); ++i) {
    const IntRect& a = rects[i - 1];
    const IntRect& b = rects[i];
    if (a.top == b.top) {
      CHECK(a.bottom == b.bottom);
      // Strictly less: spans that touch in one band must already have been joined into one.
      CHECK(a.right < b.left);
    } else {
      // Bands may touch here, because neighbouring bands with different spans stay apart.
      CHECK(a.bottom <= b.top);
    }
  }
  // Rebuilding from its own rectangles must give an equal region, so the form does not depend on
  // how the region was made.
  CHECK(Region::FromRects(rects) == region);
}

TEST_CASE("region operations agree with a per-pixel picture") {
  std::mt19937 random(7);
  // The fixed seed repeats the same rounds on each run with a given library; the counts cycle
  // through 1-5 and 1-3 rectangles.
  for (int round = 0; round < 60; ++round) {
    CAPTURE(round);
    const auto ra = RandomRects(random, 1 + round % 5);
    const auto rb = RandomRects(random, 1 + round % 3);
    const Region a = Region::FromRects(ra), b = Region::FromRects(rb);
    const Pixels pa = Paint(ra), pb = Paint(rb);
    Pixels united, meet, minus, complement;
    for (int y = 0; y < kGrid; ++y) {
      for (int x = 0; x < kGrid; ++x) {
        united.Set(x, y, pa.At(x, y) || pb.At(x, y));
        meet.Set(x, y, pa.At(x, y) && pb.At(x, y));
        minus.Set(x, y, pa.At(x, y) && !pb.At(x, y));
        // ComplementInRect leaves out the last column and row of its rectangle: for {2, 3, 20, 22}
        // the result ends at column 18 and row 20, not at 19 and 21.
        complement.Set(x, y, x >= 2 && y >= 3 && x < 19 && y < 21 && !pa.At(x, y));
      }
    }
    CheckSame(a, pa);
    CheckSame(a.United(b), united);
    CheckSame(a.Intersected(b), meet);
    CheckSame(a.Subtracted(b), minus);
    CheckSame(ComplementInRect(a, {2, 3, 20, 22}), complement);

    Region moved = a;
    moved.Offset(3, -2);
    Pixels shifted;
    // The expected picture is read backwards: the pixel now at (x, y) came from (x - 3, y + 2).
    // Rows start in the margin because the shift moves some above 0.
    for (int y = -kMargin; y < kGrid; ++y)
      for (int x = 0; x < kGrid + kMargin; ++x) shifted.Set(x, y, pa.At(x - 3, y + 2));
    CheckSame(moved, shifted);

    // A mirror inside (0, 0, kGrid, kGrid), rectangle by rectangle.
    const Region mirrored = a.MappedRects([](const IntRect& r) {
      return IntRect{kGrid - r.right, r.top, kGrid - r.left, r.bottom};
    });
    Pixels flipped;
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x) flipped.Set(x, y, pa.At(kGrid - 1 - x, y));
    CheckSame(mirrored, flipped);
  }
}

TEST_CASE("regions from byte masks, polygons and between rectangles") {
  const std::vector<std::uint8_t> row{0xFF, 0xFF, 0x00, 0xFF, 0x80, 0xFF};
  // Only bytes of 0xFF count as inside; the 0x80 at column 4 splits the last two runs.
  const Region runs = Region::FromByteMask(row, 6, 1, 6);
  CHECK(runs.Rects() == std::vector<IntRect>{{0, 0, 2, 1}, {3, 0, 4, 1}, {5, 0, 6, 1}});
  CHECK(Region::FromByteMask(row, 6, 2, 6).IsEmpty());  // the bytes do not cover two rows

  const std::vector<IntPoint> square{{2, 1}, {12, 1}, {12, 6}, {2, 6}};
  CHECK(Region::FromPolygon(square).Rects() == std::vector<IntRect>{{2, 1, 12, 6}});
  CHECK(Region::FromPolygon(std::vector<IntPoint>{{0, 0}, {5, 5}}).IsEmpty());
  // Three points on one line enclose no area.
  CHECK(Region::FromPolygon(std::vector<IntPoint>{{0, 0}, {5, 5}, {10, 10}}).IsEmpty());
  // A star drawn in one stroke: the winding rule fills its centre too.
  const std::vector<IntPoint> star{{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  const Region filled = Region::FromPolygon(star);
  CHECK(filled.Contains(10, 10));
  CHECK(filled.Contains(10, 3));
  CHECK_FALSE(filled.Contains(1, 1));
  CHECK_FALSE(filled.Contains(10, 19));

  Region scaled = Region::FromRect({2, 3, 5, 7});
  MapRegionBetweenRects(&scaled, {0, 0, 10, 10}, {100, 50, 120, 70});
  // The scale is 2 from the origins: left 100 + 2 x 2 = 104, top 50 + 3 x 2 = 56. Mapping back
  // gives the first rectangle again.
  CHECK(scaled.Rects() == std::vector<IntRect>{{104, 56, 110, 64}});
  MapRegionBetweenRects(&scaled, {100, 50, 120, 70}, {0, 0, 10, 10});
  CHECK(scaled.Rects() == std::vector<IntRect>{{2, 3, 5, 7}});
  Region shrunk = Region::FromRect({0, 0, 1, 1}).United(Region::FromRect({4, 0, 8, 8}));
  // At a quarter of the size the box 0-1 becomes 0-0.25, rounds to nothing and is dropped, while
  // 4-8 becomes 1-2.
  MapRegionBetweenRects(&shrunk, {0, 0, 8, 8}, {0, 0, 2, 2});  // the small part rounds away
  CHECK(shrunk.Rects() == std::vector<IntRect>{{1, 0, 2, 2}});
  Region untouched = Region::FromRect({1, 1, 3, 3});
  // A source rectangle without width gives no scale, so the region stays as it is.
  MapRegionBetweenRects(&untouched, {0, 0, 0, 5}, {0, 0, 9, 9});
  CHECK(untouched.Rects() == std::vector<IntRect>{{1, 1, 3, 3}});
}

// The coverage by its definition: a frame of width i paints the inside pixels that have an
// outside pixel within i steps along their row or column; frames from the widest to the
// narrowest, each at level 255 x i / F, over a fill of 255.
int PlainCoverage(const Pixels& p, int x, int y, int feather) {
  if (!p.At(x, y)) return 0;
  int level = 255;
  // Narrower frames overwrite wider ones, so the last match wins. With a feather of 3, an edge
  // pixel gets 170 at i = 2 and then 85 at i = 1; the second pixel keeps 170 and the third 255.
  // With a feather of 0 or 1 the loop does not run and inside pixels stay at 255.
  for (int i = feather - 1; i >= 1; --i) {
    bool edge = false;
    for (int k = 1; k <= i; ++k) {
      edge = edge || !p.At(x - k, y) || !p.At(x + k, y) || !p.At(x, y - k) || !p.At(x, y + k);
    }
    if (edge) level = 255 * i / feather;
  }
  return level;
}

TEST_CASE("coverage bands match the per-pixel definition of the feathered edge") {
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    CAPTURE(round);
    auto rects = RandomRects(random, 2 + round % 4);
    Region region = Region::FromRects(rects);
    const auto holes = RandomRects(random, 1);
    // Cutting out a rectangle adds inner edges and corners, which must be feathered like the outer
    // ones.
    region = region.Subtracted(Region::FromRects(holes));
    Pixels p;
    for (int y = 0; y < kGrid; ++y)
      for (int x = 0; x < kGrid; ++x) p.Set(x, y, region.Contains(x, y));
    // The hole can swallow the whole region, and rendering refuses an empty one.
    if (region.IsEmpty()) continue;
    const IntRect box = region.Bounds();
    for (int feather : {0, 1, 3, 6}) {
      CAPTURE(feather);
      CoverageBand band;
      REQUIRE(RenderMaskBand(region, 0, feather, &band));
      REQUIRE(band.height == box.Height());  // small boxes fit in one band
      CHECK(band.stride % 4 == 0);
      for (int r = 0; r < band.height; ++r) {
        for (int c = 0; c < band.width; ++c) {
          CAPTURE(c);
          CAPTURE(r);
          // Band rows and columns count from the region's box, so the box corner is added to find
          // the pixel in the picture.
          REQUIRE(band.bits[r * band.stride + c] ==
                  PlainCoverage(p, box.left + c, box.top + r, feather));
        }
      }
    }
  }
  // Levels from the edge inwards for a feather of 3; a band that starts inside the box.
  const Region wide = Region::FromRect({0, 0, 20, 20});
  CoverageBand band;
  // Row 5 is too far from the top for a feather of 3, so only the left edge dims it. If the band
  // were treated as a box of its own, this row would be 85 all along.
  REQUIRE(RenderMaskBand(wide, 5, 3, &band));
  CHECK(band.firstRow == 5);
  const std::uint8_t* row = band.bits.data();
  CHECK(std::vector<int>(row, row + 4) == std::vector<int>{85, 170, 255, 255});
}

TEST_CASE("coverage bands hold at most 100,000 pixels and at least one row") {
  CoverageBand band;
  // A single row of a million pixels is already over the limit but is still rendered; the last row
  // is inclusive, so it equals the first.
  REQUIRE(RenderMaskBand(Region::FromRect({0, 0, 1000000, 3}), 1, 2, &band));
  CHECK(band.height == 1);
  CHECK(band.firstRow == 1);
  CHECK(band.lastRow == 1);
  REQUIRE(RenderMaskBand(Region::FromRect({0, 0, 1000, 500}), 0, 0, &band));
  // 100,000 pixels at 1000 per row give 100 rows, though the region has 500.
  CHECK(band.height == 100);
  CHECK_FALSE(RenderMaskBand(Region{}, 0, 2, &band));
  // A refused call also empties the band, which still held the rows of the call before.
  CHECK(band.bits.empty());
}

}  // namespace
}  // namespace vq

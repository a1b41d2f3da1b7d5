/*
 * Checks the grid operations beneath the frame search. Random grids and images go through both the
 * fast routines and slow versions written straight from their definitions, and the results must
 * agree cell for cell. Small hand-made grids then pin down behaviour at borders and on empty
 * input, and one tilted rectangle is followed from filled cells through boundary band, contour,
 * hull and minimum rectangle to its angle. The last cases test the size rules and the border
 * checks on plain images.
 */
#include <doctest/doctest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "retouch/binary_grid.h"
#include "retouch/contours.h"
#include "retouch/frame_candidates.h"

namespace vq {
namespace {

// The standard fixes the output of mt19937 for a given seed, so a failing seed gives the same grid
// on any platform. Cells are drawn row by row; swapping the loops would change the grid.
BinaryGrid RandomGrid(std::int32_t w, std::int32_t h, unsigned seed, int percent) {
  std::mt19937 rng(seed);
  BinaryGrid g(w, h);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) g.Set(x, y, rng() % 100 < unsigned(percent) ? 1 : 0);
  }
  return g;
}

// The square of radius r around (x, y): true when any (or, with `all`, every) cell is set.
bool Square(const BinaryGrid& g, std::int32_t x, std::int32_t y, std::int32_t r, bool all) {
  for (std::int32_t dy = -r; dy <= r; ++dy) {
    for (std::int32_t dx = -r; dx <= r; ++dx) {
      const bool set = g.At(x + dx, y + dy) != 0;
      if (all && !set) return false;
      if (!all && set) return true;
    }
  }
  // Getting here means no cell decided the matter early: with all, no unset cell was found, so the
  // answer is true; without it, no set cell was found, so it is false.
  return all;
}

// Cells closer than r to the border stay 0 even beside a set cell, because the loops visit only
// positions where the whole square fits.
BinaryGrid PlainDilate(const BinaryGrid& g, std::int32_t r) {
  BinaryGrid out(g.Width(), g.Height());
  for (std::int32_t y = r; y < g.Height() - r; ++y) {
    for (std::int32_t x = r; x < g.Width() - r; ++x) out.Set(x, y, Square(g, x, y, r, false));
  }
  return out;
}

// Marks cells whose square of radius s is full while the one of radius e is not: a band just
// inside the edge of a shape. It expects s to be smaller than e.
BinaryGrid PlainBand(const BinaryGrid& g, std::int32_t s, std::int32_t e) {
  BinaryGrid out(g.Width(), g.Height());
  const std::int32_t w = g.Width(), h = g.Height();
  for (std::int32_t y = s; y < h - s; ++y) {
    for (std::int32_t x = s; x < w - s; ++x) {
      const bool inner = Square(g, x, y, s, true);
      // Near the border the larger square does not fit. Such a cell counts as band if its small
      // square is full, and the test order keeps Square from reading outside the grid.
      const bool deep = x >= e && y >= e && x < w - e && y < h - e;
      out.Set(x, y, inner && (!deep || !Square(g, x, y, e, true)));
    }
  }
  return out;
}

std::vector<std::uint8_t> Pixels(std::int32_t w, std::int32_t h, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> p(std::size_t(w) * h * 4);
  for (auto& b : p) b = std::uint8_t(rng());
  return p;
}

// Slow reference for BinariseImage: a cell is set where the local mean differs from the background
// level by more than the threshold. The steps build on each other, as the background must be known
// from the untouched border before pixels are replaced by it.
BinaryGrid PlainBinarise(const DibView& v, std::int32_t border, std::int32_t kind,
                         std::int32_t threshold) {
  const std::int32_t w = v.width, h = v.height;
  std::vector<std::int32_t> lum(std::size_t(w) * h);
  std::int32_t lo = 255, hi = 0;
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      const std::uint8_t* p = v.Row(y) + x * 4;
      // Bytes are stored blue, green, red. The weighted sum is truncated, not rounded, and a
      // rounded version would differ by one level on many pixels.
      lum[y * w + x] = std::int32_t(0.587 * p[1] + 0.114 * p[0] + 0.299 * p[2]);
      lo = std::min(lo, lum[y * w + x]);
      hi = std::max(hi, lum[y * w + x]);
    }
  }
  // Whole-number stretch: a range of 100 levels gives 2, not 2.55. A flat image would divide by
  // zero, so it gets 255.
  const std::int32_t scale = lo < hi ? 255 / (hi - lo) : 255;
  LevelHistogram hist{};
  // Samples five rows and five columns along each side, starting past the border. Where these
  // strips cross, a pixel is counted for its row and again for its column, and the exact
  // comparison depends on keeping that. Both dimensions must be at least border + 5.
  for (std::int32_t k = border; k < border + 5; ++k) {
    for (std::int32_t x = border; x < w; ++x) {
      ++hist[lum[k * w + x]];
      ++hist[lum[(h - 1 - k) * w + x]];
    }
    for (std::int32_t y = border; y < h; ++y) {
      ++hist[lum[y * w + k]];
      ++hist[lum[y * w + (w - 1 - k)]];
    }
  }
  const std::int32_t bg = DominantLevel(hist);
  // Kind 1 replaces bright pixels, 2 dark ones and 3 both, while 0 leaves them alone. Only kind 3
  // measures its limits from the image's own extremes.
  const std::int32_t bright = kind == 3 ? hi - 10 : 250, dark = kind == 3 ? lo + 10 : 5;
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      std::int32_t& v2 = lum[y * w + x];
      const bool margin = x < border || y < border || x >= w - border || y >= h - border;
      if (margin || ((kind == 1 || kind == 3) && v2 > bright) ||
          ((kind == 2 || kind == 3) && v2 < dark))
        v2 = bg;
    }
  }
  BinaryGrid out(w, h);
  // The background on the stretched scale, and the number of cells in the window. With lo 50,
  // scale 2 and a background of 60, f is 20; a window of level 75 averages 50, and the difference
  // of 30 exceeds a threshold of 25.
  const std::int32_t f = (bg - lo) * scale, n = (2 * border + 1) * (2 * border + 1);
  for (std::int32_t y = border; y < h - border; ++y) {
    for (std::int32_t x = border; x < w - border; ++x) {
      std::int32_t sum = 0;
      for (std::int32_t dy = -border; dy <= border; ++dy) {
        for (std::int32_t dx = -border; dx <= border; ++dx)
          sum += (lum[(y + dy) * w + x + dx] - lo) * scale;
      }
      out.Set(x, y, std::abs(sum / n - f) > threshold);
    }
  }
  return out;
}

}  // namespace

TEST_CASE("the running-sum grid operations give the cells of their plain definitions") {
  for (const unsigned seed : {1u, 2u, 3u}) {
    // Sparse cells suit dilation, dense ones the band. At 10 percent hardly any 3 x 3 square is
    // full, so the band would be empty; at 85 percent nearly a quarter of them are.
    const BinaryGrid g = RandomGrid(37, 29, seed, seed == 1 ? 10 : 85);
    CAPTURE(seed);
    for (const std::int32_t r : {1, 3, 4}) CHECK(DilateGrid(g, r) == PlainDilate(g, r));
    CHECK(BoundaryBand(g, 1, 2) == PlainBand(g, 1, 2));
    CHECK(BoundaryBand(g, 2, 3) == PlainBand(g, 2, 3));
    CHECK(BoundaryBand(g, 5, 6) == PlainBand(g, 5, 6));
  }
  for (const unsigned seed : {4u, 5u}) {
    std::vector<std::uint8_t> p = Pixels(31, 23, seed);
    // The view only points into p, so the vector has to stay alive and unchanged in size while the
    // view is used.
    const DibView v{p.data(), 31, 23, 31 * 4, 32};
    for (const std::int32_t border : {0, 1}) {
      for (const std::int32_t kind : {0, 1, 2, 3}) {
        CAPTURE(border);
        CAPTURE(kind);
        CHECK(BinariseImage(v, border, 1, kind, 25) == PlainBinarise(v, border, kind, 25));
      }
    }
  }
}

TEST_CASE("grid edge cases") {
  BinaryGrid dot(30, 30);
  dot.Set(10, 10, 1);
  const BinaryGrid grown = DilateGrid(dot, 3);
  // Radius 3 around 10 covers 7 to 13, both included, so the bounding quad holds the last set cell
  // and not the one after it.
  CHECK(GridBoundingQuad(grown) == PolygonFromRect({7, 7, 13, 13}));
  BinaryGrid corner(30, 30);
  corner.Set(1, 1, 1);
  // The dot at (1, 1) reaches as far as 4, but dilation leaves the three cells next to the border
  // at 0, so only 3 and 4 remain.
  CHECK(GridBoundingQuad(DilateGrid(corner, 3)) == PolygonFromRect({3, 3, 4, 4}));
  // With no cell set, the box keeps its inverted start, left and top at the grid's size, right and
  // bottom at 0. Callers can recognise it by left being greater than right.
  CHECK(GridBoundingQuad(BinaryGrid(8, 6)) == Polygon{{{8, 6}, {0, 6}, {0, 0}, {8, 0}}});
  // Indexes are held inside the grid; an empty grid reads 0 and grows when written.
  BinaryGrid empty;
  CHECK(empty.At(3, 2) == 0);
  empty.Set(3, 2, 1);
  CHECK((empty.Width() == 4 && empty.Height() == 3 && empty.At(3, 2) == 1));
  CHECK(empty.At(-1, 99) == empty.At(3, 2));

  BinaryGrid square(40, 40);
  for (std::int32_t y = 10; y < 30; ++y) {
    for (std::int32_t x = 10; x < 30; ++x) square.Set(x, y, 1);
  }
  // The band is one cell wide and runs from 11 to 28. At 10 the small square already sticks out of
  // the shape, and at 12 even the large one, 10 to 14, is full.
  const BinaryGrid ring = BoundaryBand(square, 1, 2);
  CHECK(ring.At(11, 20) == 1);  // its 5 x 5 square reaches outside, its 3 x 3 does not
  CHECK(ring.At(10, 20) == 0);
  CHECK(ring.At(12, 20) == 0);
  CHECK(ring.At(28, 28) == 1);

  // A uniform image: the background is its level, so nothing stands out.
  std::vector<std::uint8_t> grey(20 * 20 * 4, 128);
  CHECK(BinariseImage({grey.data(), 20, 20, 80, 32}, 1, 1, 0, 25) == BinaryGrid(20, 20));
  LevelHistogram spike{};
  spike[128] = 50;
  CHECK(DominantLevel(spike) == 128);
  // Twenty levels hold 10 each and 101 holds 15. The middle of the range is 99.5, so 101 shows
  // that the result follows the extra count.
  LevelHistogram broad{};
  for (int v = 90; v < 110; ++v) broad[v] = 10 + (v == 101 ? 5 : 0);
  CHECK(DominantLevel(broad) == 101);  // the windows holding the extra count tie around it
}

TEST_CASE("contours, hulls and rectangles") {
  CHECK(PointAngleDegrees({0, 0}, {-1, 0}) == doctest::Approx(180.0));
  CHECK(PointAngleDegrees({0, 0}, {0, 1}) == doctest::Approx(90.0).epsilon(0.001));
  CHECK(PointAngleDegrees({0, 0}, {0, -1}) == doctest::Approx(270.0).epsilon(0.001));
  CHECK(PointAngleDegrees({0, 0}, {1, -1}) == doctest::Approx(314.9987).epsilon(0.00001));
  // The angle is an approximation, and the tolerance of about 0.0005 is narrow enough that an
  // exact 45 would fail. Replacing the formula with a precise one therefore breaks this check.
  CHECK(PointAngleDegrees({0, 0}, {1, 1}) == doctest::Approx(45.0013).epsilon(0.00001));

  const Polygon points{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {2, 8}}};
  // The points (5, 5) and (2, 8) lie inside and drop out. The comparison is exact, so starting
  // point and direction of the hull count too.
  CHECK(ConvexHull(points) == Polygon{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}});
  CHECK(MinimumAreaRectangle(PolygonFromRect({2, 3, 12, 8})) == PolygonFromRect({2, 3, 12, 8}));
  // Two points span no area, so the result has no points and callers must check for that.
  CHECK(MinimumAreaRectangle(Polygon{{{0, 0}, {5, 5}}}).points.empty());

  const std::vector<IntPoint> line{{0, 0}, {1, 1}, {2, 2}, {5, 5}, {9, 9}};
  CHECK(SimplifyPolyline(line, 0, 4, 3.0f) == Polygon{{{0, 0}, {9, 9}}});
  const std::vector<IntPoint> bent{{0, 0}, {5, 1}, {10, 10}, {15, 1}, {20, 0}};
  // The point (10, 10) is 10 away from the line between the ends and is kept. Measured against the
  // two new lines, (5, 1) and (15, 1) are each about 2.8 off, within the 3.0 allowed, and go.
  CHECK(SimplifyPolyline(bent, 0, 4, 3.0f) == Polygon{{{0, 0}, {10, 10}, {20, 0}}});

  // A blob far too short for the grid's size is cleared and yields nothing.
  BinaryGrid grid(200, 200);
  grid.Set(50, 50, 1);
  grid.Set(51, 50, 1);
  CHECK(TraceContour(&grid, {50, 50}).points.empty());
  CHECK(grid.At(50, 50) == 0);

  // A tilted filled rectangle: one outline whose minimum rectangle follows the tilt.
  BinaryGrid tilted(200, 200);
  const Polygon outline = RotatePolygon(PolygonFromRect({40, 60, 160, 140}), 0.3f);
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 200; ++x) tilted.Set(x, y, PointInPolygon(outline, {x, y}) >= 0);
  }
  // The band turns the filled shape into a thin closed ring, which must come out as a single
  // contour.
  const Contours found = ExtractContours(BoundaryBand(tilted, 1, 2));
  REQUIRE(found.hulls.size() == 1);
  const std::vector<Polygon> rects = HullsToRectangles(found.hulls);
  Polygon straight;
  float angle = 0.0f;
  REQUIRE(StraightenQuadrilateral(rects[0], &straight, &angle));
  // The angle reported is the one that undoes the turn, hence the opposite sign to the 0.3 used
  // for drawing.
  CHECK(angle == doctest::Approx(-0.3).epsilon(0.03));
}

TEST_CASE("format tests by the candidate's size in centimetres") {
  std::int32_t columns = 0, rows = 0;
  CHECK(SlideHolderGridTest(14.6f, 4.7f, &columns, &rows));
  CHECK((columns == 3 && rows == 1));
  CHECK_FALSE(SlideHolderGridTest(14.4f, 5.0f, &columns, &rows));
  // The across and down tests are the same rule with width and height exchanged, so a strip passes
  // only the one for its own direction.
  CHECK(Strip35AcrossTest(24.0f, 3.5f));
  CHECK_FALSE(Strip35DownTest(24.0f, 3.5f));
  CHECK(Strip35DownTest(3.5f, 24.0f));
  CHECK(MediumHolderTest(8.5f, 7.0f));
  CHECK(Strip6AcrossTest(20.0f, 6.0f));
  CHECK(Strip6DownTest(6.0f, 20.0f));
  // The width is the same as in the passing case, so it is the length of 11 cm that falls short.
  CHECK_FALSE(Strip6AcrossTest(11.0f, 6.0f));
}

TEST_CASE("border tests") {
  // Builds a four byte per pixel image with a frame 8 pixels wide in one tone around an inside of
  // another.
  const auto image = [](std::int32_t w, std::int32_t h, std::uint8_t border, std::uint8_t inside) {
    std::vector<std::uint8_t> p(std::size_t(w) * h * 4, inside);
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        if (x < 8 || y < 8 || x >= w - 8 || y >= h - 8) {
          for (int c = 0; c < 4; ++c) p[(y * w + x) * 4 + c] = border;
        }
      }
    }
    return p;
  };
  std::vector<std::uint8_t> grey = image(40, 30, 128, 128), white = image(40, 30, 255, 255);
  std::vector<std::uint8_t> black = image(40, 30, 0, 200);
  CHECK(GreyBorderTest({grey.data(), 40, 30, 160, 32}));
  CHECK_FALSE(GreyBorderTest({white.data(), 40, 30, 160, 32}));
  // The buffer is the one that passed above; only the stated size of 2 x 2 makes the test refuse
  // it.
  CHECK_FALSE(GreyBorderTest({grey.data(), 2, 2, 160, 32}));
  const DibView dark{black.data(), 40, 30, 160, 32};
  // Mode 1 accepts a dark border and mode 2 a light one, so the black image passes the first and
  // fails the second.
  CHECK(BorderLuminanceTest(dark, 1));
  CHECK_FALSE(BorderLuminanceTest(dark, 2));
  CHECK_FALSE(BorderLuminanceTest({nullptr, 40, 30, 160, 32}, 0));  // reads no pixel
  CHECK(BorderLuminanceTest({white.data(), 40, 30, 160, 32}, 2));

  // A holder cell with a light border is no frame of a dark-surround holder.
  std::vector<std::uint8_t> cell = image(60, 50, 250, 90);
  CHECK(HolderCellFrame({cell.data(), 60, 50, 240, 32}, 30, 20, 1, true).points.empty());
  std::vector<std::uint8_t> darkCell = image(60, 50, 10, 10);
  for (std::int32_t y = 15; y < 35; ++y) {
    for (std::int32_t x = 15; x < 45; ++x) {
      for (int c = 0; c < 3; ++c) darkCell[(y * 60 + x) * 4 + c] = 180;
    }
  }
  // The light patch covers x 15 to 44 and y 15 to 34. The frame ends at 45 and 35, one past the
  // last pixel, unlike the inclusive quad of GridBoundingQuad.
  CHECK(HolderCellFrame({darkCell.data(), 60, 50, 240, 32}, 30, 20, 1, true) ==
        PolygonFromRect({15, 15, 45, 35}));
}

}  // namespace vq

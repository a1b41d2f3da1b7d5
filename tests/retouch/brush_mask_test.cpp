// The brushes of pixel cloning and the blend of one dab.
#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "retouch/brush_mask.h"
#include "retouch/clone_blend.h"

using namespace vq;

namespace {

std::vector<std::uint8_t> Mask(int rows, int columns, int shape, int opacity,
                               float hardness = 2.4f) {
  // The fill value makes a cell that the builder leaves unwritten show up in the checks, where a
  // zero could pass for a result.
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(rows) * columns, 0xAB);
  REQUIRE(BuildBrushMask(mask, rows, columns, shape, hardness, BrushPeak(opacity)));
  return mask;
}

int At(const std::vector<std::uint8_t>& mask, int columns, int y, int x) {
  return mask[y * columns + x];
}

}  // namespace

TEST_CASE("full opacity peaks at 255 and the cone's centre is always full") {
  CHECK(BrushPeak(100) == 255);
  // Half of 255 is 127.5, and the peak is expected to be cut down, not rounded up.
  CHECK(BrushPeak(50) == 127);
  CHECK(BrushPeak(0) == 0);
  // Shape 1 is the exception: its centre cell stays at 255 even when the opacity asks for a peak
  // of 0.
  const auto cone = Mask(21, 21, 1, 0);
  CHECK(At(cone, 21, 10, 10) == 255);
  // Every other shape paints nothing at opacity 0.
  for (int shape = 2; shape <= 15; ++shape) {
    CAPTURE(shape);
    const auto mask = Mask(21, 25, shape, 0);
    CHECK(std::all_of(mask.begin(), mask.end(), [](std::uint8_t v) { return v == 0; }));
  }
}

TEST_CASE("the symmetric brushes peak in the middle and mirror about both axes") {
  for (int shape : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    CAPTURE(shape);
    // Odd sizes give one middle cell, at row 8 and column 11, and different ones let a mix-up of
    // rows and columns show.
    const int rows = 17, columns = 23;
    const auto mask = Mask(rows, columns, shape, 100);
    const int peak = *std::max_element(mask.begin(), mask.end());
    // The bound is looser than 255, so a shape may peak somewhat below full and still pass.
    CHECK(peak >= 200);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x) {
        REQUIRE(At(mask, columns, y, x) == At(mask, columns, rows - 1 - y, x));
        REQUIRE(At(mask, columns, y, x) == At(mask, columns, y, columns - 1 - x));
      }
    // The corners never carry more than the centre.
    CHECK(At(mask, columns, 0, 0) <= At(mask, columns, rows / 2, columns / 2));
  }
}

TEST_CASE("the shapes' values") {
  // With 41 cells the centre is at index 20, and 20 cells lie on either side of it.
  const int n = 41, hw = 20;
  SUBCASE("the hardness Gaussian has sigma = half width / (hardness / 10)") {
    const auto mask = Mask(n, n, 4, 100, 2.4f);
    // Hardness is passed already divided by ten. Sigma is 20 / 2.4 = 8.33, so at distance 10 the
    // Gaussian is 0.487 and the expected cell is 124, cut down from 124.1.
    const double sigma = hw / 2.4;
    for (int v : {0, 5, 10, 20}) {
      CAPTURE(v);
      CHECK(At(mask, n, 20, 20 - v) ==
            static_cast<int>(255 * std::exp(-(v * v) / (2 * sigma * sigma))));
    }
  }
  SUBCASE("the flat brush is the peak everywhere, the ramps rise from the edge") {
    const auto flat = Mask(n, n, 9, 50);
    CHECK(std::all_of(flat.begin(), flat.end(), [](std::uint8_t v) { return v == 127; }));
    const auto ramp = Mask(n, n, 10, 100);
    CHECK(At(ramp, n, 3, 0) == 0);
    // Integer arithmetic: 2550 / 20 gives 127, as the ramp is expected to cut fractions too. Row 3
    // lies far from the middle, so its full value at column 20 shows no falloff towards the top.
    CHECK(At(ramp, n, 3, 10) == 255 * 10 / 20);
    CHECK(At(ramp, n, 3, 20) == 255);
  }
  SUBCASE("the edge cones sit on their edge") {
    const auto bottom = Mask(n, n, 12, 100);
    CHECK(At(bottom, n, n - 1, 20) > At(bottom, n, 0, 20));
    const auto left = Mask(n, n, 15, 100);
    CHECK(At(left, n, 20, 0) > At(left, n, 20, n - 1));
  }
}

TEST_CASE("brushes too small for a centre are a minimal dab; unknown shapes are refused") {
  for (int shape = 1; shape <= 15; ++shape) {
    CAPTURE(shape);
    const auto one = Mask(1, 1, shape, 100);
    CHECK(one[0] == 255);
    // A single row has no room for a profile across it, so all nine cells get the peak, for every
    // shape.
    const auto thin = Mask(1, 9, shape, 100);
    CHECK(std::all_of(thin.begin(), thin.end(), [](std::uint8_t v) { return v == 255; }));
  }
  const auto stadium = Mask(3, 3, 7, 40);
  CHECK(std::all_of(stadium.begin(), stadium.end(),
                    [](std::uint8_t v) { return v == BrushPeak(40); }));
  std::vector<std::uint8_t> mask(9);
  // Shapes 0 and 16 lie just outside the valid range of 1 to 15; the last call asks for 12 cells
  // in a buffer of 9.
  CHECK_FALSE(BuildBrushMask(mask, 3, 3, 0, 2.4f, 255));
  CHECK_FALSE(BuildBrushMask(mask, 3, 3, 16, 2.4f, 255));
  CHECK_FALSE(BuildBrushMask(mask, 3, 4, 1, 2.4f, 255));
}

TEST_CASE("the cache rebuilds only for other parameters") {
  BrushMaskCache cache;
  const auto first = cache.Get(9, 9, 3, 2.4f, 255);
  REQUIRE(first.size() == 81);
  // Comparing addresses shows that the cells are the same storage, where comparing values would
  // also pass for a rebuilt mask.
  const std::uint8_t* cells = first.data();
  CHECK(cache.Get(9, 9, 3, 2.4f, 255).data() == cells);
  const auto other = cache.Get(9, 9, 2, 2.4f, 255);
  CHECK(std::vector(other.begin(), other.end()) == Mask(9, 9, 2, 100));
  // A refused shape comes back as an empty view, which callers can test for.
  CHECK(cache.Get(9, 9, 99, 2.4f, 255).empty());
}

namespace {

template <class Sample>
struct Image {
  // Each image row is stored as three runs of width samples, one for each plane. At (x, y) plane p
  // is found at (y * 3 + p) * width + x.
  int width, height;
  std::vector<Sample> samples;  // planar rows of three planes
  Image(int w, int h, Sample fill)
      : width(w), height(h), samples(static_cast<std::size_t>(w) * h * 3, fill) {}
  CloneImageView<Sample> View() {
    // The steps match At: 1 to the next pixel, width to the next plane, three widths to the next
    // row. The view borrows the vector's storage and must not outlive the image.
    return {samples.data(), 0, 0, 1, width, std::ptrdiff_t{width} * 3, 3};
  }
  CloneImageView<const Sample> ConstView() {
    return {samples.data(), 0, 0, 1, width, std::ptrdiff_t{width} * 3, 3};
  }
  Sample& At(int x, int y, int plane) { return samples[(y * 3 + plane) * width + x]; }
};

}  // namespace

TEST_CASE("a dab blends by the Q14 weights, with offsets and limits") {
  const auto& t = CloneWeights();
  CHECK(t[0] == 0);
  CHECK(t[255] == 16384);
  // Adding 127 before dividing by 255 rounds to the nearest weight: 2097279 / 255 gives 8224.
  CHECK(t[128] == (127 + 128 * 16384) / 255);

  Image<std::uint8_t> source(8, 8, 200), dest(8, 8, 10);
  // Row by row, the dab at (4, 4) has weight 255 at (4, 4), 128 at (5, 4), 0 at (4, 5) and 255 at
  // (5, 5).
  const std::vector<std::uint8_t> cells = {255, 128, 0, 255};
  const CloneBrushMask mask{cells, 2, 2};
  const CloneBounds bounds{0, 0, 8, 8};
  REQUIRE(
      BlendCloneDab(source.ConstView(), dest.View(), bounds, {1, 1, 4, 4}, mask, {100, -250, 0}));
  CHECK(dest.At(4, 4, 0) == 255);  // 200 + 100 passes the top
  CHECK(dest.At(4, 4, 1) == 0);    // 200 - 250 is below nothing
  CHECK(dest.At(4, 4, 2) == 200);
  // Worked out, (8224 * 200 + 8160 * 10) >> 14 = 105.
  CHECK(dest.At(5, 4, 2) == (t[128] * 200 + (16384 - t[128]) * 10) >> 14);
  // Weight 0 keeps the destination, as does lying beside the mask in the next check.
  CHECK(dest.At(4, 5, 2) == 10);
  CHECK(dest.At(3, 4, 2) == 10);

  Image<std::uint16_t> wide(8, 8, 1000), into(8, 8, 0);
  REQUIRE(
      BlendCloneDab(wide.ConstView(), into.View(), bounds, {0, 0, 0, 0}, mask, {64000, 0, -2000}));
  // The limit follows the sample type: 1000 + 64000 fits in 16 bits and is not clipped, while 1000
  // - 2000 ends at 0.
  CHECK(into.At(0, 0, 0) == 65000);
  CHECK(into.At(0, 0, 1) == 1000);
  CHECK(into.At(0, 0, 2) == 0);
}

TEST_CASE("the cells are cut by the source's and the destination's overshoot together") {
  const CloneBounds bounds{0, 0, 10, 10};
  // A place is the source's x and y, then the destination's. Cells are the first and end row, then
  // the first and end column, with the ends exclusive. In the third row the source is cut by 1 and
  // the destination by 2, so the columns start at 3.
  struct Row {
    CloneDabPlace place;
    CloneCells cells;
  };
  const Row rows[] = {
      {{2, 2, 5, 5}, {0, 4, 0, 4}},    // inside
      {{-1, 2, 5, 5}, {0, 4, 1, 4}},   // the source passes the left side
      {{-1, 2, -2, 5}, {0, 4, 3, 4}},  // both do: the cuts add
      {{2, 8, 5, 5}, {0, 2, 0, 4}},    // the source passes the bottom
      {{2, 2, 9, 9}, {0, 1, 0, 1}},    // the destination passes right and bottom
      {{2, 2, 20, 5}, {0, 4, 0, 0}},   // wholly outside
  };
  for (const Row& row : rows) {
    const CloneCells c = ClippedCloneCells(bounds, row.place, 4, 4);
    CHECK(c.firstRow == row.cells.firstRow);
    CHECK(c.endRow == row.cells.endRow);
    CHECK(c.firstColumn == row.cells.firstColumn);
    CHECK(c.endColumn == row.cells.endColumn);
  }
  Image<std::uint8_t> image(10, 10, 1);
  const std::vector<std::uint8_t> cells(16, 255);
  // When no cell is left the blend reports false.
  CHECK_FALSE(BlendCloneDab(image.ConstView(), image.View(), bounds, {2, 2, 20, 5}, {cells, 4, 4},
                            {0, 0, 0}));
}

TEST_CASE_TEMPLATE("the fast blend gives the plain blend's samples", TestType, std::uint8_t,
                   std::uint16_t) {
  constexpr int kTop = std::numeric_limits<TestType>::max();
  // The fixed seed makes every run try the same cases, so a failure can be repeated.
  std::mt19937 random(7);
  const auto any = [&random](int below) { return static_cast<int>(random() % below); };
  BrushMaskCache cache;
  for (int round = 0; round < 40; ++round) {
    const int rows = 1 + any(13), columns = 1 + any(13);
    const CloneBrushMask mask = cache.GetWeighted(rows, columns, 1 + any(15), 2.4f, any(256));
    REQUIRE(!mask.cells.empty());
    Image<TestType> source(16, 16, 0), fast(16, 16, 0);
    for (auto& s : source.samples) s = static_cast<TestType>(any(kTop + 1));
    for (auto& s : fast.samples) s = static_cast<TestType>(any(kTop + 1));
    // Copied after the random fill, so both blends start from the same destination.
    Image<TestType> plain = fast;
    // Offsets within a sample's range and far beyond it; places inside and across the sides.
    const int reach = round % 2 == 0 ? kTop : 40000 * 256;
    const std::array<std::int32_t, 3> offsets{any(2 * reach) - reach, any(2 * reach) - reach, 0};
    const CloneDabPlace place{any(20) - 6, any(20) - 6, any(20) - 6, any(20) - 6};
    const CloneBounds bounds{any(3), any(3), 16 - any(3), 16 - any(3)};
    // Carries only the cells and their size, without whatever else the cache put into the weighted
    // mask.
    const CloneBrushMask bare{mask.cells, rows, columns};
    // The return values must agree too, since some places leave nothing to paint.
    CHECK(BlendCloneDab(source.ConstView(), fast.View(), bounds, place, mask, offsets) ==
          BlendCloneDabPlain(source.ConstView(), plain.View(), bounds, place, bare, offsets));
    CHECK(fast.samples == plain.samples);
  }
}

// The selection brush's region, grown per stroke piece, against the region of its whole mask.
#include "retouch/brush_region.h"

#include <doctest/doctest.h>

#include <random>

namespace vq {
namespace {

Region WholeMask(const BrushRegion& brush, std::int32_t width, std::int32_t height) {
  return Region::FromByteMask(brush.Mask(), width, height, width);
}

}  // namespace

TEST_CASE("the brush region grown per move is the region of the whole mask") {
  constexpr std::int32_t kWidth = 97, kHeight = 61;
  std::mt19937 random(7);
  // Cursor samples inside and past the edges, with jumps and rests.
  std::uniform_int_distribution<std::int32_t> x(-12, kWidth + 12), y(-12, kHeight + 12);
  for (int stroke = 0; stroke < 20; ++stroke) {
    CAPTURE(stroke);
    BrushRegion brush(kWidth, kHeight);
    IntPoint last{x(random), y(random)};
    brush.Stamp(last.x, last.y);
    for (int move = 0; move < 15; ++move) {
      const IntPoint next = move % 5 == 4 ? last : IntPoint{x(random), y(random)};
      brush.StampLine(last, next);
      last = next;
      REQUIRE(brush.Painted() == WholeMask(brush, kWidth, kHeight));
    }
  }
}

TEST_CASE("the brush stamps an 8-pixel disc and a line without gaps") {
  BrushRegion brush(40, 30);
  brush.Stamp(10, 10);
  const IntRect disc = brush.Painted().Bounds();
  CHECK(disc == IntRect{6, 6, 14, 14});  // 4 pixels left and up of the centre, 3 right and down
  CHECK(brush.Painted().Contains(6, 10));
  CHECK_FALSE(brush.Painted().Contains(6, 6));
  CHECK_FALSE(brush.Painted().Contains(14, 10));
  // A steep line: every row between its ends is painted at the middle of its column range.
  brush.StampLine({10, 10}, {13, 25});
  for (std::int32_t row = 10; row <= 25; ++row) {
    CAPTURE(row);
    CHECK(brush.Painted().Contains(10 + 3 * (row - 10) / 15, row));
  }
  // Stamps beyond the edge touch nothing outside the mask.
  BrushRegion corner(5, 5);
  corner.Stamp(-1, -1);
  CHECK(corner.Painted().Bounds() == IntRect{0, 0, 3, 3});
}

}  // namespace vq

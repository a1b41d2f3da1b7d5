/*
 * Checks which pixels a mask covers and how a defect map is cleared outside it. A mask can be
 * absent, a set of rectangles or a bitmap with an origin, and the same point query answers for all
 * three.
 */
#include "dust/dust_mask.h"

#include <doctest/doctest.h>
#include <initializer_list>

namespace vq {
namespace {

TEST_CASE("the mask test: none, a region of rectangles and a bitmap with its origin") {
  const DustMask none;
  CHECK(none.PtInMask(-5, 100000));
  // An L-shaped region.
  const DustMask region = DustMask::FromRegion({{0, 0, 10, 4}, {6, 4, 10, 10}, {3, 3, 3, 9}});
  struct Point {
    int row, column;
    bool inside;
  };
  for (const Point p : {Point{0, 0, true}, Point{9, 3, true}, Point{2, 5, false}, Point{7, 9, true},
                        Point{7, 10, false}, Point{10, 1, false}, Point{3, 5, false}}) {
    CAPTURE(p.row);
    CAPTURE(p.column);
    CHECK(region.PtInMask(p.row, p.column) == p.inside);
  }
  // A region without rectangles covers nothing, the opposite of the default mask, which covers
  // everything.
  CHECK_FALSE(DustMask::FromRegion({}).PtInMask(0, 0));

  std::vector<std::uint8_t> bits = {1, 0, 0, 1, 0, 1};  // 2 rows of 3
  const DustMask bitmap = DustMask::FromBitmap(bits, 2, 3, 100, 50);
  CHECK(bitmap.PtInMask(100, 50));
  CHECK_FALSE(bitmap.PtInMask(100, 51));
  CHECK(bitmap.PtInMask(101, 52));
  CHECK_FALSE(bitmap.PtInMask(102, 50));  // beyond the bitmap
  CHECK_FALSE(bitmap.PtInMask(99, 50));
  // A bitmap smaller than it claims is no coverage at all, never a read past its end.
  CHECK_FALSE(DustMask::FromBitmap(bits, 4, 3, 0, 0).PtInMask(0, 0));
}

TEST_CASE("clearing the map outside the mask, at the map's offset in the image") {
  const DustMask region = DustMask::FromRegion({{10, 20, 12, 22}});
  std::vector<std::uint8_t> map(4 * 4, 2);
  // Map (0, 0) is image pixel (10, 20).
  CHECK(ClearMapOutsideMask(region, false, 0, 10, 20, 4, 0, 4, 4, map.data()));
  // The region spans image rows 10 and 11 and columns 20 and 21, which is the top left 2 x 2 of
  // the map.
  const std::vector<std::uint8_t> expected = {2, 2, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  CHECK(map == expected);
  std::vector<std::uint8_t> kept(16, 2);
  // With the second argument true the map is kept, although at offset (0, 0) all of it lies
  // outside the region. The next call keeps it because there is no mask.
  CHECK(ClearMapOutsideMask(region, true, 0, 0, 0, 4, 0, 4, 4, kept.data()));
  CHECK(ClearMapOutsideMask(DustMask{}, false, 0, 0, 0, 4, 0, 4, 4, kept.data()));
  CHECK(kept == std::vector<std::uint8_t>(16, 2));
}

}  // namespace
}  // namespace vq

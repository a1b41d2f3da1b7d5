#include <doctest/doctest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "retouch/polygon.h"
#include "retouch/rotated_copy.h"

namespace vq {
namespace {

Polygon Square(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return PolygonFromRect({left, top, right, bottom});
}

// Inside or on a convex clockwise polygon, by exact cross products.
bool InsideConvex(const Polygon& p, IntPoint q) {
  const std::size_t n = p.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const IntPoint a = p.points[i];
    const IntPoint b = p.points[(i + 1) % n];
    const std::int64_t cross =
        std::int64_t{b.x - a.x} * (q.y - a.y) - std::int64_t{b.y - a.y} * (q.x - a.x);
    if (cross < 0) return false;
  }
  return true;
}

}  // namespace

TEST_CASE("points turn about the centroid and round half away from zero") {
  const Polygon square = Square(0, 0, 10, 10);
  CHECK(PolygonCentroid(square) == IntPoint{5, 5});
  CHECK(RotatePolygon(square, 1.5707964f).points ==
        std::vector<IntPoint>{{10, 0}, {10, 10}, {0, 10}, {0, 0}});
  CHECK(RotatePolygon(Polygon{}, 1.0f).points.empty());
  // (1, 0) and (-1, 0) turned by a half turn about (0.5 apart): 0.5 goes to 1, -0.5 to -1.
  const Polygon pair{{{1, 0}, {0, 0}}};
  CHECK(RotatePolygon(pair, 3.1415927f, IntPoint{0, 0}).points ==
        std::vector<IntPoint>{{-1, 0}, {0, 0}});
  CHECK(PolygonCentroid(Polygon{{{0, 0}, {1, 0}, {1, 1}}}) == IntPoint{0, 0});
  CHECK(RotatePointScaled({0, 0}, {30, 0}, 1.5707964f, 0.6666667f) == IntPoint{0, 20});

  Polygon shrunk = Square(0, 0, 10, 10);
  ShrinkPolygonTowardCentroid(&shrunk, 0.6);
  CHECK(shrunk == Square(0, 0, 10, 10));
  ShrinkPolygonTowardCentroid(&shrunk, 0.25);
  CHECK(shrunk == Square(3, 3, 8, 8));  // halfway, 2.5 rounded up
}

TEST_CASE("the quadrant rule decides points on the edges") {
  const Polygon square = Square(0, 0, 10, 10);
  struct Case {
    IntPoint p;
    int expected;
  };
  for (const Case c : {Case{{5, 5}, 1}, Case{{20, 5}, -1}, Case{{0, 5}, 1}, Case{{5, 0}, 1},
                       Case{{10, 5}, -1}, Case{{5, 10}, -1}}) {
    CAPTURE(c.p.x);
    CAPTURE(c.p.y);
    CHECK(PointInPolygon(square, c.p) == c.expected);
  }
  // A slanted edge whose integer crossing meets the point exactly.
  const Polygon diamond{{{10, 0}, {20, 10}, {10, 20}, {0, 10}}};
  CHECK(PointInPolygon(diamond, {15, 5}) == 0);
  CHECK(PointInPolygon(Polygon{{{1, 1}}}, {1, 1}) == -1);

  CHECK(PolygonOverlaps(Square(5, 5, 15, 15), square));
  CHECK_FALSE(PolygonOverlaps(Square(20, 20, 30, 30), square));
  // No corner of the large square lies in the small one, but its centroid does.
  CHECK(PolygonOverlaps(Square(-10, -10, 20, 20), Square(3, 3, 7, 7)));
}

TEST_CASE("row spans hold exactly the whole pixels of the quadrilateral") {
  const Polygon square = Square(10, 10, 20, 20);
  std::int32_t l = 0, r = 0;
  REQUIRE(GetPolygonSpanAtRow(square, 15, &l, &r));
  CHECK((l == 10 && r == 20));
  REQUIRE(GetPolygonSpanAtRow(square, 10, &l, &r));
  CHECK((l == 10 && r == 20));
  CHECK_FALSE(GetPolygonSpanAtRow(square, 9, &l, &r));
  CHECK_FALSE(GetPolygonSpanAtRow(square, 21, &l, &r));
  CHECK_FALSE(GetPolygonSpanAtRow(square, 15, nullptr, &r));

  // Against a per-pixel test on frames turned by many angles, and the point-in-polygon test
  // inside them (which leaves the right and bottom edges out).
  for (const float angle : {0.1f, 0.37f, -0.52f, 0.785f, 1.2f, -1.4f}) {
    const Polygon quad = RotatePolygon(Square(20, 30, 95, 80), angle);
    CAPTURE(angle);
    const Polygon bounds = BoundingQuad(quad);
    for (std::int32_t y = bounds.points[0].y - 1; y <= bounds.points[2].y + 1; ++y) {
      std::int32_t left = 0, right = -1;
      const bool any = GetPolygonSpanAtRow(quad, y, &left, &right);
      for (std::int32_t x = bounds.points[0].x - 1; x <= bounds.points[2].x + 1; ++x) {
        const bool inside = InsideConvex(quad, {x, y});
        const bool spanned = any && x >= left && x <= right;
        if (inside != spanned) {
          CAPTURE(x);
          CAPTURE(y);
          CHECK(inside == spanned);
        }
        if (PointInPolygon(quad, {x, y}) > 0) CHECK(inside);
      }
    }
  }
}

TEST_CASE("straightening turns a tilted quadrilateral upright from its top-left corner") {
  Polygon s;
  float a = 1.0f;
  REQUIRE(StraightenQuadrilateral(Square(10, 20, 50, 40), &s, &a));
  CHECK(s == Square(10, 20, 50, 40));
  CHECK(a == 0.0f);
  const Polygon ccw{{{10, 20}, {10, 40}, {50, 40}, {50, 20}}};
  REQUIRE(StraightenQuadrilateral(ccw, &s, &a));
  CHECK(s == ccw);

  const Polygon upright = Square(100, 100, 300, 160);
  const Polygon tilted = RotatePolygon(upright, 1.0f);
  REQUIRE(StraightenQuadrilateral(tilted, &s, &a));
  CHECK(a == doctest::Approx(0.5708).epsilon(0.01));  // -1.0 and a quarter turn
  const Polygon b = BoundingQuad(s);
  CHECK(b.points[2].y - b.points[0].y == doctest::Approx(200).epsilon(0.02));  // long side upright
  CHECK(s.points[0] == b.points[0]);
  // Turning back by minus the angle gives the tilted frame.
  const Polygon back = RotatePolygon(s, -a);
  for (std::size_t i = 0; i < 4; ++i) {
    bool near = false;
    for (const IntPoint p : tilted.points) {
      near =
          near || (std::abs(p.x - back.points[i].x) <= 2 && std::abs(p.y - back.points[i].y) <= 2);
    }
    CHECK(near);
  }

  for (const Polygon& wrong :
       {Polygon{{{0, 0}, {5, 0}, {5, 5}}}, Polygon{{{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 3}}}}) {
    Polygon untouched = wrong;
    CHECK_FALSE(StraightenQuadrilateral(wrong, &s, &a));
    CHECK_FALSE(GrowQuadrilateral(&untouched, 3));
    CHECK(untouched == wrong);
  }
}

TEST_CASE("growing moves every side along the frame's own tilt") {
  Polygon q = Square(10, 10, 50, 30);
  REQUIRE(GrowQuadrilateral(&q, -2));
  CHECK(q == Square(12, 12, 48, 28));
  const Polygon tilted = RotatePolygon(Square(0, 0, 400, 200), 0.3f);
  Polygon grown = tilted;
  REQUIRE(GrowQuadrilateral(&grown, 10));
  for (std::size_t i = 0; i < 4; ++i) {
    // Each side moved out by about 10: the corners by 10 sqrt 2.
    CHECK(PointDistance(grown.points[i], tilted.points[i]) == doctest::Approx(14.14).epsilon(0.1));
  }
}

TEST_CASE("rotated copies take the source turned about the centre") {
  constexpr std::int32_t kSide = 40;
  std::vector<std::uint8_t> src(kSide * kSide * 4), dst(kSide * kSide * 4, 7);
  for (std::int32_t y = 0; y < kSide; ++y) {
    for (std::int32_t x = 0; x < kSide; ++x) {
      for (int c = 0; c < 4; ++c) src[(y * kSide + x) * 4 + c] = std::uint8_t(x * 3 + y * 5 + c);
    }
  }
  const DibView s{src.data(), kSide, kSide, kSide * 4, 32};
  const DibView d{dst.data(), kSide, kSide, kSide * 4, 32};
  const auto at = [](const std::vector<std::uint8_t>& v, std::int32_t x, std::int32_t y) {
    return v[(y * kSide + x) * 4];
  };
  SUBCASE("nearest, unturned") {
    REQUIRE(CopyRotatedNearest(s, d, {0, 0}, {kSide, kSide}, {20, 20}, {0, 0}, 0.0f));
    CHECK(dst == src);
  }
  SUBCASE("nearest, a quarter turn clockwise") {
    REQUIRE(CopyRotatedNearest(s, d, {0, 0}, {kSide, kSide}, {20, 20}, {0, 0}, 1.5707964f));
    // The source turned clockwise: its pixel (x, y) lands at (40 - y, x) about (20, 20).
    CHECK(at(dst, 30, 15) == at(src, 15, 10));
  }
  SUBCASE("bilinear, unturned, moved to the origin") {
    REQUIRE(CopyRotatedBilinear(s, d, {5, 5}, {30, 30}, {20, 20}, {-5, -5}, 0.0f));
    // Rows above the centre are read a sixteenth of a pixel lower (the half added before
    // truncating toward zero).
    for (std::int32_t y = 0; y < 25; ++y) {
      for (std::int32_t x = 0; x < 25; ++x) {
        CHECK(std::abs(at(dst, x, y) - at(src, x + 5, y + 5)) <= (y + 5 < 20 ? 1 : 0));
      }
    }
    CHECK(at(dst, 30, 30) == 7);  // outside the copied box
  }
}

}  // namespace vq

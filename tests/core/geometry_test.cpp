/*
 * Checks the plane geometry with small inputs whose results can be worked out by hand: matrices,
 * affine maps, lines, quadrilaterals, hit tests and rectangle fitting. Corners run top left, top
 * right, bottom right, bottom left, with y growing downwards, and many expectations rest on that
 * order. ScaledPreview stands between scan units and whole pixels, so the tests that use it also
 * pin down the rounding.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <numbers>

#include "core/affine_map.h"
#include "core/corner_quad.h"
#include "core/normal_line.h"
#include "core/point_geometry.h"
#include "core/small_matrix.h"

using namespace vq;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

bool Near(PointD a, PointD b, double tolerance = 1e-9) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// A preview showing scan units at 2 pixels per unit, its origin at scan (10, 20).
class ScaledPreview final : public PreviewMapping {
 public:
  ShortRect ScanToPreview(const RectD& s) const override {
    // std::lround rounds halves away from zero, so scan x 10.25 gives (10.25 - 10) * 2 = 0.5 and
    // then pixel 1.
    const auto px = [](double v) { return static_cast<std::int16_t>(std::lround(v)); };
    return {px((s.y - 20) * 2), px((s.x - 10) * 2), px((s.y + s.height - 20) * 2),
            px((s.x + s.width - 10) * 2)};
  }
  RectD PreviewToScan(const ShortRect& p) const override {
    return {p.left / 2.0 + 10, p.top / 2.0 + 20, (p.right - p.left) / 2.0,
            (p.bottom - p.top) / 2.0};
  }
};

}  // namespace

TEST_CASE("3 x 3 and 2 x 2 matrices") {
  const double m[9] = {2, 0, 1, 1, 3, 2, 1, 1, 2};
  double inverse[9];
  REQUIRE(Invert3x3(m, inverse));
  double product[9];
  Multiply3x3(m, inverse, product);
  for (int i = 0; i < 9; ++i) {
    // In a 3 x 3 matrix stored row by row, indexes 0, 4 and 8 form the diagonal.
    CHECK(product[i] == doctest::Approx(i % 4 == 0 ? 1.0 : 0.0));
  }

  double v[3] = {1, 2, 3};
  double mv[3];
  Multiply3x3Vector(m, v, mv);
  CHECK(mv[0] == 5);
  // Row by row: 1 * 1 + 3 * 2 + 2 * 3 = 13.
  CHECK(mv[1] == 13);
  CHECK(mv[2] == 9);
  // mv is both input and output here: 2 * 13 = 26 for the middle element.
  MultiplyElementwise3(v, mv, mv);  // outputs may alias inputs
  CHECK(mv[1] == 26);

  // The second row is twice the first, so the determinant is 0. A failed inversion must leave the
  // output array as it was.
  const double singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 1};
  double untouched[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
  CHECK_FALSE(Invert3x3(singular, untouched));
  CHECK(untouched[4] == 7);

  double a[4] = {4, 7, 2, 6};
  double a2[4];
  REQUIRE(Invert2x2(a, a2));
  // The determinant is 4 * 6 - 7 * 2 = 10, so the first row of the inverse is 6 / 10 and -7 / 10.
  CHECK(a2[0] == doctest::Approx(0.6));
  CHECK(a2[1] == doctest::Approx(-0.7));
  // a2 is read and overwritten in the same call, so the product must not be stored before its
  // inputs have been used.
  Multiply2x2(a, a2, a2);
  CHECK(a2[0] == doctest::Approx(1.0));
  CHECK(a2[1] == doctest::Approx(0.0).epsilon(1e-12));
  const double flat[4] = {1, 2, 2, 4};
  CHECK_FALSE(Invert2x2(flat, a2));
  const double w[2] = {1, -1};
  double aw[2];
  Multiply2x2Vector(a, w, aw);
  CHECK(aw[0] == -3);
  CHECK(aw[1] == -4);
}

TEST_CASE("rotations turn clockwise on the screen") {
  // Compared exactly, so the function has to use this shortened factor; a full-precision pi / 180
  // would give another double.
  CHECK(DegreesToRadians(180.0f) == 180.0 * 0.017453292);
  float x = 0;
  float y = 0;
  // The point one unit to the right of the centre (10, 5) ends one unit below it, at (10, 6).
  RotatePoint(&x, &y, 11.0f, 5.0f, static_cast<float>(std::numbers::pi / 2), 10.0f, 5.0f);
  CHECK(x == doctest::Approx(10.0f));
  CHECK(y == doctest::Approx(6.0f));
  // A null output is skipped, and the other coordinate is still written.
  RotatePoint(nullptr, &y, 11.0f, 5.0f, 0.0f, 10.0f, 5.0f);
  CHECK(y == 5.0f);
  CHECK(PointDLength({3, -4}) == 5);
  CHECK(Near(PointDDelta({1, 2}, {4, 8}), {3, 6}));
}

TEST_CASE("affine maps from three point pairs") {
  // The origin goes to (5, 5), the x step becomes (2, 1) and the y step (-1, 3). So (1, 1) maps to
  // (5 + 2 - 1, 5 + 1 + 3) = (6, 9).
  const auto map = AffineFromPoints({0, 0}, {1, 0}, {0, 1}, {5, 5}, {7, 6}, {4, 8});
  REQUIRE(map);
  CHECK(Near(ApplyAffine(*map, {1, 1}), {6, 9}));
  CHECK(Near(ApplyAffine(*map, {0.5, 0}), {6, 5.5}));
  // The three source points lie on one line and fix no map, so the result is empty.
  CHECK_FALSE(AffineFromPoints({0, 0}, {1, 1}, {2, 2}, {0, 0}, {1, 0}, {0, 1}));

  // Solves s * (2, 0) + t * (1, 1) = (5, 3): t must be 3, which leaves s = 1.
  const auto st = SolveInBasis({2, 0}, {1, 1}, {5, 3});
  REQUIRE(st);
  CHECK(Near(*st, {1, 3}));
  CHECK_FALSE(SolveInBasis({1, 2}, {2, 4}, {1, 1}));
}

TEST_CASE("lines in normal form") {
  const auto line = LineFromPoints(0, 0, 10, 0);
  REQUIRE(line);
  CHECK(line->nx == 0);
  CHECK(line->ny == 1);
  // The distance is signed. For a line running to the right the normal is (0, 1), so points below
  // it on the screen are positive and points above it negative.
  CHECK(DistanceToLine(5, 5, 0, 0, 10, 0) == 5);
  CHECK(DistanceToLine(5, -5, 0, 0, 10, 0) == -5);
  CHECK(DistanceToLineInt(3, 4, 0, 0, 0, 0) == 5);  // coinciding points: never negative
  CHECK(DistanceToLine(-3, -4, 0, 0, 0, 0) == 5);
  CHECK_FALSE(LineFromPointsInt(2, 2, 2, 2));
}

TEST_CASE("corners of a rectangle with mirrors and quarter turns") {
  const RectD r{10, 20, 100, 50};
  const PointD tl{10, 20}, tr{110, 20}, br{110, 70}, bl{10, 70};
  struct Row {
    bool mirrorX, mirrorY, turn;
    PointD expected[4];
  };
  // mirrorX swaps left and right, mirrorY top and bottom, and the turn then moves each corner one
  // place on, the last becoming the first. With all three set, the mirrors give br, bl, tl, tr and
  // the turn makes that tr, br, bl, tl.
  const Row rows[] = {
      {false, false, false, {tl, tr, br, bl}}, {true, false, false, {tr, tl, bl, br}},
      {false, false, true, {bl, tl, tr, br}},  {false, true, false, {bl, br, tr, tl}},
      {true, true, true, {tr, br, bl, tl}},
  };
  for (const Row& row : rows) {
    const CornerQuad q = RectToCorners(r, row.mirrorX, row.mirrorY, row.turn);
    for (int k = 0; k < 4; ++k) {
      CHECK(Near(q.corners[k], row.expected[k]));
    }
  }

  CornerQuad q = RectToCorners(r, false, false, false);
  ReverseCorners(&q);
  CHECK(Near(q.corners[0], bl));
  CHECK(Near(q.corners[1], br));
  CHECK(Near(CornersCentroid(q), {60, 45}));
  CHECK(CornersAreZero(CornerQuad{}));
  CHECK_FALSE(CornersAreZero(q));
  // An all-zero quadrilateral is rejected even though the point (0, 0) lies within this rectangle.
  CHECK_FALSE(QuadInsideRectD(CornerQuad{}, {-1, -1, 2, 2}));
}

TEST_CASE("bounds of a quadrilateral, plain and snapped to preview pixels") {
  const CornerQuad diamond{{{15, 20}, {20, 25}, {15, 30}, {10.25, 25}}};
  const RectD plain = CornersBounds(diamond);
  CHECK(plain.x == 10.25);
  CHECK(plain.y == 20);
  CHECK(plain.width == 9.75);
  CHECK(plain.height == 10);

  const ScaledPreview preview;
  // 10.25 maps to pixel 0.5, which rounds to 1; the snapped bounds reach one pixel further.
  const RectD snapped = CornersBounds(diamond, &preview);
  // Pixel 1 maps back to 1 / 2 + 10 = 10.5. The right edge, pixel 20, is extended to 21, so the
  // width is (21 - 1) / 2 = 10.
  CHECK(snapped.x == 10.5);
  CHECK(snapped.width == 10.0);
  CHECK(snapped.height == 10.5);
  CHECK(QuadInsideRectD(diamond, {10, 20, 10, 10}));
  // Snapped, the right edge reaches 10.5 + 10 = 20.5 and passes the limit of 20, while the plain
  // bounds just touch it.
  CHECK_FALSE(QuadInsideRectD(diamond, {10, 20, 10, 10}, &preview));
}

TEST_CASE("hit tests in preview pixels") {
  const ScaledPreview preview;
  const CornerQuad quad =
      RectToCorners({10, 20, 20, 10}, false, false, false);  // pixels 0..40 x 0..20
  const ShortPoint p = PointDToPixel(30, 30, preview);
  CHECK(p.h == 40);
  CHECK(p.v == 20);
  CHECK(Near(PixelToPointD(40, 20, preview), {30, 30}));

  // Corner 2 lies at pixel (40, 20), so this point is 4 pixels away and within reach.
  CHECK(NearestCorner(40, 24, quad, preview) == std::int16_t{2});
  CHECK_FALSE(NearestCorner(40, 25, quad, preview));  // 5 pixels away counts as none
  CHECK(NearestCorner(3, 0, quad, preview) == std::int16_t{0});
  // All four corners fall on pixel (20, 10), so their distances are equal.
  CHECK(NearestCorner(20, 10, RectToCorners({20, 25, 0, 0}, false, false, false), preview) ==
        std::int16_t{0});  // ties go to the first corner

  CHECK(PointInQuad(40, 10, quad, preview));  // on an edge
  CHECK(PointInQuad(20, 10, quad, preview));
  CHECK_FALSE(PointInQuad(41, 10, quad, preview));
  CHECK_FALSE(PointInQuad(20, -1, quad, preview));
}

TEST_CASE("point in a quadrilateral by winding") {
  CornerQuad quad = RectToCorners({0, 0, 10, 10}, false, false, false);
  // The flag names the winding that is expected: false accepts the usual corner order and true the
  // reversed one. With false a point on the right edge counts as inside.
  CHECK(PointInQuadD({5, 5}, quad, false));
  CHECK(PointInQuadD({10, 5}, quad, false));
  CHECK_FALSE(PointInQuadD({5, 5}, quad, true));
  ReverseCorners(&quad);
  CHECK_FALSE(PointInQuadD({5, 5}, quad, false));
  CHECK(PointInQuadD({5, 5}, quad, true));
  CHECK_FALSE(PointInQuadD({10, 5}, quad, true));  // strictly inside with the reversed winding
}

TEST_CASE("the bilinear map takes the unit square onto the quadrilateral") {
  const CornerQuad quad{{{1, 1}, {9, 2}, {11, 8}, {0, 7}}};
  const BilinearQuadMap map = FitQuadCorners(quad);
  // Listed in the corner order of the quadrilateral, so point k must land on corner k. MapCorners
  // rewrites the array in place.
  PointD points[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  MapCorners(map, points);
  for (int k = 0; k < 4; ++k) {
    CHECK(Near(points[k], quad.corners[k]));
  }
  PointD middle[4] = {{0.5, 0.5}, {0.5, 0}, {0, 0}, {0, 0}};
  MapCorners(map, middle);
  // At (0.5, 0.5) each corner weighs a quarter, which gives the centroid, (5.25, 4.5).
  CHECK(Near(middle[0], CornersCentroid(quad)));
  CHECK(Near(middle[1], {5, 1.5}));  // the middle of the top edge
}

TEST_CASE("a rotated rectangle is recovered from its corners") {
  struct Row {
    double turnDegrees;
    double width, height, angleDegrees;
  };
  // Past 45 degrees the fit swaps width and height and reports the smaller angle: a turn of 60
  // becomes 50 x 100 at -30, and 90 becomes 50 x 100 at 0. A half turn looks the same as none.
  const Row rows[] = {
      {0, 100, 50, 0},    {10, 100, 50, 10}, {-25, 100, 50, -25},
      {60, 50, 100, -30}, {90, 50, 100, 0},  {180, 100, 50, 0},
  };
  for (const Row& row : rows) {
    CAPTURE(row.turnDegrees);
    CornerQuad quad = RectToCorners({200, 100, 100, 50}, false, false, false);
    // Turned about its own centre, (250, 125), so the fitted centre must stay there for every row.
    RotateCorners(&quad, row.turnDegrees * kDegree, 250, 125);
    const RotatedRectFit fit = FitRotatedRect(quad);
    CHECK(fit.rect.width == doctest::Approx(row.width));
    CHECK(fit.rect.height == doctest::Approx(row.height));
    CHECK(fit.rect.x + fit.rect.width / 2 == doctest::Approx(250));
    CHECK(fit.rect.y + fit.rect.height / 2 == doctest::Approx(125));
    CHECK(fit.angle == doctest::Approx(row.angleDegrees * kDegree).epsilon(1e-6));
    for (int k = 0; k < 4; ++k) {
      // The fitted corners keep the numbering of the input, even when width and height have been
      // swapped.
      CHECK(Near(fit.corners.corners[k], quad.corners[k], 1e-9));
    }
  }
  // An axis-parallel rectangle comes back exactly, with an angle of exactly 0.
  const RotatedRectFit same = FitRotatedRect(RectToCorners({3, 4, 100, 50}, false, false, false));
  CHECK(same.angle == 0.0f);
  CHECK(same.rect.x == 3);
  CHECK(same.rect.width == 100);

  // A distorted quadrilateral gets the rectangle through its edge middles.
  const RotatedRectFit skew = FitRotatedRect(CornerQuad{{{0, 0}, {10, 0}, {12, 6}, {2, 6}}});
  // The middles of the top and bottom edges, (5, 0) and (7, 6), are about 6.32 apart, so the
  // tolerance has to be wide enough for more than the upright height of 6.
  CHECK(skew.rect.height == doctest::Approx(6.0).epsilon(0.05));
}

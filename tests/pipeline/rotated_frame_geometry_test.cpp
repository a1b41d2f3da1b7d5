/*
 * Checks the geometry of a turned frame against two kinds of expected value: numbers worked out by
 * hand, and results recalculated here through vq::TurnPoint or plain sines and cosines.
 * PlainInsideTurned is the independent yardstick for hit testing, and Distance measures how far a
 * turned corner misses its target. The sign of an angle matters throughout, because some functions
 * turn the same way as TurnPoint and others the opposite way. Tolerances of a pixel or so are left
 * where results are whole pixels; floating-point results must agree to about 1e-9.
 */
#include <doctest/doctest.h>

#include <cmath>

#include "pipeline/rotated_frame_geometry.h"

using vq::FrameHandle;
using vq::IntRect;
using vq::PixelPoint;
using vq::RectD;
using vq::ShortRect;

namespace {

// Whether a point lies inside the rectangle turned by `angle` about its centre: the four
// turned corners as a convex polygon, tested edge by edge.
bool PlainInsideTurned(const IntRect& r, double angle, double x, double y) {
  // The sums for the one rectangle tested, 360 and 260, are even, so the halves give the exact
  // centre (180, 130).
  const double cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // The corners run round the outline: top-left, top-right, bottom-right, bottom-left. The sign
  // test below needs this order; reversed, it would reject every inside point.
  const double xs[4] = {double(r.left), double(r.right), double(r.right), double(r.left)};
  const double ys[4] = {double(r.top), double(r.top), double(r.bottom), double(r.bottom)};
  double px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    const vq::PointD p = vq::TurnPoint(xs[i], ys[i], cx, cy, angle);
    px[i] = p.x, py[i] = p.y;
  }
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    // Cross product of the edge with the vector to the point, never negative inside because y
    // grows downwards. Unturned, the top edge from (100, 80) to (260, 80) and the point (180, 130)
    // give 160 x 50 - 0 x 80 = 8000. A point exactly on an edge gives 0 and counts as inside.
    if ((px[j] - px[i]) * (y - py[i]) - (py[j] - py[i]) * (x - px[i]) < 0) return false;
  }
  return true;
}

double Distance(const vq::PointD& a, const vq::PointD& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

TEST_CASE("points inside a turned frame are found, clear of its edges") {
  const IntRect r{100, 80, 260, 180};
  for (const float angle : {0.0f, 0.3f, -0.6f, 0.785f}) {
    CAPTURE(angle);
    int inside = 0;
    // The grid reaches at least 30 pixels past the unturned rectangle, so points outside are
    // tested as well as points inside.
    for (int y = 40; y < 230; y += 7) {
      for (int x = 60; x < 300; x += 7) {
        // TurnPointBack turns by minus the angle: the frame is the rectangle turned by it.
        const bool expected = PlainInsideTurned(r, angle, x, y);
        // If the answer changes two pixels away in x or y, the point is too close to an edge for
        // two calculations to be sure of rounding alike, so it is skipped.
        const bool nearEdge = PlainInsideTurned(r, angle, x + 2, y) != expected ||
                              PlainInsideTurned(r, angle, x - 2, y) != expected ||
                              PlainInsideTurned(r, angle, x, y + 2) != expected ||
                              PlainInsideTurned(r, angle, x, y - 2) != expected;
        if (nearEdge) continue;
        CHECK(vq::PointInRotatedRect(r, angle, {x, y}) == expected);
        inside += expected;
      }
    }
    // Guards against an empty comparison: the rectangle holds about 16000 / 49 = 326 grid points
    // before the edge band is taken off.
    CHECK(inside > 100);
  }
}

TEST_CASE("rotation handles catch the cursor within 8 pixels, not 9") {
  const IntRect r{100, 100, 300, 200};
  const PixelPoint top = vq::RotationHandlePosition(r, 0.0f, vq::RotationHandle::Top);
  // The handle lies three pixels inside the middle of its side: the top side, y = 100, gives (200,
  // 103) and the left side, x = 100, gives (103, 150).
  CHECK(top == PixelPoint{200, 103});
  CHECK(vq::RotationHandlePosition(r, 0.0f, vq::RotationHandle::Left) == PixelPoint{103, 150});
  CHECK(vq::HitRotationHandle(r, 0.0f, {top.x + 8, top.y}, true) == vq::kRotateFrameCursorId);
  CHECK(vq::HitRotationHandle(r, 0.0f, {top.x + 9, top.y}, true) == 0);
  CHECK(vq::HitRotationHandle(r, 0.0f, top, false) == 0);  // line art or infrared
  // Turned a quarter, the top handle moves to the right side of the centre.
  const PixelPoint turned = vq::RotationHandlePosition(r, 1.5707964f, vq::RotationHandle::Top);
  // The top handle is 150 - 103 = 47 pixels above the centre (200, 150), so a quarter turn puts it
  // 47 pixels to the right. One pixel is allowed for rounding.
  CHECK(std::abs(turned.x - (200 + 47)) <= 1);
  CHECK(std::abs(turned.y - 150) <= 1);
}

TEST_CASE("a resize handle is found in the frame's own axes") {
  const IntRect r{100, 100, 300, 200};
  CHECK(vq::HitResizeHandle(r, 0.0f, {100, 100}) == FrameHandle::TopLeft);
  // The top-left corner of the frame turned by 0.5 about its centre.
  const vq::PointD corner = vq::TurnPoint(100, 100, 200, 150, 0.5);
  // Rounding shifts the corner by up to half a pixel on each axis, which the handle must tolerate.
  // The angle has the same sign here as in TurnPoint.
  CHECK(vq::HitResizeHandle(r, 0.5f, {int(std::lround(corner.x)), int(std::lround(corner.y))}) ==
        FrameHandle::TopLeft);
}

TEST_CASE("anchoring keeps the size and puts the turned corner on the point") {
  const IntRect r{10, 20, 110, 80};
  const IntRect moved = vq::AnchorRectAtPoint(r, {300, 400}, FrameHandle::BottomRight, 0.0);
  // The size is 100 x 60, so with the bottom-right corner on (300, 400) the left edge is 300 - 100
  // and the top edge 400 - 60.
  CHECK(moved == IntRect{200, 340, 300, 400});
  for (const FrameHandle corner : {FrameHandle::TopLeft, FrameHandle::TopRight,
                                   FrameHandle::BottomRight, FrameHandle::BottomLeft}) {
    const RectD s{1.0, 2.0, 3.0, 1.5};
    const RectD m = vq::MoveRectCornerToPoint(s, 7.0, 5.0, corner, 0.4);
    CHECK(m.width == 3.0);
    CHECK(m.height == 1.5);
    // The turn is about the moved rectangle's own centre, so the centre has to be worked out from
    // the result and not from s.
    const double cx = m.x + m.width / 2, cy = m.y + m.height / 2;
    const double kx = (corner == FrameHandle::TopRight || corner == FrameHandle::BottomRight)
                          ? m.x + m.width
                          : m.x;
    const double ky = (corner == FrameHandle::BottomLeft || corner == FrameHandle::BottomRight)
                          ? m.y + m.height
                          : m.y;
    // The angle is negated: MoveRectCornerToPoint turns the opposite way to TurnPoint, unlike
    // HitResizeHandle above.
    CHECK(Distance(vq::TurnPoint(kx, ky, cx, cy, -0.4), {7.0, 5.0}) < 1e-9);
  }
}

TEST_CASE("angles are brought within a quarter of pi, exchanging the sides for a quarter turn") {
  struct Case {
    float angle;
    float expected;
    bool exchanged;
  };
  // An angle of exactly a quarter of pi stays as it is. At 3.3 a half turn comes off, which is two
  // quarter turns, so the sides are not exchanged.
  const Case cases[] = {
      {1.0f, 1.0f - 1.5707964f, true},  {-0.5f, -0.5f, false},
      {0.7853982f, 0.7853982f, false},  {1.5707964f, 0.0f, true},
      {3.3f, 3.3f - 3.1415927f, false}, {-1.2f, -1.2f + 1.5707964f, true},
  };
  for (const Case& c : cases) {
    CAPTURE(c.angle);
    RectD s{1.0, 1.0, 4.0, 2.0};
    float a = c.angle;
    vq::NormaliseFrameAngle(&s, &a);
    CHECK(a == doctest::Approx(c.expected).epsilon(1e-5));
    if (c.exchanged) {
      // The exchange keeps the centre: {1, 1, 4, 2} is centred on (3, 2), so a width of 2 and a
      // height of 4 start at (3 - 1, 2 - 2) = (2, 0).
      CHECK((s.x == 2.0 && s.y == 0.0 && s.width == 2.0 && s.height == 4.0));
    } else {
      CHECK((s.x == 1.0 && s.width == 4.0));
    }
  }
  RectD s{0, 0, 1, 1};
  float endless = INFINITY;
  vq::NormaliseFrameAngle(&s, &endless);  // returns instead of looping
  CHECK(endless == 0.0f);
}

TEST_CASE("the widest turned rectangle stays inside its bounds") {
  // Unturned, the width is simply 10 - 2 = 8. The height of 100 runs far past the bottom bound of
  // 5 without reducing it.
  CHECK(vq::MaxRotatedWidth(2.0, 3.0, 100.0, 0.0, 0.0, 10.0, 5.0) == 8.0);
  for (const double angle : {0.2, -0.3, 0.6}) {
    CAPTURE(angle);
    const double x0 = 2.0, y0 = 3.0, h = 2.0;
    const double w = vq::MaxRotatedWidth(x0, y0, h, angle, 0.0, 10.0, 8.0);
    CHECK(w > 0.0);
    // The top-right and bottom-right corners of the turned rectangle are inside, and one
    // touches a bound.
    const double c = std::cos(angle), s = std::sin(angle);
    // From the fixed top-left corner the width runs along (c, s) and the height along (-s, c). At
    // 0.2 the top-right corner reaches x = 10 first, at a width of about 8.16; at -0.3 the
    // bottom-right corner does; at 0.6 the bottom-right corner reaches y = 8.
    const double trx = x0 + w * c, try_ = y0 + w * s;
    const double brx = x0 - h * s + w * c, bry = y0 + h * c + w * s;
    CHECK(trx <= 10.0 + 1e-9);
    CHECK(brx <= 10.0 + 1e-9);
    CHECK(try_ >= -1e-9);
    CHECK(bry <= 8.0 + 1e-9);
    const bool touches = std::abs(trx - 10.0) < 1e-9 || std::abs(brx - 10.0) < 1e-9 ||
                         std::abs(try_) < 1e-9 || std::abs(bry - 8.0) < 1e-9;
    // Without this check, a width that is merely small enough would pass as the widest.
    CHECK(touches);
  }
}

TEST_CASE("fitting a turned frame keeps it inside the limit") {
  vq::PreviewView view;
  view.scanExtent = {4.0, 4.0};
  const vq::PreviewSpace space{&view, 400, 400, vq::SwitchesForRow(0)};
  const ShortRect limit{0, 0, 400, 400};
  // ShortRect lists top, left, bottom, right, unlike IntRect: this one spans 100 to 250 across and
  // 100 to 200 down.
  const ShortRect inside{100, 100, 200, 250};
  const ShortRect same = vq::FitRotatedFrame(space, inside, 0.2, limit);
  CHECK((same.left == 100 && same.right == 250 && same.top == 100 && same.bottom == 200));
  for (const double angle : {0.3, -0.3, 0.7}) {
    CAPTURE(angle);
    // Near the bottom-right corner of the limit: the turned frame pokes out there while its
    // top-left corner stays inside.
    const ShortRect big{150, 150, 395, 390};
    const ShortRect fitted = vq::FitRotatedFrame(space, big, angle, limit);
    // RotatedShortRectBounds takes the angle with the opposite sign to FitRotatedFrame. The checks
    // on its result allow one pixel for rounding.
    const ShortRect bounds = vq::RotatedShortRectBounds(fitted, -angle);
    CHECK(bounds.left >= -1);
    CHECK(bounds.top >= -1);
    CHECK(bounds.right <= 401);
    CHECK(bounds.bottom <= 401);
    // Rules out a fit that meets the limit by shrinking the frame to almost nothing; it started
    // 240 wide and 245 high.
    CHECK(fitted.right - fitted.left > 100);
    CHECK(fitted.bottom - fitted.top > 100);
  }
  // No turned corner inside the limit: the frame comes back as it was.
  const ShortRect huge{-50, -50, 450, 450};
  // The corners lie about 354 pixels from the centre (200, 200), while the limit's own corners are
  // only about 283 away, so no angle could bring one inside.
  const ShortRect kept = vq::FitRotatedFrame(space, huge, 0.3, limit);
  CHECK((kept.left == -50 && kept.right == 450));
}

TEST_CASE("a frame's displayed angle follows the preview's reversed axes") {
  const vq::OrientationSwitches plain{}, mirrored{true, false, false, false},
      both{true, true, false, false};
  // With neither axis reversed the sign flips. One reversed axis flips it back, and a second
  // reversal cancels the first.
  CHECK(vq::FrameDisplayAngle(0.1f, plain) == doctest::Approx(-0.1));
  CHECK(vq::FrameDisplayAngle(0.1f, mirrored) == doctest::Approx(0.1));
  CHECK(vq::FrameDisplayAngle(0.1f, both) == doctest::Approx(-0.1));
}

/*
 * Checks the rectangle helpers on small inputs where an excluded edge, the rounding or the 16-bit
 * range decides the result.
 */
#include "core/platform_rect.h"

#include <doctest/doctest.h>

using namespace vq;

TEST_CASE("moving and keeping a rectangle inside larger and smaller bounds") {
  const RECT bounds{0, 0, 200, 100};
  RECT r{50, 0, 350, 20};
  MoveRectInside(&r, bounds);
  CHECK(r.left == 0);
  CHECK(RectWidth(r) == 300);
  r = {50, 0, 350, 20};
  // A width of 300 cannot fit into 200: MoveRectInside pins left to 0, while this call pins right
  // to 200, which puts left at -100.
  KeepRectInside(&r, bounds);
  CHECK(r.right == 200);
  CHECK(RectWidth(r) == 300);
}

TEST_CASE("points, centres and conversions") {
  POINT p{10, 10};
  ClampPointToRect(&p, {0, 0, 10, 10});
  CHECK(p.x == 9);
  CHECK(p.y == 9);

  POINT c;
  // The middle of -3 and 0 is -1.5 and goes down to -2; plain integer division would give -1.
  RectCenter({-3, 0, 0, 4}, &c);
  CHECK(c.x == -2);
  CHECK(c.y == 2);

  ShortRect s;
  CHECK_FALSE(RectToShortRect({0, 0, 70000, 10}, &s));
  CHECK_FALSE(RectToShortRect({0, 0, 40000, 10}, &s));
  CHECK(RectToShortRect({-5, 1, 300, 10}, &s));
  CHECK(s.left == -5);
  RECT back;
  CHECK(ShortRectToRect(s, &back));
  CHECK(back.left == -5);
  CHECK(back.bottom == 10);
  ShortPoint sp;
  CHECK_FALSE(PointToShortPoint({33000, 1}, &sp));
}

TEST_CASE("scaling to fit keeps the proportions and may centre") {
  RECT r{0, 0, 100, 50};
  const RECT bounds{0, 0, 400, 400};
  // The smaller factor wins: min(400 / 100, 400 / 50) = 4, and centring gives top = (400 - 200) /
  // 2 = 100.
  ScaleRectToFit(&r, bounds, true);
  CHECK(RectWidth(r) == 400);
  CHECK(RectHeight(r) == 200);
  CHECK(r.left == 0);
  CHECK(r.top == 100);
  CHECK(SameOrientation(0, 0, 10, 5, 0, 0, 8, 8));
  CHECK_FALSE(SameOrientation(0, 0, 10, 5, 0, 0, 5, 10));
}

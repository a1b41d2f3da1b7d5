#include "core/short_rect.h"

#include <doctest/doctest.h>

using namespace vq;

TEST_CASE("short rectangles") {
  ShortRect r;
  MakeShortRect(&r, 10, 20, 30, 60);
  CHECK(ShortRectWidth(r) == 40);
  CHECK(ShortRectHeight(r) == 20);
  OffsetShortRect(&r, 5, -10);
  CHECK(r.left == 25);
  CHECK(r.top == 0);

  ShortRect bounds{0, 0, 15, 50};
  ClipShortRect(&r, bounds);
  CHECK(r.right == 50);
  CHECK(r.bottom == 15);
  CHECK(ShortRectInsideShortRect(r, bounds));

  InsetShortRect(&r, -5, 2);
  CHECK(r.left == 20);
  CHECK(r.right == 55);
  CHECK(r.top == 2);
  CHECK(r.bottom == 13);

  ShortRect out{1, 1, 1, 1};
  CHECK(IntersectShortRects({0, 0, 10, 10}, {5, 5, 20, 20}, &out));
  CHECK(out.top == 5);
  CHECK(out.right == 10);
  CHECK_FALSE(IntersectShortRects({0, 0, 10, 10}, {0, 10, 10, 20}, &out));
  CHECK(out.left == 0);
  CHECK(out.right == 0);
}

TEST_CASE("a 16-bit edge holds only signed 16-bit values") {
  CHECK(FitsShortEdge(32767));
  CHECK(FitsShortEdge(-32768));
  CHECK_FALSE(FitsShortEdge(32768));
  CHECK_FALSE(FitsShortEdge(65535));
  CHECK_FALSE(FitsShortEdge(-32769));
}

TEST_CASE("double rectangles") {
  RectD out{1, 1, 1, 1};
  IntersectRectD({0, 0, 10, 10}, {10, 0, 5, 5}, &out);
  CHECK(out.x == 0);
  CHECK(out.width == 0);

  IntersectRectD({0, 0, 10, 10}, {4, 2, 20, 3}, &out);
  CHECK(out.x == 4);
  CHECK(out.width == 6);
  CHECK(out.y == 2);
  CHECK(out.height == 3);

  IntersectRectD({4, 2, 20, 3}, {0, 0, 10, 10}, &out);
  CHECK(out.x == 4);
  CHECK(out.width == 6);

  RectD r{-5, 2, 100, 100};
  ClampRectD(&r, {0, 0, 50, 80});
  CHECK(r.x == 0);
  CHECK(r.width == 50);
  CHECK(r.height == 78);
  CHECK(RectDInsideRectD(r, {0, 0, 50, 80}));

  RectD s{0, 0, 100, 40};
  InsetRectDByFraction(&s, 0.1, 0.5);
  CHECK(s.x == doctest::Approx(5));
  CHECK(s.width == doctest::Approx(90));
  CHECK(s.y == doctest::Approx(10));
  CHECK(s.height == doctest::Approx(20));
}

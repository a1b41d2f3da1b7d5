#include <doctest/doctest.h>

#include "ui/drag_rect.h"
#include "ui/units.h"

using namespace vq;

TEST_CASE("length units convert both ways and survive a damaged unit index") {
  CHECK(ConvertToUnit(2.0, 1, 0) == doctest::Approx(5.08));
  CHECK(ConvertToUnit(1.0, 3, 0) == doctest::Approx(72.0));
  CHECK(ConvertToUnit(2.0, 4, 300) == doctest::Approx(600.0));
  CHECK(ConvertFromUnit(12.0, 2, 0) == doctest::Approx(2.0));
  CHECK(ConvertFromUnit(1.0, 4, 0) == 0.0);
  // Out-of-range units must not index past the factors.
  CHECK(ConvertToUnit(1.0, -5, 0) == doctest::Approx(1.0));
  CHECK(ConvertToUnit(1.0, 40, 150) == doctest::Approx(150.0));
  CHECK(ConvertFromUnit(1.0, 40, 0) == 0.0);

  std::int16_t flag = 7;
  CHECK_FALSE(SetMetricUnit(2, &flag));
  CHECK(flag == 7);
  CHECK_FALSE(SetMetricUnit(1, &flag));
  CHECK(flag == 1);
}

TEST_CASE("dragging a handle clamps only the edges it moves") {
  struct Case {
    FrameHandle handle;
    IntRect in;
    IntRect out;
  };
  // Limits: (0, 0) to (100, 100).
  const Case cases[] = {
      {FrameHandle::Top, {10, -20, 50, 60}, {10, 0, 50, 60}},
      {FrameHandle::Top,
       {-10, 120, 150, 130},
       {-10, 99, 150, 130}},  // only the top moves, kept above the limit
      {FrameHandle::None, {-10, -10, 150, 150}, {0, 0, 100, 100}},
      {FrameHandle::BottomRight, {20, 20, 150, 160}, {20, 20, 100, 100}},
      {FrameHandle::Left, {120, 5, 130, 6}, {99, 5, 130, 6}},
      {FrameHandle::Right, {50, 10, -30, 20}, {-30, 10, 50, 20}},  // edges are ordered first
  };
  for (const Case& c : cases) {
    CAPTURE(static_cast<int>(c.handle));
    IntRect r = c.in;
    ClampDragRect(&r, 0, 0, 100, 100, c.handle);
    CHECK(r == c.out);
  }
}

TEST_CASE("a point near a centre excludes the far edges") {
  CHECK(PointNear(5, 5, 5, 5, 2, 2));
  CHECK(PointNear(3, 3, 5, 5, 2, 2));
  CHECK_FALSE(PointNear(7, 5, 5, 5, 2, 2));
  CHECK_FALSE(PointNear(5, 7, 5, 5, 2, 2));
}

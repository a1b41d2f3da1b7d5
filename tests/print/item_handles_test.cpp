#include "print/page/item_handles.h"

#include <doctest/doctest.h>

using namespace vq;

namespace {

const RectD kItem{100, 100, 200, 100};  // left 100, top 100, right 300, bottom 200

void CheckRect(const RectD& got, const RectD& want) {
  CHECK(got.x == doctest::Approx(want.x));
  CHECK(got.y == doctest::Approx(want.y));
  CHECK(got.width == doctest::Approx(want.width));
  CHECK(got.height == doctest::Approx(want.height));
}

}  // namespace

TEST_CASE("the handle under a point, corners before edges before the body") {
  struct Row {
    PointD point;
    HandleCode code;
  };
  const Row rows[] = {
      {{100, 100}, HandleCode::kTopLeft},     {{109, 109}, HandleCode::kTopLeft},
      {{91, 91}, HandleCode::kTopLeft},       {{110, 100}, HandleCode::kTop},
      {{300, 200}, HandleCode::kBottomRight}, {{200, 104}, HandleCode::kTop},
      {{200, 196}, HandleCode::kBottom},      {{103, 150}, HandleCode::kLeft},
      {{298, 150}, HandleCode::kRight},       {{200, 150}, HandleCode::kInside},
      {{301, 150}, HandleCode::kRight},       {{320, 150}, HandleCode::kRotate},
      {{200, 260}, HandleCode::kNone},
  };
  for (const Row& row : rows) {
    CAPTURE(row.point.x);
    CAPTURE(row.point.y);
    CHECK(HitTestHandle(kItem, row.point, 0, false) == row.code);
  }
  // With rotation locked there is no knob.
  CHECK(HitTestHandle(kItem, {320, 150}, 0, true) == HandleCode::kNone);
}

TEST_CASE("a turned item's handles turn with it") {
  // Turned by 90 degrees about (200, 150), the top-left corner lies at (250, 50).
  CHECK(HitTestHandle(kItem, {250, 50}, 90, false) == HandleCode::kTopLeft);
  CHECK(HitTestHandle(kItem, {200, 270}, 90, false) == HandleCode::kRotate);
  CHECK(HitTestHandle(kItem, {100, 100}, 90, false) == HandleCode::kNone);
}

TEST_CASE("dragging a handle keeps the opposite side and the smallest size") {
  // The bottom-right corner drags freely; the top-left stays.
  CheckRect(ResizeDragRect(kItem, HandleCode::kBottomRight, {350, 260}, false),
            {100, 100, 250, 160});
  // An edge moves one side only.
  CheckRect(ResizeDragRect(kItem, HandleCode::kLeft, {50, 500}, false), {50, 100, 250, 100});
  CheckRect(ResizeDragRect(kItem, HandleCode::kTop, {0, 80}, false), {100, 80, 200, 120});
  // Past the anchor the corner stops there; below 10 pixels the start comes back.
  CheckRect(ResizeDragRect(kItem, HandleCode::kTopLeft, {400, 400}, false), kItem);
  CheckRect(ResizeDragRect(kItem, HandleCode::kBottomRight, {105, 300}, false), kItem);
  CheckRect(ResizeDragRect(kItem, HandleCode::kBottomRight, {110, 300}, false),
            {100, 100, 10, 200});
  // Neither the body nor the knob resizes.
  CheckRect(ResizeDragRect(kItem, HandleCode::kInside, {0, 0}, false), kItem);
}

TEST_CASE("the aspect lock keeps the proportion, also straight above the anchor") {
  // Width leads: 400 wide keeps half of it as height.
  CheckRect(ResizeDragRect(kItem, HandleCode::kBottomRight, {500, 210}, true),
            {100, 100, 400, 200});
  // Height leads when the cursor is steeper than the item.
  CheckRect(ResizeDragRect(kItem, HandleCode::kBottomRight, {150, 400}, true),
            {100, 100, 600, 300});
  // The cursor exactly above the anchor (no horizontal distance) still gives a size.
  CheckRect(ResizeDragRect(kItem, HandleCode::kTopLeft, {300, 0}, true), {-100, 0, 400, 200});
  // A zero-wide start has no proportion: the lock leaves it to the smallest-size rule.
  const RectD line{0, 0, 0, 50};
  CheckRect(ResizeDragRect(line, HandleCode::kBottomRight, {0, 80}, true), line);
}

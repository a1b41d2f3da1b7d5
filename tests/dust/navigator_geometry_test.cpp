/*
 * Checks the arithmetic that shows a large image in a small navigator and moves a detail window
 * and a realtime rectangle over it. WideFrame supplies a frame with a scale of 10, so expected
 * numbers can be worked out by hand. NavigatorScale has to fill the frame's scale before
 * ComputeNavigatorGeometry cuts the image into cells; picking and snapping then work from that
 * geometry, while the realtime rectangle takes plain coordinates.
 */
#include "dust/navigator_geometry.h"

#include <doctest/doctest.h>

namespace vq {
namespace {

// A 3000 x 1000 image in a 300 x 200 navigator, with a 700 x 400 main preview.
NavigatorFrame WideFrame() {
  NavigatorFrame f;
  f.image = {3000, 1000};
  f.navigator = {300, 200};
  f.mainPreview = {700, 400};
  f.scale = NavigatorScale(f.image, f.navigator);
  return f;
}

TEST_CASE("the navigator fits the image and cuts it into details") {
  const NavigatorFrame f = WideFrame();
  CHECK(f.scale == doctest::Approx(10.0));
  const NavigatorGeometry g = ComputeNavigatorGeometry(f);
  CHECK(g.width == 300);
  CHECK(g.height == 100);
  // A detail is the main preview divided by the scale: 700 / 10 by 400 / 10.
  CHECK(g.tileWidth == doctest::Approx(70.0));
  CHECK(g.tileHeight == doctest::Approx(40.0));
  CHECK(g.columns == 5);  // 4 whole details and a part
  CHECK(g.rows == 3);
  // The 100 rows are centred in the navigator's 200, which leaves 50 above and below.
  CHECK(NavigatorImageRect(f, g) == IntRect{0, 50, 300, 150});

  NavigatorFrame last = f;
  last.originX = 280;  // the window would pass the right edge: moved back
  last.originY = 70;
  CHECK(DetailWindowRect(last, g) == IntRect{230, 110, 300, 150});
  CHECK(DetailImageRect(last) == IntRect{2300, 600, 3000, 1000});
  // This follows the origin as set, 280 and 70, not the one moved back: 3000 - 2800 leaves 200 on
  // the right.
  CHECK(ImageRectInDetail(last) == IntRect{-2800, -700, 200, 300});
}

TEST_CASE("an image smaller than the main preview is one cell that never moves") {
  NavigatorFrame f;
  f.image = {500, 300};
  f.navigator = {250, 250};
  f.mainPreview = {700, 400};
  f.scale = NavigatorScale(f.image, f.navigator);
  const NavigatorGeometry g = ComputeNavigatorGeometry(f);
  CHECK(g.columns == 1);
  CHECK(g.rows == 1);
  // At a scale of 2 a detail would be 350 wide; it is cut to the image's 250.
  CHECK(g.tileWidth == doctest::Approx(g.width));
  const NavigatorCell cell = CellAt(g, 200, 100);
  CHECK(cell.left == 0);
  CHECK(cell.top == 0);
  f.originX = 40;
  CHECK(DetailImageRect(f) == IntRect{0, 0, 700, 400});
}

TEST_CASE("a click picks the cell under it; a drag snaps to a corner within 4 pixels") {
  const NavigatorGeometry g = ComputeNavigatorGeometry(WideFrame());
  const NavigatorCell second = CellAt(g, 75, 45);
  CHECK(second.left == 70);
  CHECK(second.top == 40);
  const NavigatorCell last = CellAt(g, 299, 99);  // the part cell ends at the edge
  CHECK(last.left == 230);
  CHECK(last.top == 60);
  CHECK(HoverRect(g, 75, 45) == IntRect{71, 41, 139, 79});

  const NavigatorCell snapped = SnapDetailWindow(g, 144, 36);
  CHECK(snapped.left == 140);
  CHECK(snapped.top == 40);
  // Both axes must be near: the top is only 4 from 40, yet it stays at 36.
  const NavigatorCell free = SnapDetailWindow(g, 145, 36);  // 5 away: no snap
  CHECK(free.left == 145);
  CHECK(free.top == 36);
  const NavigatorCell inside = SnapDetailWindow(g, 500, -20);
  CHECK(inside.left == 230);
  CHECK(inside.top == 0);
}

TEST_CASE("the realtime rectangle's handles and drags") {
  const IntRect r{100, 100, 300, 200};
  struct Hit {
    int x, y;
    RealtimeHandle handle;
  };
  // Corners win over the edges they join. The reach is not the same on both sides: 96 still hits
  // the top at 100, but 304 misses the right edge at 300.
  const Hit hits[] = {
      {97, 103, RealtimeHandle::TopLeft},     {303, 96, RealtimeHandle::TopRight},
      {100, 203, RealtimeHandle::BottomLeft}, {303, 203, RealtimeHandle::BottomRight},
      {200, 102, RealtimeHandle::Top},        {200, 199, RealtimeHandle::Bottom},
      {301, 150, RealtimeHandle::Right},      {98, 150, RealtimeHandle::Left},
      {200, 150, RealtimeHandle::None},       {304, 150, RealtimeHandle::None},
  };
  for (const Hit& hit : hits) {
    CAPTURE(hit.x);
    CAPTURE(hit.y);
    CHECK(HitRealtimeHandle(r, hit.x, hit.y) == hit.handle);
  }
  const IntRect bounds{0, 0, 400, 300};
  // A move keeps the 200 x 100 size and stops at the bounds; an edge drag clamps only the edges it
  // holds.
  CHECK(DragRealtimeEdges(r, RealtimeHandle::Move, 500, -500, bounds) == IntRect{200, 0, 400, 100});
  CHECK(DragRealtimeEdges(r, RealtimeHandle::BottomRight, 20, 500, bounds) ==
        IntRect{100, 100, 320, 300});
  CHECK(DragRealtimeEdges(r, RealtimeHandle::Left, -300, 40, bounds) == IntRect{0, 100, 300, 200});
  // The right edge lands at 50, left of the left edge at 100, and stays crossed until
  // NormalisedBox swaps them.
  const IntRect crossed = DragRealtimeEdges(r, RealtimeHandle::Right, -250, 0, bounds);
  CHECK(NormalisedBox(crossed) == IntRect{50, 100, 100, 200});
}

}  // namespace
}  // namespace vq

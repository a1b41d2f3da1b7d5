// Item handles on the page view and the resize rule of their drag.
#include "print/page/item_handles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vq {

namespace {

// Finds which handle of a turned item lies under a point, and what rectangle a drag of that handle
// gives. HitTestHandle turns the corners and the knob to their place on the screen, but turns the
// point back for the edge bands and the body. ResizeDragRect takes no angle, so its cursor must
// already be turned back into the item's frame. It works from the starting rectangle at each call,
// so rounding does not add up during a drag.
constexpr double kCornerReach = 10;
constexpr double kEdgeHalf = 5;
constexpr double kBodyGrowth = 2;
constexpr double kKnobOffset = 20;

// Half-open: `low` counts as inside and `high` does not, so two ranges that share a border do not
// both match there.
bool Within(double value, double low, double high) { return value >= low && value < high; }

// The reach is a square along the screen's axes, whatever the item's angle.
bool Near(PointD a, PointD b) {
  return Within(a.x - b.x, -kCornerReach, kCornerReach) &&
         Within(a.y - b.y, -kCornerReach, kCornerReach);
}

bool Inside(PointD p, double left, double top, double right, double bottom) {
  return Within(p.x, left, right) && Within(p.y, top, bottom);
}

}  // namespace

PointD TurnPoint(PointD point, PointD centre, double degrees) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  const double dx = point.x - centre.x;
  const double dy = point.y - centre.y;
  // With y downwards a positive angle looks clockwise: (10, 0) turned by 90 about the origin
  // becomes (0, 10), below it.
  return PointD{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
}

HandleCode HitTestHandle(const RectD& rect, PointD point, double angle, bool rotationLocked) {
  const double left = rect.x;
  const double top = rect.y;
  const double right = rect.x + rect.width;
  const double bottom = rect.y + rect.height;
  const PointD centre{left + rect.width / 2, top + rect.height / 2};
  const auto turned = [&](double x, double y) { return TurnPoint({x, y}, centre, angle); };
  // Corners go first because the bands run the full length of the sides and would otherwise take
  // these points.
  if (Near(point, turned(left, top))) return HandleCode::kTopLeft;
  if (Near(point, turned(right, top))) return HandleCode::kTopRight;
  if (Near(point, turned(left, bottom))) return HandleCode::kBottomLeft;
  if (Near(point, turned(right, bottom))) return HandleCode::kBottomRight;
  // The bands and the body are tested with the point turned back into the item's frame.
  const PointD p = TurnPoint(point, centre, -angle);
  if (Inside(p, left, top - kEdgeHalf, right, top + kEdgeHalf)) return HandleCode::kTop;
  if (Inside(p, left, bottom - kEdgeHalf, right, bottom + kEdgeHalf)) return HandleCode::kBottom;
  if (Inside(p, left - kEdgeHalf, top, left + kEdgeHalf, bottom)) return HandleCode::kLeft;
  if (Inside(p, right - kEdgeHalf, top, right + kEdgeHalf, bottom)) return HandleCode::kRight;
  if (Inside(p, left - kBodyGrowth, top - kBodyGrowth, right + kBodyGrowth, bottom + kBodyGrowth)) {
    return HandleCode::kInside;
  }
  if (!rotationLocked && Near(point, turned(right + kKnobOffset, centre.y))) {
    return HandleCode::kRotate;
  }
  return HandleCode::kNone;
}

RectD ResizeDragRect(const RectD& start, HandleCode handle, PointD cursor, bool aspectLock) {
  if (!IsResizeHandle(handle)) return start;
  const double left = start.x;
  const double top = start.y;
  const double right = start.x + start.width;
  const double bottom = start.y + start.height;
  // The tests below use the enum's numbers, which run clockwise from the top left; renumbering
  // HandleCode would break them.
  const int code = static_cast<int>(handle);
  // The anchor is the corner or edge opposite the handle.
  const bool anchorRight = code == 1 || code == 7 || code == 8;
  const bool anchorBottom = code == 1 || code == 2 || code == 3;
  const double ax = anchorRight ? right : left;
  const double ay = anchorBottom ? bottom : top;
  const bool movesX = code != 2 && code != 6;
  const bool movesY = code != 4 && code != 8;
  double x = movesX ? cursor.x : (anchorRight ? left : right);
  double y = movesY ? cursor.y : (anchorBottom ? top : bottom);
  const double ratio = start.width != 0 ? start.height / start.width : 0;
  if (aspectLock && ratio > 0) {
    const double dx = x - ax;
    const double dy = y - ay;
    // A cursor straight above or below the anchor (dx = 0) is steered by y.
    if (dx == 0 || std::abs(dy) / std::abs(dx) > ratio) {
      // From 100 by 50 at the origin (ratio 0.5), handle 5 at (120, 80) gives 80 / 120 > 0.5, so y
      // leads and x becomes 80 / 0.5 = 160. The sign comes from the handle, not the cursor, which
      // keeps the derived coordinate on the handle's side of the anchor.
      x = ax + std::copysign(std::abs(dy) / ratio, anchorRight ? -1.0 : 1.0);
    } else {
      y = ay + std::copysign(std::abs(dx) * ratio, anchorBottom ? -1.0 : 1.0);
    }
  }
  // The moving corner does not pass the anchor.
  x = anchorRight ? std::min(x, ax) : std::max(x, ax);
  y = anchorBottom ? std::min(y, ay) : std::max(y, ay);
  const RectD moved{std::min(x, ax), std::min(y, ay), std::abs(x - ax), std::abs(y - ay)};
  if (moved.width < kSmallestDragSize || moved.height < kSmallestDragSize) return start;
  return moved;
}

}  // namespace vq

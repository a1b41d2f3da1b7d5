/*
 * Converts rectangles and points to and from 16-bit forms, and moves, centres, scales and compares
 * rectangles. Most functions change their first argument in place or fill an output. Centring
 * builds on RectCenter, and fitting a rectangle can end with centring it.
 */
#include "core/platform_rect.h"

#include <algorithm>

namespace vq {
namespace {
// Keeps the low 16 bits, so 70000 becomes 4464; the callers report such a loss through
// FitsShortEdge.
std::int16_t Cut(LONG value) { return static_cast<std::int16_t>(value); }
}  // namespace

bool RectToShortRect(const RECT& rect, ShortRect* out) {
  *out = {Cut(rect.top), Cut(rect.left), Cut(rect.bottom), Cut(rect.right)};
  return FitsShortEdge(rect.top) && FitsShortEdge(rect.left) && FitsShortEdge(rect.bottom) &&
         FitsShortEdge(rect.right);
}

bool ShortRectToRect(const ShortRect& rect, RECT* out) {
  *out = {rect.left, rect.top, rect.right, rect.bottom};
  return true;
}

bool PointToShortPoint(const POINT& point, ShortPoint* out) {
  *out = {Cut(point.y), Cut(point.x)};
  return FitsShortEdge(point.x) && FitsShortEdge(point.y);
}

// The right and bottom edges are exclusive, hence the - 1. The left and top tests come second, so
// in an empty rectangle the point ends on its left and top.
POINT* ClampPointToRect(POINT* point, const RECT& rect) {
  if (point->x >= rect.right) point->x = rect.right - 1;
  if (point->x < rect.left) point->x = rect.left;
  if (point->y >= rect.bottom) point->y = rect.bottom - 1;
  if (point->y < rect.top) point->y = rect.top;
  return point;
}

// On each axis the later test wins, which decides where an oversized rectangle ends;
// KeepRectInside runs the same tests in the opposite order.
void MoveRectInside(RECT* rect, const RECT& bounds) {
  if (rect->right > bounds.right) ::OffsetRect(rect, bounds.right - rect->right, 0);
  if (rect->left < bounds.left) ::OffsetRect(rect, bounds.left - rect->left, 0);
  if (rect->bottom > bounds.bottom) ::OffsetRect(rect, 0, bounds.bottom - rect->bottom);
  if (rect->top < bounds.top) ::OffsetRect(rect, 0, bounds.top - rect->top);
}

RECT* KeepRectInside(RECT* rect, const RECT& bounds) {
  if (rect->left < bounds.left) ::OffsetRect(rect, bounds.left - rect->left, 0);
  if (rect->right > bounds.right) ::OffsetRect(rect, bounds.right - rect->right, 0);
  if (rect->top < bounds.top) ::OffsetRect(rect, 0, bounds.top - rect->top);
  if (rect->bottom > bounds.bottom) ::OffsetRect(rect, 0, bounds.bottom - rect->bottom);
  return rect;
}

bool RectInsideRect(const RECT& a, const RECT& b) {
  return a.left >= b.left && a.top >= b.top && b.right >= a.right && b.bottom >= a.bottom;
}

void RectCenter(const RECT& rect, POINT* out) {
  // Adding half the width to the left edge avoids the sum left + right, which could overflow for
  // large coordinates.
  out->x = rect.left + (rect.right - rect.left) / 2;
  out->y = rect.top + (rect.bottom - rect.top) / 2;
}

void CenterRectOn(RECT* rect, const RECT& reference) {
  POINT from;
  POINT to;
  RectCenter(*rect, &from);
  RectCenter(reference, &to);
  ::OffsetRect(rect, to.x - from.x, to.y - from.y);
}

void ScaleRectToFit(RECT* rect, const RECT& bounds, bool centre) {
  const double width = RectWidth(*rect);
  const double height = RectHeight(*rect);
  // The smaller ratio lets both sides fit: 200 x 100 in 50 x 50 gives s = 0.25 and a result of 50
  // x 25.
  const double s = std::min(RectWidth(bounds) / width, RectHeight(bounds) / height);
  rect->right = rect->left + static_cast<std::int16_t>(static_cast<int>(width * s));
  rect->bottom = rect->top + static_cast<std::int16_t>(static_cast<int>(height * s));
  // Centring must follow the resizing, because it measures the new size.
  if (centre) CenterRectOn(rect, bounds);
}

bool SameOrientation(int left1, int top1, int right1, int bottom1, int left2, int top2, int right2,
                     int bottom2) {
  // Width over height, so a square gives 1 and matches either side: 1.5 and 1 agree, 1.5 and 0.5
  // do not.
  const double q1 = static_cast<double>(right1 - left1) / (bottom1 - top1);
  const double q2 = static_cast<double>(right2 - left2) / (bottom2 - top2);
  return (q1 >= 1 && q2 >= 1) || (q1 <= 1 && q2 <= 1);
}

}  // namespace vq

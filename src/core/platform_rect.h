#pragma once
// Operations on the platform's RECT and POINT, and conversions to the 16-bit forms.
#include <windows.h>

#include "core/short_rect.h"

namespace vq {

// False when an edge does not fit a signed 16-bit value; the cut copy is still made.
bool RectToShortRect(const RECT& rect, ShortRect* out);
bool ShortRectToRect(const ShortRect& rect, RECT* out);
bool PointToShortPoint(const POINT& point, ShortPoint* out);

[[nodiscard]] inline LONG RectWidth(const RECT& r) { return r.right - r.left; }
[[nodiscard]] inline LONG RectHeight(const RECT& r) { return r.bottom - r.top; }
POINT* ClampPointToRect(POINT* point, const RECT& rect);
// Moves without resizing; a rectangle larger than the bounds ends on their left and top.
void MoveRectInside(RECT* rect, const RECT& bounds);
// Moves without resizing; a rectangle larger than the bounds ends on their right and bottom.
RECT* KeepRectInside(RECT* rect, const RECT& bounds);
[[nodiscard]] bool RectInsideRect(const RECT& a, const RECT& b);
void RectCenter(const RECT& rect, POINT* out);
void CenterRectOn(RECT* rect, const RECT& reference);
void ScaleRectToFit(RECT* rect, const RECT& bounds, bool centre);
[[nodiscard]] inline bool PointsEqual(int x1, int y1, int x2, int y2) {
  return x1 == x2 && y1 == y2;
}
// Both landscape (or square) or both portrait (or square).
[[nodiscard]] bool SameOrientation(int left1, int top1, int right1, int bottom1, int left2,
                                   int top2, int right2, int bottom2);

}  // namespace vq

#pragma once
// The handles of an item on the page view and what dragging one does to the item's
// rectangle, in the view's pixels: hit tests and the resize rule of the tracking loop.
#include "core/short_rect.h"

namespace vq {

// What a pointer is over on an item.
enum class HandleCode : int {
  kNone = 0,
  kTopLeft = 1,
  kTop = 2,
  kTopRight = 3,
  kRight = 4,
  kBottomRight = 5,
  kBottom = 6,
  kBottomLeft = 7,
  kLeft = 8,
  kInside = 9,
  kRotate = 10,
  kCaption = 11,
};

// The smallest width and height a drag can give an item, in pixels.
inline constexpr double kSmallestDragSize = 10;

[[nodiscard]] constexpr bool IsResizeHandle(HandleCode code) {
  return code >= HandleCode::kTopLeft && code <= HandleCode::kLeft;
}

// The handle of `rect` (turned by `angle` degrees about its centre) under `point`: corners
// first, then the edge bands, the body grown by 2 pixels and, unless rotation is locked,
// the knob 20 pixels right of the right edge.
[[nodiscard]] HandleCode HitTestHandle(const RectD& rect, PointD point, double angle,
                                       bool rotationLocked);

// The rectangle while `handle` is dragged to `cursor` (un-turned): the opposite corner or
// edge stays, the moving one cannot pass it, the aspect lock keeps the starting proportion,
// and below the smallest size the starting rectangle comes back.
[[nodiscard]] RectD ResizeDragRect(const RectD& start, HandleCode handle, PointD cursor,
                                   bool aspectLock);

// `point` turned by `degrees` about `centre` (screen y grows downwards).
[[nodiscard]] PointD TurnPoint(PointD point, PointD centre, double degrees);

}  // namespace vq

#pragma once
// Rectangle rules for dragging frames and for hit tests near a point.
#include <cstdint>

#include "core/short_rect.h"

namespace vq {

// The resize handles of a frame's outline, numbered around from the top-left corner. None is
// a point on no handle; dragging with it moves the whole frame.
enum class FrameHandle : int {
  None = 0,
  TopLeft = 1,
  Top = 2,
  TopRight = 3,
  Right = 4,
  BottomRight = 5,
  Bottom = 6,
  BottomLeft = 7,
  Left = 8,
};

// Orders the edges, then keeps the edges that the handle moves within the limits and on
// their side of the opposite edge; other edges stay where they are.
void ClampDragRect(IntRect* rect, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom, FrameHandle handle);

// Whether (x, y) lies in the rectangle around (cx, cy) inflated by dx and dy, right and
// bottom edges excluded.
[[nodiscard]] bool PointNear(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                             std::int32_t dx, std::int32_t dy);

}  // namespace vq

#pragma once
// Rectangle rules for dragging frames and for hit tests near a point.
#include <cstdint>

namespace vq {

struct DragRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const DragRect&, const DragRect&) = default;
};

// The part of a frame being dragged.
enum class DragHandle : std::int16_t {
  Frame = 0,
  TopLeft = 1,
  Top = 2,
  TopRight = 3,
  Right = 4,
  BottomRight = 5,
  Bottom = 6,
  BottomLeft = 7,
  Left = 8
};

// Orders the edges, then keeps the edges that the handle moves within the limits and on
// their side of the opposite edge; other edges stay where they are.
void ClampDragRect(DragRect* rect, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom, DragHandle handle);

// Whether (x, y) lies in the rectangle around (cx, cy) inflated by dx and dy, right and
// bottom edges excluded.
[[nodiscard]] bool PointNear(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                             std::int32_t dx, std::int32_t dy);

}  // namespace vq

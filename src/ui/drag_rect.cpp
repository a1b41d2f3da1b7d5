#include "ui/drag_rect.h"

#include <algorithm>
#include <utility>

namespace vq {

void ClampDragRect(DragRect* r, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom, DragHandle handle) {
  if (r->left > r->right) std::swap(r->left, r->right);
  if (r->top > r->bottom) std::swap(r->top, r->bottom);
  const int h = static_cast<int>(handle);
  const bool movesLeft = h == 0 || h == 1 || h == 7 || h == 8;
  const bool movesRight = h == 0 || h == 3 || h == 4 || h == 5;
  const bool movesTop = h >= 0 && h <= 3;
  const bool movesBottom = h == 0 || (h >= 5 && h <= 7);
  if (movesLeft) {
    r->left = std::max(r->left, left);
    if (h != 0) r->left = std::min(r->left, right - 1);
  }
  if (movesRight) {
    r->right = std::min(r->right, right);
    if (h != 0) r->right = std::max(r->right, left);
  }
  if (movesTop) {
    r->top = std::max(r->top, top);
    if (h != 0) r->top = std::min(r->top, bottom - 1);
  }
  if (movesBottom) {
    r->bottom = std::min(r->bottom, bottom);
    if (h != 0) r->bottom = std::max(r->bottom, top);
  }
}

bool PointNear(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, std::int32_t dx,
               std::int32_t dy) {
  return x >= cx - dx && x < cx + dx && y >= cy - dy && y < cy + dy;
}

}  // namespace vq

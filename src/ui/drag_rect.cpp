/*
 * Keeps a dragged frame ordered and within limits, adjusting only the edges its handle moves, and
 * tests whether a point lies in a small box around another.
 */
#include "ui/drag_rect.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace vq {

void ClampDragRect(IntRect* r, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom, FrameHandle handle) {
  using enum FrameHandle;
  if (r->left > r->right) std::swap(r->left, r->right);
  if (r->top > r->bottom) std::swap(r->top, r->bottom);
  const auto movedBy = [handle](std::initializer_list<FrameHandle> handles) {
    return std::find(handles.begin(), handles.end(), handle) != handles.end();
  };
  // The whole frame is kept inside the limits; a handle keeps the edges it moves on their
  // side of the opposite edge as well.
  const bool whole = handle == None;
  if (movedBy({None, TopLeft, BottomLeft, Left})) {
    // Moving the whole frame cuts it at the limits and does not shift it back: with limits 0 to
    // 100, a frame from -10 to 30 becomes 0 to 30.
    r->left = std::max(r->left, left);
    // With the same limits, a left handle dragged to 130 puts the edge at 99.
    if (!whole) r->left = std::min(r->left, right - 1);
  }
  if (movedBy({None, TopRight, Right, BottomRight})) {
    r->right = std::min(r->right, right);
    if (!whole) r->right = std::max(r->right, left);
  }
  if (movedBy({None, TopLeft, Top, TopRight})) {
    r->top = std::max(r->top, top);
    if (!whole) r->top = std::min(r->top, bottom - 1);
  }
  if (movedBy({None, BottomRight, Bottom, BottomLeft})) {
    r->bottom = std::min(r->bottom, bottom);
    if (!whole) r->bottom = std::max(r->bottom, top);
  }
}

bool PointNear(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy, std::int32_t dx,
               std::int32_t dy) {
  // Half-open on both axes: cx 10 with dx 3 accepts 7 to 12, and a distance of 0 accepts nothing.
  return x >= cx - dx && x < cx + dx && y >= cy - dy && y < cy + dy;
}

}  // namespace vq

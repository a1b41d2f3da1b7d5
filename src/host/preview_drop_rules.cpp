/*
 * Computes the drop effect and the permitted drag offset from plain numbers, with no window or
 * state involved, so the same input gives the same answer.
 */
#include "host/preview_drop_rules.h"

#include <algorithm>

namespace vq {

namespace {

constexpr int kMinimumInside = 10;

[[nodiscard]] bool Inside(int value, int low, int high) { return value >= low && value <= high; }

}  // namespace

std::uint32_t PreviewDropEffect(std::uint32_t keyState, std::uint32_t allowed) {
  const bool control = (keyState & kKeyControl) != 0;
  const bool shift = (keyState & kKeyShift) != 0;
  if (control || shift) {
    const std::uint32_t asked = control && shift ? kEffectLink
                                : control        ? kEffectCopy
                                                 : kEffectMove;
    // A key's wish is never replaced by another effect: Ctrl with only a move allowed gives none.
    return asked != kEffectLink && (allowed & asked) ? asked : kEffectNone;
  }
  if (allowed & kEffectMove) return kEffectMove;
  if (allowed & kEffectCopy) return kEffectCopy;
  return kEffectNone;
}

DragOffset ClampDragOffset(const OutlineRect& o, const OutlineRect& r, DragOffset offset) {
  // With a client from 0 to 100 and a right edge at 80, dx is held between -70 and 20. An edge
  // that starts outside the client sets no limit, so the opposite edge alone may decide.
  if (Inside(o.right, r.left, r.right)) {
    offset.dx = std::min(offset.dx, r.right - o.right);
    offset.dx = std::max(offset.dx, r.left + kMinimumInside - o.right);
  }
  if (Inside(o.bottom, r.top, r.bottom)) {
    offset.dy = std::min(offset.dy, r.bottom - o.bottom);
    offset.dy = std::max(offset.dy, r.top + kMinimumInside - o.bottom);
  }
  if (Inside(o.left, r.left, r.right)) {
    offset.dx = std::max(offset.dx, r.left - o.left);
    offset.dx = std::min(offset.dx, r.right - kMinimumInside - o.left);
  }
  if (Inside(o.top, r.top, r.bottom)) {
    offset.dy = std::max(offset.dy, r.top - o.top);
    offset.dy = std::min(offset.dy, r.bottom - kMinimumInside - o.top);
  }
  return offset;
}

}  // namespace vq

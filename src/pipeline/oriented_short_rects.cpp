/*
 * Applies the 32-bit orientation mappings to 16-bit rectangles and points by widening them,
 * mapping them and narrowing the result again.
 */
#include "pipeline/oriented_short_rects.h"

#include <algorithm>
#include <cstdint>

namespace vq {
// Both extents are taken before an edge changes, and the sums are 32-bit so that the clamp sees
// the true value: left 32000 with height 1000 gives 33000, stored as 32767.
void SwapShortRectExtent(ShortRect* rect) {
  const std::int32_t width = rect->right - rect->left;
  const std::int32_t height = rect->bottom - rect->top;
  rect->right = ClampToInt16(rect->left + height);
  rect->bottom = ClampToInt16(rect->top + width);
}

void OrientShortRects(ShortRect* rect, const ShortRect& bounds,
                      const OrientationSwitches& switches) {
  *rect = ToShortRect(OrientRect(ToIntRect(*rect), ToIntRect(bounds), switches));
}

void UnorientShortRects(ShortRect* rect, const ShortRect& bounds,
                        const OrientationSwitches& switches) {
  *rect = ToShortRect(UnorientRect(ToIntRect(*rect), ToIntRect(bounds), switches));
}

void OrientShortPoint(ShortPoint* point, const ShortRect& bounds,
                      const OrientationSwitches& switches) {
  // The sums are made in int, so the far edge of a point at 32767 is 32768 and does not wrap.
  const IntRect one{point->h, point->v, point->h + 1, point->v + 1};
  const IntRect mapped = OrientRect(one, ToIntRect(bounds), switches);
  point->h = ClampToInt16(mapped.left);
  point->v = ClampToInt16(mapped.top);
}

void UnorientShortPoint(ShortPoint* point, const ShortRect& bounds,
                        const OrientationSwitches& switches) {
  const IntRect one{point->h, point->v, point->h + 1, point->v + 1};
  const IntRect mapped = UnorientRect(one, ToIntRect(bounds), switches);
  point->h = ClampToInt16(mapped.left);
  point->v = ClampToInt16(mapped.top);
}

}  // namespace vq

#include "pipeline/oriented_short_rects.h"

#include <algorithm>
#include <cstdint>

namespace vq {
namespace {

std::int16_t ToShortEdge(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

}  // namespace

IntRect ToIntRect(const ShortRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

ShortRect ToShortRect(const IntRect& rect) {
  return {ToShortEdge(rect.top), ToShortEdge(rect.left), ToShortEdge(rect.bottom),
          ToShortEdge(rect.right)};
}

void SwapShortRectExtent(ShortRect* rect) {
  const std::int32_t width = rect->right - rect->left;
  const std::int32_t height = rect->bottom - rect->top;
  rect->right = ToShortEdge(rect->left + height);
  rect->bottom = ToShortEdge(rect->top + width);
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
  const IntRect one{point->h, point->v, point->h + 1, point->v + 1};
  const IntRect mapped = OrientRect(one, ToIntRect(bounds), switches);
  point->h = ToShortEdge(mapped.left);
  point->v = ToShortEdge(mapped.top);
}

void UnorientShortPoint(ShortPoint* point, const ShortRect& bounds,
                        const OrientationSwitches& switches) {
  const IntRect one{point->h, point->v, point->h + 1, point->v + 1};
  const IntRect mapped = UnorientRect(one, ToIntRect(bounds), switches);
  point->h = ToShortEdge(mapped.left);
  point->v = ToShortEdge(mapped.top);
}

}  // namespace vq

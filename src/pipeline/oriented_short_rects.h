#pragma once
// The 16-bit forms of the orientation mappings: rectangles and points of the preview item
// in top, left, bottom, right (and v, h) order, mapped inside 16-bit bounds.
#include "core/short_rect.h"
#include "pipeline/orientation.h"

namespace vq {

// right = left + height, bottom = top + width.
void SwapShortRectExtent(ShortRect* rect);
// OrientRect / UnorientRect of the rectangle inside the bounds.
void OrientShortRects(ShortRect* rect, const ShortRect& bounds,
                      const OrientationSwitches& switches);
void UnorientShortRects(ShortRect* rect, const ShortRect& bounds,
                        const OrientationSwitches& switches);
// The point as the one-pixel rectangle at it, mapped; the point takes its left and top.
void OrientShortPoint(ShortPoint* point, const ShortRect& bounds,
                      const OrientationSwitches& switches);
void UnorientShortPoint(ShortPoint* point, const ShortRect& bounds,
                        const OrientationSwitches& switches);

}  // namespace vq

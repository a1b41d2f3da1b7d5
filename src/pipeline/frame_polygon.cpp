/*
 * Converts a four-cornered frame outline between scan units and preview pixels, and records a
 * tilted frame in its settings. QuadFromFrameOutline subtracts previewRect's top-left after
 * mapping, and StoreQuadAsFrameOutline adds it back before mapping. StoreFramePolygon straightens
 * the polygon, maps its bounds to scan units and hands them with the angle to
 * StoreTurnedFrameGeometry.
 */
#include "pipeline/frame_polygon.h"

#include <algorithm>
#include <cstdint>

namespace vq {
namespace {

// Clamps before narrowing: 40000 becomes 32767, where a bare cast would wrap to -25536.
std::int16_t ShortEdge(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

Polygon QuadFromFrameOutline(const double (&outline)[4][2], const PreviewSpace& space,
                             const ShortRect& previewRect, bool orient) {
  Polygon quad;
  for (const auto& corner : outline) {
    // A corner is mapped as a rectangle of no size, of which only the top-left is used.
    const ShortRect r = MapScanRectToPreview(space, RectD{corner[0], corner[1], 0.0, 0.0}, orient);
    quad.points.push_back({r.left - previewRect.left, r.top - previewRect.top});
  }
  return quad;
}

void StoreQuadAsFrameOutline(FrameSettings* frame, const Polygon& quad, const PreviewSpace& space,
                             const ShortRect& previewRect, bool orient) {
  if (frame == nullptr) return;
  // With fewer than four points the remaining stored corners keep their old values; points after
  // the fourth are ignored.
  for (std::size_t k = 0; k < 4 && k < quad.points.size(); ++k) {
    const IntPoint p = quad.points[k];
    const std::int16_t top = ShortEdge(p.y + previewRect.top);
    const std::int16_t left = ShortEdge(p.x + previewRect.left);
    const ShortRect pixel{top, left, ShortEdge(top + 1), ShortEdge(left + 1)};
    const RectD scan = MapPreviewRectToScan(space, pixel, orient);
    frame->it8Outline[k][0] = scan.x;
    frame->it8Outline[k][1] = scan.y;
  }
}

void StoreFramePolygon(FrameSettings* frame, const Polygon& quad, const PreviewSpace& space,
                       const ShortRect& previewRect, bool orient) {
  Polygon straight;
  float angle = 0.0f;
  // A polygon that can't be straightened leaves the frame untouched, since nothing is written
  // before this test.
  if (frame == nullptr || !StraightenQuadrilateral(quad, &straight, &angle)) return;
  const IntRect r = PolygonBoundsRect(
      straight, {previewRect.left, previewRect.top, previewRect.right, previewRect.bottom});
  const ShortRect pixels{ShortEdge(r.top), ShortEdge(r.left), ShortEdge(r.bottom),
                         ShortEdge(r.right)};
  const RectD s = MapPreviewRectToScan(space, pixels, orient);
  StoreTurnedFrameGeometry(frame, {s.x, s.y, s.width, s.height}, angle);
}

void StoreTurnedFrameGeometry(FrameSettings* frame, const FrameArea& rect, float angle) {
  frame->unrotatedRect[0] = rect.x;
  frame->unrotatedRect[1] = rect.y;
  frame->unrotatedRect[2] = rect.width;
  frame->unrotatedRect[3] = rect.height;
  frame->rotationAngle = angle;
  // At exactly zero the rectangle is its own bounds and is stored unchanged, with no rotation
  // arithmetic.
  const FrameArea area = angle == 0.0f ? rect : RotatedRectBounds(rect, angle);
  frame->areaLeft = area.x;
  frame->areaTop = area.y;
  frame->areaWidth = area.width;
  frame->areaHeight = area.height;
  frame->areaCopy[0] = area.x;
  frame->areaCopy[1] = area.y;
  frame->areaCopy[2] = area.width;
  frame->areaCopy[3] = area.height;
}

}  // namespace vq

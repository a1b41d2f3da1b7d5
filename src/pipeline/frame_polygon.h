#pragma once
// A frame's tilted outline on the preview as a quadrilateral, and back: the corners stored
// in the frame, and a found or edited tilted frame recorded as its straight rectangle, angle
// and bounding area. Preview coordinates are pixels relative to the preview rectangle's
// top-left; `orient` is handed to the preview mapping as it is.
#include "core/short_rect.h"
#include "pipeline/frame_geometry.h"
#include "pipeline/preview_coordinates.h"
#include "retouch/polygon.h"
#include "ui/frame_settings.h"

namespace vq {

// The unrotated rectangle (scan units) with its angle; the turned rectangle's bounds become
// the area and the area's copy.
void StoreTurnedFrameGeometry(FrameSettings* frame, const FrameArea& unrotated, float angle);

// The four stored outline corners (scan units) as preview pixels.
[[nodiscard]] Polygon QuadFromFrameOutline(const double (&outline)[4][2], const PreviewSpace& space,
                                           const ShortRect& previewRect, bool orient);
// Each corner's one-pixel preview rectangle mapped to scan units; its top-left becomes the
// stored corner. Nothing without a frame.
void StoreQuadAsFrameOutline(FrameSettings* frame, const Polygon& quad, const PreviewSpace& space,
                             const ShortRect& previewRect, bool orient);
// The straightened quadrilateral's bounds become the frame's unrotated rectangle, its angle
// the frame's rotation, and the turned rectangle's bounds the area and its copy. Nothing
// without a frame or unless the polygon has 4 corners.
void StoreFramePolygon(FrameSettings* frame, const Polygon& quad, const PreviewSpace& space,
                       const ShortRect& previewRect, bool orient);

}  // namespace vq

#pragma once
// The frame detector: finds slides, prints and film pictures in a scanned image and returns each
// as a quadrilateral in image pixels, from straight edges (edge mode) or from brightness
// profiles (area mode).
#include <span>
#include <vector>

#include "retouch/frame_search.h"
#include "retouch/polygon.h"

namespace vq {

class FrameDetector {
 public:
  // Appends the frames found in the image's area to the results, corners in image
  // coordinates. areaMode false searches edges.
  void LocateFrames(const FrameImage& image, std::vector<FrameQuad>* results,
                    const FrameSearchOptions& options, bool areaMode,
                    const ProgressCallback& progress) const;
};

// Searches each area of the image (pixel rectangles cut to the image, right and bottom
// exclusive; empty ones skipped) and returns the outlines found, in image pixels, area by
// area. Stops when the progress asks to.
[[nodiscard]] std::vector<Polygon> LocateFramesInAreas(const FrameImage& image,
                                                       std::span<const IntRect> areas,
                                                       const FrameSearchOptions& options,
                                                       bool areaMode,
                                                       const ProgressCallback& progress);

// The closed outline A, B, C, D of a found frame.
[[nodiscard]] Polygon PolygonOfQuad(const FrameQuad& quad);

}  // namespace vq

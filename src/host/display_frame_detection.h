#pragma once
// The frame detector run on the preview's display image, for the main window's frame
// proposal and the frame finding on the prescan.
#include <span>
#include <vector>

#include "retouch/frame_detector.h"
#include "retouch/polygon.h"
#include "ui/packed_dib.h"

namespace vq {

// Outlines of the frames found in a top-down 32-bit display image that shows `shownWidth`
// inches of the source across, in its pixels: each area (display pixels, cut to the image)
// searched in turn, or the whole image when none is given. Nothing when the image cannot be
// read this way or the progress stopped the search before anything was found.
[[nodiscard]] std::vector<Polygon> DetectFramesOnDisplay(const PackedDib& display,
                                                         double shownWidth,
                                                         const FrameSearchOptions& options,
                                                         std::span<const IntRect> areas,
                                                         const ProgressCallback& progress);

}  // namespace vq

#pragma once
// Where a frame lies on the preview image as it was built: the counting rectangle of its
// area and, inside it, its turned outline, both shrunk by the measuring inset. The tone
// measurements count these pixels.
#include "ui/frame_settings.h"
#include "pipeline/preview_coordinates.h"
#include "tone/measured_region.h"

namespace vq {

// `imageWidth` x `imageHeight` is the preview image; the result lies inside it. A frame
// without its own unturned rectangle is measured by its area.
[[nodiscard]] MeasuredRegion FrameRegionOnPreview(const PreviewView& view,
                                                  const FrameSettings& frame, int imageWidth,
                                                  int imageHeight, int insetPercent);

}  // namespace vq

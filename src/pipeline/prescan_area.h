#pragma once
// The area of the source a prescan shows (the whole source, or a box with a margin around
// the current frame), the resolution step and scale that fill the preview's pixels with it,
// and the pixel offsets at which the run starts reading. Also the preview's scale, and
// whether a small area is better measured on the high-resolution prescan.
#include <cstdint>

#include "core/short_rect.h"
#include "ui/frame_settings.h"
#include "pipeline/resolution_steps.h"

namespace vq {

struct PrescanAreaDevice {
  PointD sourceSize{0, 0};  // the whole source in inches
  const ResolutionSteps* steps = nullptr;
  std::int32_t minScalePercent = 10;
  std::int32_t maxScalePercent = 1000;
  std::int32_t scaleStepPercent = 0;  // not 0: only whole scales are used
};

// The zoomed preview's box; with `takeOver` the next computed area becomes the box.
struct ZoomBox {
  RectD box{0, 0, 0, 0};
  bool takeOver = false;
};

enum class ZoomMargins { None, Wide, Offset, Widest };

// Sets the area, resolution step, scales and offsets of `prescan` for its pixel size
// (outputWidth, outputHeight). A zoom box taken over is cleared of its flag.
void ComputePrescanArea(FrameSettings* prescan, RectD area, ZoomMargins margins,
                        const PrescanAreaDevice& device, ZoomBox* zoom);

// Small areas (fewer than 10,000 preview pixels) read the high-resolution image while it is
// in memory and the preview is not zoomed.
[[nodiscard]] bool UseZoomImageForArea(bool zoomImageHeld, bool previewZoomed,
                                       std::int32_t areaWidth, std::int32_t areaHeight);

}  // namespace vq

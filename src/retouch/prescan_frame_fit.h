#pragma once
// The frame finding on a prescan: what the detector is asked for, the prescan image's
// resolution, and fitting the found outline into the prescanned area by shrinking it.
#include <cstdint>
#include <functional>

#include "retouch/frame_detector.h"
#include "retouch/polygon.h"

namespace vq {

// One 35 x 23 mm frame within 1 mm, from straight edges only.
[[nodiscard]] FrameSearchOptions PrescanFrameSearchOptions();

// Dots per inch of a prescan image `imageWidth` pixels wide that shows `previewedWidth`
// inches of a source read at the prescan resolution against the source's own (either 0:
// unknown); 0 when it cannot be told.
[[nodiscard]] std::uint16_t PrescanImageResolution(std::int32_t imageWidth, double previewedWidth,
                                                   double prescanResolution,
                                                   std::int32_t sourceResolution);

// Records the found outline shrunk toward its centroid by `inset` percent, then by one percent
// more each time while `storeFits` says that the recorded frame leaves the prescanned area,
// up to 25. False when no attempt fitted.
[[nodiscard]] bool FitFoundFrame(const Polygon& found, std::int32_t inset,
                                 const std::function<bool(const Polygon&)>& storeFits);

}  // namespace vq

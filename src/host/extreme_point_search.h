#pragma once
// The search for the darkest or brightest point of a frame on the preview's display image:
// the frame's area, less the options' inset, and within it only what the turned frame
// covers. Every pixel of the extreme sum is painted, so the user sees all of them.
#include <cstdint>
#include <optional>

#include "core/short_rect.h"
#include "ui/frame_settings.h"
#include "ui/dib_layout.h"
#include "ui/extreme_pixels.h"

namespace vq {

inline constexpr int kLargestFrameInsetPercent = 80;

// Where to search, in unoriented preview pixels.
struct ExtremePointArea {
  ShortRect area{};            // the bounding box of the turned frame
  ShortRect unrotated{};       // the frame's own rectangle, centred on the area
  double rotationAngle = 0.0;  // radians, as the frame stores it
  int insetPercent = 0;        // of the options: p/2 percent comes off each side
};

// The inset the search uses: a stored value above 80 counts as 80, a negative one as 0.
[[nodiscard]] int EffectiveFrameInset(int stored);

struct ExtremePoint {
  int sum = 0;       // R + G + B of the point
  DibPoint point{};  // the last pixel of that sum in row order
};

// Finds the smallest (or with `brightest` the largest) sum in the searched pixels and paints
// every pixel of that sum (white below 382, black otherwise). Nothing when no pixel was
// visited or the bitmap is neither 24 nor 32 bits deep.
[[nodiscard]] std::optional<ExtremePoint> MarkExtremePoint(const DibView& view,
                                                           const ExtremePointArea& where,
                                                           bool brightest);

// The same point without painting: the view is left as it is.
[[nodiscard]] std::optional<ExtremePoint> FindExtremePoint(const DibView& view,
                                                           const ExtremePointArea& where,
                                                           bool brightest);

// What the resolution field shows while the key is held, in the unit of `unitsPerInch` (1 or
// 2.54): the device step the frame is taken at for the darkest point, the effective scan
// resolution (output resolution times the horizontal scale) for the brightest; rounded.
[[nodiscard]] long HeldKeyResolution(const FrameSettings& frame, bool brightest,
                                     double unitsPerInch, double frameResolutionStep);

}  // namespace vq

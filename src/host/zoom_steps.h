#pragma once
// The fixed zoom steps of the preview, the zoom menu built from them, and the zoom box
// fitted to the preview's shape.
#include <array>
#include <cstdint>
#include <vector>

#include "core/short_rect.h"

namespace vq {

inline constexpr std::array<std::int32_t, 13> kZoomStepsPercent = {1,  3,   6,   12,  25,  33,  50,
                                                                   66, 100, 200, 400, 800, 1000};
// The smallest zoom percent before the unzoomed view has been measured.
inline constexpr std::int32_t kZoomPercentUnknown = 22222;

// The preview scale as a percentage, rounded.
[[nodiscard]] std::int32_t ZoomPercentOfScale(double scale);

// The next step above the current percent as a scale, or 0 when it would pass the
// device's largest zoom (or there is none).
[[nodiscard]] double NextZoomInStep(std::int32_t percent, std::int32_t largestPercent);
// The next step below, or 0 when there is none above the unzoomed view's percent.
[[nodiscard]] double NextZoomOutStep(std::int32_t percent, std::int32_t smallestPercent);

struct ZoomMenuEntry {
  std::int16_t id = 0;
  std::int32_t percent = 0;  // 0 for "Full"
};
struct ZoomMenuModel {
  std::vector<ZoomMenuEntry> entries;  // "Full" first
  std::int16_t chosenId = 1;
  std::int32_t smallestPercent = 0;  // the unzoomed view's percent after the build
};
inline constexpr std::int16_t kZoomMenuFullId = 1;

// The entries for the current percent: "Full", the steps above the unzoomed percent up to
// the largest, with the current percent inserted in its place when it is no step. An
// unknown smallest percent becomes the current one.
[[nodiscard]] ZoomMenuModel BuildZoomMenuModel(std::int32_t current, std::int32_t smallest,
                                               std::int32_t largest);

// The smallest rectangle of the preview's shape (height per width) that holds `rect`, centred
// on it and moved inside the source's extent (cut to it where it is larger). Scan units.
[[nodiscard]] RectD FitRectToShape(const RectD& rect, double heightPerWidth, PointD extent);

}  // namespace vq

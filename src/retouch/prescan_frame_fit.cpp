/*
 * Sets up the frame search on a prescan, works out the image's resolution and shrinks a found
 * outline until the caller accepts it.
 */
#include "retouch/prescan_frame_fit.h"

#include <algorithm>
#include <limits>

namespace vq {

namespace {

constexpr std::int32_t kLargestInset = 25;

}  // namespace

FrameSearchOptions PrescanFrameSearchOptions() {
  FrameSearchOptions options;
  options.sizes = {{35, 23}};
  options.toleranceMm = 1;
  options.straightEdgesOnly = true;
  return options;
}

std::uint16_t PrescanImageResolution(std::int32_t imageWidth, double previewedWidth,
                                     double prescanResolution, std::int32_t sourceResolution) {
  float centimetres = static_cast<float>(previewedWidth * 2.54);
  if (prescanResolution != 0 && sourceResolution != 0 && prescanResolution != sourceResolution) {
    // Reading at 300 against 600 doubles the length: 8 inches count as 16, so 1600 pixels give 100
    // dpi.
    centimetres /= static_cast<float>(prescanResolution / sourceResolution);
  }
  // The negated test also catches NaN.
  if (!(centimetres > 0) || imageWidth <= 0) return 0;
  const double dpi = imageWidth / (centimetres / 2.54);
  return static_cast<std::uint16_t>(
      std::min<double>(dpi, std::numeric_limits<std::uint16_t>::max()));
}

bool FitFoundFrame(const Polygon& found, std::int32_t inset,
                   const std::function<bool(const Polygon&)>& storeFits) {
  for (std::int32_t k = inset;; ++k) {
    Polygon attempt = found;
    // Starts from `found` each time, so shrinking does not accumulate; 25 moves points halfway to
    // the centroid.
    if (k != 0) ShrinkPolygonTowardCentroid(&attempt, k / 100.0);
    if (storeFits(attempt)) return true;
    if (k >= kLargestInset) return false;
  }
}

}  // namespace vq

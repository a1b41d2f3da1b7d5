#pragma once
// The automatic software parameters: the defect size follows the effective resolution, and
// the detection is set so that its threshold comes to the 95 % quantile of the local contrast
// of an uncorrected detail of the image.
#include <array>
#include <cstddef>
#include <cstdint>

#include "dust/detail_pixels.h"

namespace vq {

using ContrastHistogram = std::array<std::uint32_t, 256>;

// The frame's horizontal scale (percent) times its input resolution, as pixels per inch.
[[nodiscard]] std::uint16_t EffectiveResolution(float scalePercent, std::int16_t inputResolution);
// The defect size of a resolution: 1 up to 600 ppi, 12 above 4400.
[[nodiscard]] int DefectSizeForResolution(std::uint16_t resolution);

// Counts the width - 2s horizontal pairs of one row, s columns apart, by the largest of
// their three channel differences.
void CountPairDifferences(const DetailPixels& pixels, int row, int defectSize,
                          ContrastHistogram* histogram);

// The first level at which the running share of the counts exceeds `fraction`; false for an
// empty histogram.
[[nodiscard]] bool HistogramQuantile(const ContrastHistogram& histogram, float fraction,
                                     int* level);

struct DustEstimate {
  int defectSize = 1;
  int detection = 25;
  int intensityWeight = 0;  // the dialog's intensity is weight * 100 / 256
};

// The estimate for a detail; false when there are no pixels or the detail is too small for
// a single pair (the parameters are then left as they were).
[[nodiscard]] bool EstimateDustParameters(const DetailPixels& pixels, std::uint16_t resolution,
                                          DustEstimate* estimate);

}  // namespace vq

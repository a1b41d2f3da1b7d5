/*
 * Derives the software parameters from a detail's pixels and its resolution. The resolution picks
 * the defect size, which is also the distance between compared pixels; the rows' differences then
 * collect in one histogram, whose 95 % level goes through a logarithmic curve to become the
 * detection. The estimate is written after the last check that can fail, so a false return leaves
 * it untouched.
 */
#include "dust/dust_estimate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace vq {

std::uint16_t EffectiveResolution(float scalePercent, std::int16_t inputResolution) {
  const double ppi = static_cast<double>(scalePercent) * inputResolution / 100.0;
  // Written as a negation so that a NaN also gives 0; the cap below keeps the cast within 16 bits.
  if (!(ppi > 0.0)) return 0;
  return static_cast<std::uint16_t>(std::min(ppi, 65535.0));
}

int DefectSizeForResolution(std::uint16_t resolution) {
  if (resolution <= 600) return 1;
  if (resolution <= 900) return 2;
  constexpr std::array<int, 9> kUpperBounds = {1200, 1600, 2000, 2400, 2800,
                                               3200, 3600, 4000, 4400};
  // Bounds are inclusive and sizes start at 3: 2400 is index 3 and gives 6, 2401 gives 7.
  for (std::size_t i = 0; i < kUpperBounds.size(); ++i) {
    if (resolution <= kUpperBounds[i]) return static_cast<int>(i) + 3;
  }
  return 12;
}

void CountPairDifferences(const DetailPixels& d, int row, int defectSize,
                          ContrastHistogram* histogram) {
  const int s = defectSize;
  const std::uint8_t* line = d.red + static_cast<std::ptrdiff_t>(row) * d.lineStride;
  for (int i = 0; i < d.width - 2 * s; ++i) {
    // With s = 3 the first pair is columns 2 and 5, and the last right column is width - 2, so no
    // pair leaves the row.
    const std::uint8_t* left = line + static_cast<std::ptrdiff_t>(s - s / 2 + i) * d.pixelStep;
    const std::uint8_t* right = left + static_cast<std::ptrdiff_t>(s) * d.pixelStep;
    int largest = 0;
    for (int p = 0; p < 3; ++p) {
      largest = std::max(largest, std::abs(left[p * d.planeStep] - right[p * d.planeStep]));
    }
    ++(*histogram)[static_cast<std::size_t>(largest)];
  }
}

bool HistogramQuantile(const ContrastHistogram& histogram, float fraction, int* level) {
  float total = 0.0f;
  for (std::uint32_t count : histogram) total += static_cast<float>(count);
  if (total <= 0.0f) return false;
  float running = 0.0f;
  for (std::size_t i = 0; i < histogram.size(); ++i) {
    running += static_cast<float>(histogram[i]);
    // Strictly greater: if 95 of 100 counts lie at level 10 and 5 at level 40, a fraction of 0.95
    // yields 40.
    if (running / total > fraction) {
      *level = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool EstimateDustParameters(const DetailPixels& pixels, std::uint16_t resolution,
                            DustEstimate* estimate) {
  if (pixels.red == nullptr || pixels.width <= 0 || pixels.height <= 0) return false;
  const int s = DefectSizeForResolution(resolution);
  // Past this test at least one row and one pair exist, so the histogram cannot be empty.
  if (2 * s >= pixels.height || 2 * s >= pixels.width) return false;
  ContrastHistogram histogram{};
  for (int row = s + 1; row <= pixels.height - s && row < pixels.height; ++row) {
    CountPairDifferences(pixels, row, s, &histogram);
  }
  int level = 0;
  if (!HistogramQuantile(histogram, 0.95f, &level)) return false;
  // The clamp keeps the logarithm's argument between 1 and e^5, so detection falls from 100 at v =
  // 0.01 towards 0 at v = 0.8, where it is raised to 1. Level 51 gives v = 0.2, detection 28 and
  // weight 200.
  const double v = std::clamp(level / 255.0, 0.01, 0.8);
  int detection = static_cast<int>(
      (1.0 - 0.2 * std::log(1.0 - (v - 0.01) * (1.0 - std::exp(5.0)) / 0.79)) * 100.0);
  if (detection <= 0) detection = 1;
  estimate->defectSize = s;
  estimate->detection = detection;
  estimate->intensityWeight = (128 - detection) * 2;
  return true;
}

}  // namespace vq

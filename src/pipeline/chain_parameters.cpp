/*
 * Picks a whole-number divisor for an exposure and applies it to the exposure's samples, marking
 * clipped ones on the way.
 */
#include "pipeline/chain_parameters.h"

#include <cmath>

namespace vq {

std::int32_t ExposureFactor(const ChainParameters& parameters, int index) {
  const std::size_t at = parameters.useIndexedFactor != 0 ? static_cast<std::size_t>(index) : 3u;
  if (index < 0 || at >= parameters.exposureFactors.size()) {
    return 1;
  }
  const double f = parameters.exposureFactors[at];
  // The fraction is dropped, so 2.9 divides by 2; infinite, NaN or too large factors count as 1.
  return std::isfinite(f) && f >= 1.0 && f < 65536.0 ? static_cast<std::int32_t>(f) : 1;
}

void ScaleExposureLines(const ChainParameters& parameters, int index,
                        std::span<std::uint16_t> samples) {
  const std::int32_t factor = ExposureFactor(parameters, index);
  const bool masked = parameters.clipMask.size() >= samples.size();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (masked) {
      // The test must come before the division: 63000 with factor 2 is marked at the default
      // threshold, though it is stored as 31500.
      parameters.clipMask[i] = samples[i] > parameters.clipThreshold ? 255 : 0;
    }
    samples[i] = static_cast<std::uint16_t>(samples[i] / factor);
  }
}

}  // namespace vq

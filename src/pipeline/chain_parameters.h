#pragma once
// The parameters that the multiple-exposure run shares with the band step, and the scaling
// of one exposure's lines by its factor with the mask of clipped samples. The run that
// reads the exposures owns its parameters and hands them to each processing run it makes.
#include <cstdint>
#include <span>
#include <vector>

namespace vq {

inline constexpr std::int32_t kDefaultClipThreshold = 62000;

struct ChainParameters {
  std::vector<double> exposureFactors{1, 2, 3, 4};
  std::vector<double> secondFactors;
  std::uint8_t useIndexedFactor = 1;
  std::int32_t clipThreshold = kDefaultClipThreshold;
  std::span<std::uint8_t> clipMask;  // owned by the multiple-exposure run
  std::int32_t reserved = 0;
  std::vector<double> exposureSets[5]{
      {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}};
  std::vector<double> exposureStops{0, 1, 1.58, 2};
  std::vector<double> exposureTimes{0, 10, 16, 20};
  std::vector<double> blendSets[4]{{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}};
  std::vector<double> weightSets[2]{{1, 2, 3, 5}, {1, 2, 3, 5}};
};

// The integer factor of exposure `index`: the indexed factor, or the fourth one; a factor
// below 1 (or a missing one) counts as 1, so that samples are never divided by zero.
[[nodiscard]] std::int32_t ExposureFactor(const ChainParameters& parameters, int index);

// Marks samples above the clip threshold in the mask (255, else 0) and divides every sample
// of the lines by the exposure's factor. The mask takes one byte per sample when it is
// large enough; otherwise it is left alone.
void ScaleExposureLines(const ChainParameters& parameters, int index,
                        std::span<std::uint16_t> samples);

}  // namespace vq

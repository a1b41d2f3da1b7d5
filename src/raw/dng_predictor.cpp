/*
 * Restores one row at a time in place, by a masked running sum for integers, and by a running byte
 * sum followed by regrouping for floating-point samples.
 */
#include "raw/dng_predictor.h"

#include <vector>

namespace vq {

std::uint32_t PredictorDistance(DngPredictor predictor) {
  switch (predictor) {
    case DngPredictor::None:
      return 0;
    case DngPredictor::Horizontal:
    case DngPredictor::FloatingPoint:
      return 1;
    case DngPredictor::HorizontalX2:
    case DngPredictor::FloatingPointX2:
      return 2;
    case DngPredictor::HorizontalX4:
    case DngPredictor::FloatingPointX4:
      return 4;
  }
  // Reached only by a value outside the enumerators, which counts as no differencing.
  return 0;
}

bool IsFloatingPointPredictor(DngPredictor predictor) {
  return predictor == DngPredictor::FloatingPoint || predictor == DngPredictor::FloatingPointX2 ||
         predictor == DngPredictor::FloatingPointX4;
}

void UndoHorizontalDifference(std::span<std::uint16_t> row, std::uint32_t stride,
                              std::uint32_t bits) {
  const std::uint32_t mask = (1u << bits) - 1u;
  // Runs upwards because each sample needs its already restored neighbour; the first `stride`
  // samples are stored whole. At 12 bits, 4000 + 200 wraps to 104.
  for (std::size_t i = stride; i < row.size(); ++i) {
    row[i] = static_cast<std::uint16_t>((row[i] + row[i - stride]) & mask);
  }
}

void UndoFloatingPointDifference(std::span<std::uint8_t> row, std::uint32_t bytesPerSample,
                                 std::uint32_t stride) {
  // The differences run through the whole row of byte groups, one group after another.
  for (std::size_t i = stride; i < row.size(); ++i)
    row[i] = static_cast<std::uint8_t>(row[i] + row[i - stride]);
  const std::size_t samples = row.size() / bytesPerSample;
  // A copy is needed, as regrouping in place would overwrite bytes still to be read. With 2
  // samples of 4 bytes, sample 1 gathers bytes 1, 3, 5 and 7.
  const std::vector<std::uint8_t> groups(row.begin(), row.end());
  for (std::size_t s = 0; s < samples; ++s) {
    for (std::uint32_t b = 0; b < bytesPerSample; ++b)
      row[s * bytesPerSample + b] = groups[b * samples + s];
  }
}

}  // namespace vq

#pragma once
// Undoing the horizontal differencing that deflated raw rows were stored with: on sample
// values for integer data, on the bytes of the samples for floating-point data (whose
// bytes the encoder also regrouped, most significant first, so that they compress well).
#include <cstdint>
#include <span>

#include "raw/dng_tags.h"

namespace vq {

// The distance in pixels between a sample and the one it was differenced against; 0 for
// no differencing.
[[nodiscard]] std::uint32_t PredictorDistance(DngPredictor predictor);
[[nodiscard]] bool IsFloatingPointPredictor(DngPredictor predictor);

// Adds back the differences of one row of integer samples of `bits` bits (wrapping at
// that width), each sample against the one `stride` samples before it.
void UndoHorizontalDifference(std::span<std::uint16_t> row, std::uint32_t stride,
                              std::uint32_t bits);

// Undoes the floating-point predictor on one row of `bytesPerSample`-byte samples, `stride`
// bytes apart within each byte group; the row comes back as whole big-endian samples.
void UndoFloatingPointDifference(std::span<std::uint8_t> row, std::uint32_t bytesPerSample,
                                 std::uint32_t stride);

}  // namespace vq

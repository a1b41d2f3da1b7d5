#pragma once
// The separable convolution of a padded tile with a symmetric kernel: along the rows into a
// scratch tile of the same geometry, then down the columns back into the tile. Sums are
// single precision and truncated toward zero into the sample range; the plain and the SSE
// twin give the same samples.
#include <cstdint>

#include "filters/low_pass_fir.h"
#include "filters/padded_tile.h"
#include "filters/simd_path.h"

namespace vq {

// Filters rows firstRow..firstRow+rowCount-1 (rowCount 0: the tile's height) and as many
// border rows as the kernel leaves; false when the kernel is wider than the border or the
// scratch tile does not match.
template <typename T>
bool SeparableLowPass(PaddedTile<T>& tile, PaddedTile<T>& scratch, std::int32_t firstRow,
                      std::int32_t rowCount, const LowPassFir& fir, SimdPath path);

// Dot products of float taps with float samples `stride` apart, one output or four adjacent
// ones; shared by the descreeners' passes.
[[nodiscard]] float TapSum(const float* taps, std::int32_t count, const float* samples,
                           std::int64_t stride);
void TapSum4(const float* taps, std::int32_t count, const float* samples, std::int64_t stride,
             SimdPath path, float* out);

// A float sum as a sample: clamped to the sample range, truncated toward zero.
template <typename T>
[[nodiscard]] inline T SampleFromFloat(float value) {
  constexpr float kMax = sizeof(T) == 1 ? 255.0f : 65535.0f;
  return static_cast<T>(value < 0.0f ? 0.0f : value > kMax ? kMax : value);
}

}  // namespace vq

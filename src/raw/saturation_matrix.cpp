/*
 * Blends the identity with an equal mix of the three channels.
 */
#include "raw/saturation_matrix.h"

#include <algorithm>

namespace vq {

bool MakeSaturationMatrix(double* matrix, std::int8_t value) {
  if (matrix == nullptr) {
    return false;
  }
  constexpr int kLimit = 50;
  const double s = (std::clamp<int>(value, -kLimit, kLimit) + kLimit) / static_cast<double>(kLimit);
  // Each row sums to 1, so greys stay put: value 50 gives 5/3 and twice -1/3.
  const double off = (1.0 - s) / 3.0;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      matrix[row * 3 + column] = row == column ? s + off : off;
    }
  }
  return true;
}

}  // namespace vq

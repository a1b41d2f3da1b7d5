#pragma once
// The saturation matrix of a value -50..50: factor s = (v + 50) / 50, so 0 keeps the
// colours, -50 gives grey and 50 doubles the distance from grey.
#include <cstdint>

namespace vq {

// Fills nine doubles, row-major; values outside -50..50 count as the nearest end. False for a
// null matrix.
[[nodiscard]] bool MakeSaturationMatrix(double* matrix, std::int8_t value);

}  // namespace vq

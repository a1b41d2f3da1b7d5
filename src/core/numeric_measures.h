#pragma once
// Two small measures of numbers and vectors.
#include <cstdint>
#include <span>

namespace vq {

// The floor of the base-2 logarithm of x's integer part: 8 and 9.9 give 3, and anything
// below 2 (NaN too) gives 0. Integer parts beyond 32 bits count as the largest 32-bit value.
[[nodiscard]] std::int16_t IntLog2(double x);

// The Euclidean distance over the shorter of the two vectors.
[[nodiscard]] double VectorDistance(std::span<const double> a, std::span<const double> b);

}  // namespace vq

#include "core/numeric_measures.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vq {

std::int16_t IntLog2(double x) {
  if (!(x >= 1.0)) {
    return 0;
  }
  const std::uint32_t whole = x >= 4294967296.0 ? UINT32_MAX : static_cast<std::uint32_t>(x);
  return static_cast<std::int16_t>(std::bit_width(whole) - 1);
}

double VectorDistance(std::span<const double> a, std::span<const double> b) {
  const std::size_t count = std::min(a.size(), b.size());
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double d = a[i] - b[i];
    sum += d * d;
  }
  return std::sqrt(sum);
}

}  // namespace vq

#include "core/fixed_point.h"

namespace vq {

std::int32_t FixedRatio(std::int32_t a, std::int32_t b) {
  if (b == 0) {
    return INT32_MIN;  // what the conversion makes of the infinite or undefined quotient
  }
  return AddHalfAndTruncate(static_cast<double>(a) / static_cast<double>(b) * kFixedOne);
}

std::int32_t FixedRatio16(std::int16_t a, std::int16_t b) { return FixedRatio(a, b); }

std::int32_t FixedMulInt(std::int32_t a, std::int32_t b) {
  return AddHalfAndTruncate(static_cast<double>(b) * static_cast<double>(a) / kFixedOne);
}

}  // namespace vq

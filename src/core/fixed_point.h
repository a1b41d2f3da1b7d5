#pragma once
// 16.16 fixed point (a signed 32-bit v standing for v / 65536) and the system's one rule for
// turning doubles into integers: add 0.5, then truncate toward zero, for negatives too
// (-1.2 becomes 0, -1.5 becomes -1). Resolutions and scales travel in the fixed form.
#include <cstdint>

namespace vq {

// The processor's truncating conversion: toward zero, and INT32_MIN for NaN or a value
// outside the 32-bit range (never undefined behaviour).
[[nodiscard]] constexpr std::int32_t TruncateToInt32(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) {
    return INT32_MIN;
  }
  return static_cast<std::int32_t>(x);
}

// x + 0.5 truncated toward zero.
[[nodiscard]] constexpr std::int32_t AddHalfAndTruncate(double x) {
  return TruncateToInt32(x + 0.5);
}

inline constexpr double kFixedOne = 65536.0;

// a / b as 16.16, rounded.
[[nodiscard]] std::int32_t FixedRatio(std::int32_t a, std::int32_t b);
[[nodiscard]] std::int32_t FixedRatio16(std::int16_t a, std::int16_t b);
// The 16.16 value a times the integer b, rounded to an integer.
[[nodiscard]] std::int32_t FixedMulInt(std::int32_t a, std::int32_t b);

[[nodiscard]] constexpr double FixedToDouble(std::int32_t fixed) { return fixed / kFixedOne; }
[[nodiscard]] constexpr std::int32_t DoubleToFixed(double x) {
  return AddHalfAndTruncate(x * kFixedOne);
}

}  // namespace vq

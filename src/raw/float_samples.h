#pragma once
// Floating-point raw samples of 16 bits (half precision), 24 bits (sign, 7-bit exponent,
// 16-bit mantissa) and 32 bits (single precision) as stored bytes.
#include <cstdint>

namespace vq {

[[nodiscard]] bool IsFloatSampleWidth(std::uint32_t bits);

// The value of one sample of `bits` bits whose bytes start at `bytes`.
[[nodiscard]] float FloatFromBytes(const std::uint8_t* bytes, std::uint32_t bits, bool bigEndian);

}  // namespace vq

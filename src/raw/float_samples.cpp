/*
 * Turns the stored bytes of one floating-point sample into a float: the bytes are joined into an
 * integer in either order, then 16 and 24 bit values are widened by arithmetic and 32 bit ones
 * reinterpreted as they are. Widths must pass IsFloatSampleWidth first, as ReadSampleLayout
 * ensures.
 */
#include "raw/float_samples.h"

#include <bit>
#include <cmath>
#include <limits>

namespace vq {
namespace {

constexpr std::uint32_t kHalfBits = 16;
constexpr std::uint32_t kFloat24Bits = 24;
constexpr std::uint32_t kSingleBits = 32;

// A value of a binary format with `exponentBits` and `mantissaBits` below the sign bit.
float Decode(std::uint32_t value, int exponentBits, int mantissaBits) {
  const std::uint32_t mantissa = value & ((1u << mantissaBits) - 1u);
  const std::uint32_t exponentMask = (1u << exponentBits) - 1u;
  const std::uint32_t exponent = (value >> mantissaBits) & exponentMask;
  const bool negative = (value >> (mantissaBits + exponentBits)) & 1u;
  // Half the exponent range: 31 >> 1 = 15 for 5 bits, 127 >> 1 = 63 for 7.
  const int bias = static_cast<int>(exponentMask >> 1);
  double magnitude = 0;
  if (exponent == exponentMask) {
    magnitude = mantissa != 0 ? std::numeric_limits<double>::quiet_NaN()
                              : std::numeric_limits<double>::infinity();
  } else if (exponent == 0) {
    // Zero also lands here and keeps its sign.
    magnitude = std::ldexp(static_cast<double>(mantissa), 1 - bias - mantissaBits);  // subnormal
  } else {
    // Restores the implicit leading one: half 0x3E00 has exponent 15 and mantissa 512, so 1536 x
    // 2^-10 = 1.5.
    magnitude = std::ldexp(static_cast<double>(mantissa | (1u << mantissaBits)),
                           static_cast<int>(exponent) - bias - mantissaBits);
  }
  return static_cast<float>(negative ? -magnitude : magnitude);
}

}  // namespace

bool IsFloatSampleWidth(std::uint32_t bits) {
  return bits == kHalfBits || bits == kFloat24Bits || bits == kSingleBits;
}

float FloatFromBytes(const std::uint8_t* bytes, std::uint32_t bits, bool bigEndian) {
  const std::uint32_t count = bits / 8;
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t byte = bytes[bigEndian ? i : count - 1 - i];
    value = value << 8 | byte;
  }
  switch (bits) {
    case kHalfBits:
      return Decode(value, 5, 10);
    case kFloat24Bits:
      return Decode(value, 7, 16);
    // Any width other than 16 or 24 is taken as 32.
    default:
      return std::bit_cast<float>(value);
  }
}

}  // namespace vq

#pragma once
// The system's own conversions of single colours, used when the host converts none:
// RGB (taken as sRGB) to Lab, HSL and CMYK, and Lab to its polar form.
#include <cstdint>

namespace vq {

struct LabBytes {
  std::uint8_t lightness;  // 0..255 for L 0..100
  std::uint8_t a;          // a + 128
  std::uint8_t b;          // b + 128
};
// sRGB under D65 to CIE Lab, clamped to the bytes.
[[nodiscard]] LabBytes RgbToLabBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

struct HslDegrees {
  std::int16_t hue;         // degrees
  std::uint8_t saturation;  // percent
  std::uint8_t lightness;   // percent
};
[[nodiscard]] HslDegrees RgbToHslDegrees(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

struct Lch {
  std::int32_t lightness;
  std::int32_t chroma;  // truncated
  std::int32_t hue;     // whole degrees, truncated
};
[[nodiscard]] Lch LabToLch(std::int32_t lightness, std::int32_t a, std::int32_t b);

// Plain complements: no black, no ink limits.
void RgbToPlainCmyk(const std::uint8_t rgb[3], std::uint8_t cmyk[4]);
void PlainCmykToRgb(const std::uint8_t cmyk[4], std::uint8_t rgb[3]);

// Scale factor rounded half up, as the host's components are rescaled.
[[nodiscard]] std::int32_t RoundHalfUp(double value);

}  // namespace vq

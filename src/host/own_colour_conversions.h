#pragma once
// The system's own conversions of single colours, used when the host converts none:
// RGB of the working space to Lab, RGB to HSL and CMYK, and Lab to its polar form.
#include <cstdint>

namespace vq {

struct LabValues {
  std::int32_t lightness;  // 0..100
  std::int32_t a;          // -128..127
  std::int32_t b;
};
// An RGB colour of the working space (its primaries and white as the colour options set
// them up, its gamma given) in CIE Lab, through the shared 8-bit conversion tables.
// The gamma of the working space as the colour options set it up; 1.8, where the set-up
// starts, while nothing has been set up.
[[nodiscard]] double WorkingSpaceGammaOr18(float workingSpaceGamma);
[[nodiscard]] LabValues WorkingSpaceLab(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                        double workingGamma);
// The same through tables the caller holds (AcquireLabTables), for many colours in a row.
[[nodiscard]] LabValues LabOfHeldTables(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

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

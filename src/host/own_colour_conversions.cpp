#include "host/own_colour_conversions.h"

#include <algorithm>
#include <cmath>

#include "core/hsl_color.h"

namespace vq {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;

double Linear(std::uint8_t value) {
  const double v = value / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double LabCurve(double t) {
  constexpr double kEpsilon = 216.0 / 24389.0;
  constexpr double kKappa = 24389.0 / 27.0;
  return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

std::uint8_t ClampByte(double value) {
  return static_cast<std::uint8_t>(std::clamp(RoundHalfUp(value), 0, 255));
}

}  // namespace

std::int32_t RoundHalfUp(double value) {
  return static_cast<std::int32_t>(std::floor(value + 0.5));
}

LabBytes RgbToLabBytes(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const double r = Linear(red), g = Linear(green), b = Linear(blue);
  // sRGB primaries, D65 white (0.95047, 1, 1.08883).
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
  const double lightness = 116.0 * fy - 16.0;
  return {ClampByte(lightness * 255.0 / 100.0), ClampByte(500.0 * (fx - fy) + 128.0),
          ClampByte(200.0 * (fy - fz) + 128.0)};
}

HslDegrees RgbToHslDegrees(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  double h = 0, s = 0, l = 0;
  RgbToHsl(red / 255.0, green / 255.0, blue / 255.0, &h, &s, &l, 0.0);
  return {static_cast<std::int16_t>(RoundHalfUp(h * 360.0)),
          static_cast<std::uint8_t>(RoundHalfUp(s * 100.0)),
          static_cast<std::uint8_t>(RoundHalfUp(l * 100.0))};
}

Lch LabToLch(std::int32_t lightness, std::int32_t a, std::int32_t b) {
  Lch lch{lightness, static_cast<std::int32_t>(std::sqrt(double(a) * a + double(b) * b)), 0};
  const auto degrees = [](double ratio) { return std::atan(ratio) * kDegreesPerRadian; };
  double hue = 0;
  if (a > 0) {
    hue = b >= 0 ? degrees(double(b) / a) : 360.0 - degrees(double(-b) / a);
  } else if (a < 0) {
    hue = b >= 0 ? 180.0 - degrees(double(-b) / a) : 180.0 + degrees(double(b) / a);
  } else {
    hue = b > 0 ? 90.0 : (b < 0 ? 270.0 : 0.0);
  }
  lch.hue = static_cast<std::int32_t>(hue);
  return lch;
}

void RgbToPlainCmyk(const std::uint8_t rgb[3], std::uint8_t cmyk[4]) {
  for (int i = 0; i < 3; ++i) {
    cmyk[i] = static_cast<std::uint8_t>(255 - rgb[i]);
  }
  cmyk[3] = 0;
}

void PlainCmykToRgb(const std::uint8_t cmyk[4], std::uint8_t rgb[3]) {
  for (int i = 0; i < 3; ++i) {
    rgb[i] = static_cast<std::uint8_t>(255 - cmyk[i]);
  }
}

}  // namespace vq

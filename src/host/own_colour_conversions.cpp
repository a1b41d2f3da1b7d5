/*
 * Converts single colours: RGB to Lab, to HSL and to complement CMYK and back, and Lab to its
 * polar form. WorkingSpaceLab brackets LabOfHeldTables with acquiring and releasing the Lab
 * tables, while a direct caller of LabOfHeldTables must hold them during the call.
 */
#include "host/own_colour_conversions.h"

#include <algorithm>
#include <cmath>

#include "color/colour_space_math.h"
#include "core/hsl_color.h"

namespace vq {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;

}  // namespace

std::int32_t RoundHalfUp(double value) {
  // floor goes towards minus infinity, so halves go up below zero too: 2.5 gives 3 and -2.5 gives
  // -2.
  return static_cast<std::int32_t>(std::floor(value + 0.5));
}

double WorkingSpaceGammaOr18(float workingSpaceGamma) {
  constexpr double kStartingGamma = 1.8;
  return workingSpaceGamma > 0 ? workingSpaceGamma : kStartingGamma;
}

LabValues WorkingSpaceLab(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                          double workingGamma) {
  AcquireLabTables(workingGamma);
  const LabValues lab = LabOfHeldTables(red, green, blue);
  ReleaseLabTables();
  return lab;
}

LabValues LabOfHeldTables(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  std::uint8_t planes[3] = {red, green, blue};
  ConvertRgbToLabPlanar8(planes, 1, 1, false);
  // Lightness is scaled from a byte to percent, 128 giving 50; a and b are bytes with an offset of
  // 128, so 128 stands for 0.
  return {RoundHalfUp(planes[0] * 100.0 / 255.0), planes[1] - 128, planes[2] - 128};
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
  // atan covers only -90 to 90 degrees, so the signs choose the quadrant: a = -1, b = 1 gives 180
  // - 45 = 135. The last branch keeps a = 0 out of the divisions.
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

/*
 * Converts film exposure and expansion tolerance to and from slider positions, and exposure
 * positions to and from text, in functions that share no state and round positions by adding a
 * half and truncating.
 */
#include "tone/film_exposure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vq {
namespace {

// Half added, then truncated toward zero: -1.5 on the text gives position 26, as stored
// frames and the palette always did.
int HalfUpTruncated(double v) { return static_cast<int>(std::trunc(v + 0.5)); }

}  // namespace

int ExposureToSlider(double exposure) {
  if (!(exposure == exposure)) exposure = 0.5;  // NaN from a damaged frame
  return HalfUpTruncated(kExposureSliderMax * std::clamp(exposure, 0.0, 1.0));
}

double SliderToExposure(int position) {
  return std::clamp(static_cast<double>(position) / kExposureSliderMax, 0.0, 1.0);
}

std::string ExposureText(int position) {
  char text[16];
  const double value = (position - kExposureSliderMax / 2) / 50.0 * 3.0;
  std::snprintf(text, sizeof text, "%.1f", value == 0 ? 0.0 : value);
  return text;
}

int SliderFromExposureText(const std::string& text, int fallback, bool* clamped) {
  *clamped = false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Parsing stops at the first unusable character, so 1.5x reads as 1.5; no leading number,
  // infinity or NaN takes the fallback.
  if (end == text.c_str() || !std::isfinite(v)) return std::clamp(fallback, 0, kExposureSliderMax);
  const double raw = std::trunc(v * 50.0 / 3.0 + 0.5) + 50.0;
  // Limited while still a double, so a huge number never reaches the int cast: 3.5 gives 58 + 50 =
  // 108, hence 100 with clamped set.
  const double position = std::clamp(raw, 0.0, double(kExposureSliderMax));
  *clamped = position != raw;
  return static_cast<int>(position);
}

double ToleranceFromSlider(int position, int maximum) {
  if (maximum <= 0) return 0;
  const double f = std::clamp(static_cast<double>(position) / maximum, 0.0, 1.0);
  // Squaring gives low tolerances finer steps: 60 of 120 is 0.5, so 0.25 x 0.001 = 0.00025;
  // SliderFromTolerance takes the root.
  return f * f * kMaxExpansionTolerance;
}

int SliderFromTolerance(double tolerance, int maximum) {
  if (!(tolerance > 0)) return 0;
  const double f = std::sqrt(std::min(tolerance, kMaxExpansionTolerance) / kMaxExpansionTolerance);
  return HalfUpTruncated(f * maximum);
}

}  // namespace vq

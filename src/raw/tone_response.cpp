/*
 * Shapes tones in two separate ways. CameraCurveValue takes one linear value, works on it in gamma
 * 2.2 encoding, where the slider steps are applied in turn, and returns it to linear.
 * ApplyToneResponse rewrites a lookup table in place, with one template serving both the 16-bit
 * and the 8-bit tables.
 */
#include "raw/tone_response.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

constexpr double kEncodingGamma = 2.2;
constexpr double kSliderRange = 50.0;

// An S-curve through (0, 0), (0.5, 0.5) and (1, 1); monotonic for |k| <= 0.5.
double Contrast(double p, double k) { return p + 2.0 * k * p * (1.0 - p) * (2.0 * p - 1.0); }

// With gain 1 and a second exposure of 1 the exponent is 2, so an encoded 0.5 becomes 1 - 0.5^2 =
// 0.75.
double ResponseValue(double v, double gain, double midExponent) {
  double linear = std::pow(v, kEncodingGamma) * gain;
  double p = std::pow(std::min(linear, 1.0), 1.0 / kEncodingGamma);
  // 1 - (1 - p)^e keeps black and white and bends the mid-tones.
  return 1.0 - std::pow(1.0 - p, midExponent);
}

template <typename T>
void MapTable(std::span<T> table, double maximum, double exposure, double secondExposure) {
  if (!std::isfinite(exposure) || !std::isfinite(secondExposure) || maximum <= 0.0 ||
      (exposure == 0.0 && secondExposure == 0.0)) {
    return;
  }
  const double gain = std::exp2(exposure);
  const double midExponent = std::exp2(secondExposure);
  for (T& entry : table) {
    const double v = std::clamp(entry / maximum, 0.0, 1.0);
    // The response stays within 0..1, so the cast fits as long as `maximum` fits the entry type.
    entry = static_cast<T>(std::lround(ResponseValue(v, gain, midExponent) * maximum));
  }
}

}  // namespace

bool IsStraightCurve(const RawCurveParameters& curve, double brightness, double contrast) {
  return curve.blackPoint == 0.0f && curve.whitePoint == 0.0f && curve.shadows == 0.0f &&
         curve.highlights == 0.0f && brightness == 0.0 && contrast == 0.0;
}

double CameraCurveValue(double linear, const RawCurveParameters& curve, double brightness,
                        double contrast) {
  // Written as a negation so that NaN also gives 0.
  if (!(linear > 0.0)) {
    return 0.0;
  }
  // This path does not clip: a value above 1 is returned as it is.
  if (IsStraightCurve(curve, brightness, contrast)) {
    return linear;
  }
  // The floor keeps the divisor positive when the black and white points together reach 1.
  const double span = std::max(1.0 - curve.blackPoint - curve.whitePoint, 0.01);
  const double x = std::clamp((linear - curve.blackPoint) / span, 0.0, 1.0);
  double p = std::pow(x, 1.0 / kEncodingGamma);
  // Brightness 50 gives the exponent 0.5, which lifts 0.25 to 0.5.
  p = std::pow(p, std::exp2(-brightness / kSliderRange));
  // Contrast of -50..50 becomes k of -0.5..0.5, just the range in which the S-curve is monotonic.
  p = Contrast(p, 0.5 * contrast / kSliderRange);
  const double lift = 0.3 * curve.shadows / kSliderRange;
  // Strongest at p = 1/3, as the highlights term is at 2/3; both vanish at 0 and 1.
  p += lift * p * (1.0 - p) * (1.0 - p);
  const double bright = 0.3 * curve.highlights / kSliderRange;
  p += bright * p * p * (1.0 - p);
  return std::pow(std::clamp(p, 0.0, 1.0), kEncodingGamma);
}

void ApplyToneResponse(std::span<std::uint16_t> table, std::uint32_t maximum, double exposure,
                       double secondExposure) {
  MapTable(table, static_cast<double>(maximum), exposure, secondExposure);
}

void ApplyToneResponse(std::span<std::uint8_t> table, double exposure, double secondExposure) {
  MapTable(table, 255.0, exposure, secondExposure);
}

}  // namespace vq

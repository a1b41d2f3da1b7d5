/*
 * Translates between the numbers the sharpening dialog shows and the ones FrameSettings keeps. A
 * typed entry passes through TakeFieldEntry, which gives the value for SetFieldValue and then for
 * SliderForField; a slider move passes through FieldFromSlider, and ShownFieldValue then gives the
 * text. The sole state is the four tables that SharpenSliderScales fills when it is built.
 */
#include "filters/sharpen_dialog_values.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vq {
namespace {

// Knots pair up by index with the line below: position 50 stands for 100, 75 for 200, 95 for 400.
// Position 80 gives 200 + 5 * 10 = 250.
constexpr std::array<double, 5> kIntensitySlider{0, 50, 75, 95, 100};
constexpr std::array<double, 5> kIntensityValue{0, 100, 200, 400, 500};
// The values are tenths of a percent: position 50 means 25, shown as 2.5.
constexpr std::array<double, 3> kThresholdSlider{0, 50, 100};
constexpr std::array<double, 3> kThresholdValue{0, 25, 100};
constexpr std::int32_t kIntensityMax = 500;
constexpr std::int32_t kPercentMax = 100;

std::int32_t HalfUp(double v) { return static_cast<std::int32_t>(std::floor(v + 0.5)); }

std::int32_t Upper(SharpenField field) {
  return field == SharpenField::Intensity ? kIntensityMax : kPercentMax;
}

// 100 - x undoes itself, so the same expression serves both directions.
bool Mirrored(SharpenField field, bool negative) {
  return negative && field == SharpenField::SharpenUpTo;
}

}  // namespace

SharpenSliderScales::SharpenSliderScales() {
  // Each inverse swaps the two knot lists, so both lists must rise throughout. Rounding loses
  // detail at the steep end: 401 lands on position 95, which reads back as 400.
  CreatePiecewiseLinear(&intensity_, kIntensitySlider, kIntensityValue);
  CreatePiecewiseLinear(&intensityInverse_, kIntensityValue, kIntensitySlider);
  CreatePiecewiseLinear(&threshold_, kThresholdSlider, kThresholdValue);
  CreatePiecewiseLinear(&thresholdInverse_, kThresholdValue, kThresholdSlider);
}

std::int32_t SharpenSliderScales::IntensityFromSlider(std::int32_t position) const {
  return HalfUp(LookupPiecewiseLinear(&intensity_, position));
}
std::int32_t SharpenSliderScales::SliderFromIntensity(std::int32_t value) const {
  return HalfUp(LookupPiecewiseLinear(&intensityInverse_, value));
}
std::int32_t SharpenSliderScales::ThresholdFromSlider(std::int32_t position) const {
  return HalfUp(LookupPiecewiseLinear(&threshold_, position));
}
std::int32_t SharpenSliderScales::SliderFromThreshold(std::int32_t tenths) const {
  return HalfUp(LookupPiecewiseLinear(&thresholdInverse_, tenths));
}

std::int32_t FieldValue(const FrameSettings& f, SharpenField field) {
  switch (field) {
    case SharpenField::Intensity:
      return f.usmIntensity;
    case SharpenField::Threshold:
      return f.usmThreshold;
    case SharpenField::Oversharpen:
      return f.usmOversharpen;
    case SharpenField::SharpenUpTo:
      return f.usmSharpenUpTo;
    case SharpenField::LightContour:
      return f.usmLightContour;
    case SharpenField::DarkContour:
      return f.usmDarkContour;
    case SharpenField::TolvIntensity:
      return f.adaptiveFilterIntensity;
    case SharpenField::TolvThreshold:
      return f.adaptiveFilterThreshold;
  }
  return 0;
}

void SetFieldValue(FrameSettings& f, SharpenField field, std::int32_t value) {
  // The clamp comes before the narrowing, so at most 500 reaches int16 and at most 100 reaches
  // int8.
  const auto v = static_cast<std::int16_t>(std::clamp(value, 0, Upper(field)));
  switch (field) {
    case SharpenField::Intensity:
      f.usmIntensity = v;
      break;
    case SharpenField::Threshold:
      f.usmThreshold = static_cast<std::int8_t>(v);
      break;
    case SharpenField::Oversharpen:
      f.usmOversharpen = v;
      break;
    case SharpenField::SharpenUpTo:
      f.usmSharpenUpTo = v;
      break;
    case SharpenField::LightContour:
      f.usmLightContour = v;
      break;
    case SharpenField::DarkContour:
      f.usmDarkContour = v;
      break;
    case SharpenField::TolvIntensity:
      f.adaptiveFilterIntensity = v;
      break;
    case SharpenField::TolvThreshold:
      f.adaptiveFilterThreshold = v;
      break;
  }
}

FieldEntry TakeFieldEntry(SharpenField field, std::optional<double> entry, std::int32_t current,
                          bool negative) {
  // A NaN would pass through the clamp below, and casting it to an integer is undefined.
  if (!entry || !std::isfinite(*entry)) return {current, false};
  double typed = *entry;
  if (field == SharpenField::Threshold) typed = std::floor(typed * 10.0 + 0.5);
  // Mirroring precedes the range check: 120 typed on a negative becomes -20, is held to 0 and is
  // not accepted.
  if (Mirrored(field, negative)) typed = kPercentMax - typed;
  const double held = std::clamp(typed, 0.0, static_cast<double>(Upper(field)));
  // The cast cuts fractions: 12.7 for intensity keeps 12 and still counts as accepted, since held
  // equals typed.
  const auto value = static_cast<std::int32_t>(held);
  return {value, held == typed};
}

double ShownFieldValue(SharpenField field, std::int32_t value, bool negative) {
  if (field == SharpenField::Threshold) return value / 10.0;
  return Mirrored(field, negative) ? kPercentMax - value : value;
}

std::int32_t SliderForField(const SharpenSliderScales& s, SharpenField field, std::int32_t value,
                            bool negative) {
  if (field == SharpenField::Intensity) return s.SliderFromIntensity(value);
  if (field == SharpenField::Threshold) return s.SliderFromThreshold(value);
  // Fields without a scale map one to one, as their range is the slider's own 0..100.
  return Mirrored(field, negative) ? kPercentMax - value : value;
}

std::int32_t FieldFromSlider(const SharpenSliderScales& s, SharpenField field,
                             std::int32_t position, bool negative) {
  if (field == SharpenField::Intensity) return s.IntensityFromSlider(position);
  if (field == SharpenField::Threshold) return s.ThresholdFromSlider(position);
  return Mirrored(field, negative) ? kPercentMax - position : position;
}

}  // namespace vq

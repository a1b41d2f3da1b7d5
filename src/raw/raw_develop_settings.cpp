/*
 * Supplies the default development record and brings an arbitrary one into range. Both functions
 * return a complete new record, so the caller's input stays as it was. Clamping also settles flag
 * and reserved bytes, because records are compared whole.
 */
#include "raw/raw_develop_settings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vq {
namespace {

float Clamped(float value, float low, float high, float fallback) {
  // Non-finite input takes the fallback, not the nearer limit: an infinite exposure becomes 0, not
  // 4. The test must come first, since std::clamp would let a NaN through.
  if (!std::isfinite(value)) {
    return fallback;
  }
  return std::clamp(value, low, high);
}

constexpr float kSliderLimit = 50.0f;

}  // namespace

RawDevelopSettings DefaultRawDevelopSettings() {
  RawDevelopSettings s{};
  s.version = kRawDevelopSettingsVersion;
  s.whiteBalanceMode = WhiteBalanceMode::AsShot;
  s.temperature = kDefaultTemperature;
  s.pickedMultipliers[0] = s.pickedMultipliers[1] = s.pickedMultipliers[2] = 1.0f;
  return s;
}

RawDevelopSettings ClampRawDevelopSettings(const RawDevelopSettings& settings) {
  RawDevelopSettings s = settings;
  s.version = kRawDevelopSettingsVersion;
  if (s.whiteBalanceMode > WhiteBalanceMode::Picked) {
    s.whiteBalanceMode = WhiteBalanceMode::AsShot;
  }
  s.exposure = Clamped(s.exposure, -4.0f, 4.0f, 0.0f);
  s.temperature = Clamped(s.temperature, kMinTemperature, kMaxTemperature, kDefaultTemperature);
  s.tint = Clamped(s.tint, -150.0f, 150.0f, 0.0f);
  s.brightness = Clamped(s.brightness, -kSliderLimit, kSliderLimit, 0.0f);
  s.contrast = Clamped(s.contrast, -kSliderLimit, kSliderLimit, 0.0f);
  s.saturation = Clamped(s.saturation, -kSliderLimit, kSliderLimit, 0.0f);
  s.curve.blackPoint = Clamped(s.curve.blackPoint, 0.0f, 0.5f, 0.0f);
  s.curve.whitePoint = Clamped(s.curve.whitePoint, 0.0f, 0.5f, 0.0f);
  s.curve.shadows = Clamped(s.curve.shadows, -kSliderLimit, kSliderLimit, 0.0f);
  s.curve.highlights = Clamped(s.curve.highlights, -kSliderLimit, kSliderLimit, 0.0f);
  bool usable = true;
  for (float m : s.pickedMultipliers) {
    usable = usable && std::isfinite(m) && m > 0.0f;
  }
  // One bad gain discards all three. Picked mode then falls back to as-shot, because gains of 1
  // would apply no balance; other modes stay.
  if (!usable) {
    s.pickedMultipliers[0] = s.pickedMultipliers[1] = s.pickedMultipliers[2] = 1.0f;
    if (s.whiteBalanceMode == WhiteBalanceMode::Picked) {
      s.whiteBalanceMode = WhiteBalanceMode::AsShot;
    }
  }
  // A flag of 7 becomes 1, so that records with the same meaning compare equal.
  s.noHighlightBlend = s.noHighlightBlend != 0 ? 1 : 0;
  std::fill(std::begin(s.reserved), std::end(s.reserved), std::uint8_t{0});
  return s;
}

}  // namespace vq

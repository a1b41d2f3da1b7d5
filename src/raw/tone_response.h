#pragma once
// The development's tone curves. The camera curve works on linear camera values before the
// colour matrix; the tone response works on the gamma-encoded tables of any image and is
// the identity at zero exposure.
#include <cstdint>
#include <span>

#include "raw/raw_develop_settings.h"

namespace vq {

// The curve for linear values 0..1, brightness and contrast given -50..50; monotonic, 0 at 0.
[[nodiscard]] double CameraCurveValue(double linear, const RawCurveParameters& curve,
                                      double brightness, double contrast);
[[nodiscard]] bool IsStraightCurve(const RawCurveParameters& curve, double brightness,
                                   double contrast);

// Maps every entry of a table whose values run 0..`maximum`: `exposure` in stops scales the
// linear light (clipping at white), `secondExposure` in stops brightens (+) or darkens (-)
// the mid-tones with black and white held.
void ApplyToneResponse(std::span<std::uint16_t> table, std::uint32_t maximum, double exposure,
                       double secondExposure);
void ApplyToneResponse(std::span<std::uint8_t> table, double exposure, double secondExposure);

}  // namespace vq

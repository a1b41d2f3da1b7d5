#pragma once
// The grey-conversion settings as the tone tools see them: the three weights, the six-colour
// and twelve-sector matrices of the stored record, when the conversion changes pixels, and
// how presets compare with and apply to the settings in force.

#include <array>
#include <cstdint>

#include "colorcorrect/sector_engines.h"
#include "prefs/application_defaults.h"

namespace vq {

enum class GreyConversionMode : std::int32_t { Factors = 1, SixColour = 2, TwelveSector = 3 };

inline constexpr std::int16_t kGreyMatrixMin = -999;
inline constexpr std::int16_t kGreyMatrixMax = 999;

using SixColourMatrix = std::array<std::int16_t, kSixSectorEntries>;
using TwelveSectorMatrix = std::array<std::int16_t, kTwelveSectorEntries>;

// The matrices live inside the record's reserved bytes; these read and write them in place.
[[nodiscard]] SixColourMatrix ReadSixColourMatrix(const GreyLightnessDefaults& settings);
void WriteSixColourMatrix(GreyLightnessDefaults& settings, const SixColourMatrix& matrix);
[[nodiscard]] TwelveSectorMatrix ReadTwelveSectorMatrix(const GreyLightnessDefaults& settings);
void WriteTwelveSectorMatrix(GreyLightnessDefaults& settings, const TwelveSectorMatrix& matrix);

// Whether the conversion of the current mode changes pixels: weights always do, a matrix
// only when an entry is non-zero, any other mode never (the plain mean is used).
[[nodiscard]] bool ComputeGreyConversionActive(const GreyLightnessDefaults& settings);
// Sets the record's active flag from `ComputeGreyConversionActive`.
void UpdateGreyConversionActive(GreyLightnessDefaults& settings);
[[nodiscard]] inline bool IsGreyConversionActive(const GreyLightnessDefaults& settings) {
  return settings.flag != 0;
}

// The grey value of a pixel is formed by the processing chain from `version` (the mode),
// `flag` (active) and the weights; the matrices feed the selective engines it calls.

// A preset equals the settings when the values of the settings' mode are equal (weights
// exactly, matrices entry by entry); in any other mode nothing matches.
[[nodiscard]] bool GreyPresetMatches(const GreyLightnessDefaults& settings,
                                     const GreyLightnessDefaults& preset);
// Takes the weights and both matrices of a preset; mode stays, active is recomputed.
void ApplyGreyPresetValues(GreyLightnessDefaults& settings, const GreyLightnessDefaults& preset);

}  // namespace vq

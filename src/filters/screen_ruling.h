#pragma once
// Screen rulings of the descreening filter: the rulings named in the screen list's texts,
// the limits a device can resolve, and the ruling shown in the user's unit.
#include <cstdint>
#include <span>
#include <string_view>

namespace vq {

// The number between the last "(" and the last ")" of an entry such as "Newspaper (85 lpi)":
// per inch with "lpi" or "dpi", per centimetre (taken to inches, rounded) with "lpcm" or
// "dpcm"; 0 without a number or a unit.
[[nodiscard]] std::int32_t ParseScreenRuling(std::string_view text);

// What the device offers that bounds a ruling.
struct ScreenRulingLimits {
  double sourceResolution = 0;   // the frame's input resolution, dpi
  double maxScalePercent = 100;  // the device's scale range
  double minScalePercent = 100;
  std::span<const std::int16_t> resolutions;  // the device's list, ascending
  double longerSideInches = 0;                // of the scan area
};
// Cut to the upper limit, then raised to the lower one.
[[nodiscard]] std::int32_t ClampScreenRuling(std::int32_t ruling, const ScreenRulingLimits& limits);

// Lines per centimetre show a ruling per inch divided by 2.54.
[[nodiscard]] double ScreenUnitFactor(bool centimetres);
// The ruling as shown: per inch / factor, rounded half up.
[[nodiscard]] std::int32_t ShownScreenRuling(std::int32_t perInch, bool centimetres);
// A typed entry back to lines per inch: entry x factor, truncated.
[[nodiscard]] std::int32_t TypedScreenRuling(double entry, bool centimetres);
// The ruling that a detected screen ratio stands for at the input resolution.
[[nodiscard]] std::int32_t ScreenRulingFromRatio(double inputResolution, double ratio);

}  // namespace vq

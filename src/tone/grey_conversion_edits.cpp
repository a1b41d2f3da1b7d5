/*
 * Weights become pixel positions on the factor bar and pixel positions become weights, so a drag
 * runs from the hit test through the allowed range to a weight in hundredths. Steps on the sector
 * bars change pairs of matrix entries in place. The rest maps hues to sectors and puts values
 * back. Nothing is kept between calls: the state is in the settings or matrix the caller passes.
 */
#include "tone/grey_conversion_edits.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

constexpr int kDividerReach = 2;

int RoundedShare(double share, int width) {
  return static_cast<int>(std::floor(share * width + 0.5));
}

double Hundredths(double share) { return std::floor(share * 100 + 0.5) / 100; }

}  // namespace

int FactorDividerX(const GreyLightnessDefaults& settings, FactorDivider divider, BarSpan bar) {
  // Any divider other than RedGreen, None included, yields the end of the green part.
  const double share = divider == FactorDivider::RedGreen
                           ? settings.redWeight
                           : settings.redWeight + settings.greenWeight;
  return bar.left + RoundedShare(share, bar.Width());
}

FactorDivider HitTestFactorDivider(const GreyLightnessDefaults& settings, int x, BarSpan bar) {
  if (x < bar.left || x >= bar.right) return FactorDivider::None;
  if (std::abs(x - FactorDividerX(settings, FactorDivider::GreenBlue, bar)) <= kDividerReach)
    return FactorDivider::GreenBlue;
  if (std::abs(x - FactorDividerX(settings, FactorDivider::RedGreen, bar)) <= kDividerReach)
    return FactorDivider::RedGreen;
  return FactorDivider::None;
}

// The divider's own weight is not read, only the one across from it. With a bar from 0 to 200 and
// blue at 0.11, RedGreen may go from 10 to 200 - 32 = 168, where green is down to 0.05.
BarSpan FactorDividerRange(const GreyLightnessDefaults& settings, FactorDivider divider,
                           BarSpan bar) {
  const int width = bar.Width();
  BarSpan range;
  if (divider == FactorDivider::RedGreen) {
    range.left = bar.left + RoundedShare(kGreyFactorMinimum, width);
    range.right = bar.right - RoundedShare(settings.blueWeight + kGreyFactorMinimum, width);
  } else {
    range.left = bar.left + RoundedShare(settings.redWeight + kGreyFactorMinimum, width);
    range.right = bar.right - RoundedShare(kGreyFactorMinimum, width);
  }
  // An empty range collapses to its end.
  range.left = std::max(0, std::min(range.left, range.right));
  // std::clamp in DragFactorDivider needs left <= right, so a bar too narrow for the minimums must
  // still give an ordered range.
  range.right = std::max(range.left, range.right);
  return range;
}

void DragFactorDivider(GreyLightnessDefaults& settings, FactorDivider divider, int x, BarSpan bar) {
  const int width = bar.Width();
  if (width <= 0 || divider == FactorDivider::None) return;
  const BarSpan range = FactorDividerRange(settings, divider, bar);
  const int at = std::clamp(x, range.left, range.right);
  if (divider == FactorDivider::RedGreen) {
    // Rounding makes the divider snap: on a bar from 0 to 256, x = 78 gives 0.3047, stored as
    // 0.30, which FactorDividerX draws at 77.
    settings.redWeight = Hundredths(static_cast<double>(at - bar.left) / width);
  } else {
    settings.blueWeight = Hundredths(static_cast<double>(bar.right - at) / width);
  }
  // Green is derived last from the two others, so the weights keep adding up to 1.
  settings.greenWeight = 1 - settings.redWeight - settings.blueWeight;
}

int GreySectorBarEntry(int bar) { return bar * kSectorComponents + bar % 3; }

void StepGreySectorBar(SixColourMatrix& matrix, int bar, int step) {
  if (bar < 0 || bar >= kGreySectorBars) return;
  // Each entry is clamped by itself, so a pair at 995 and 900 stepped by 10 becomes 999 and 910
  // and its gap shrinks. The sum is formed as int and narrowed only after the clamp.
  for (const int entry : {GreySectorBarEntry(bar), GreySectorBarEntry(bar) + 3}) {
    matrix[entry] = static_cast<std::int16_t>(
        std::clamp(matrix[entry] + step, int{kGreyMatrixMin}, int{kGreyMatrixMax}));
  }
}

// Factors splits the circle into three sectors of 120 degrees, the matrix modes into six of 60, so
// 75 degrees is Green in the first and Yellow in the others. Red spans the wrap at 0 and also
// takes values outside 0 to 359.
GreySector HueSector(GreyConversionMode mode, int degrees) {
  if (mode == GreyConversionMode::Factors) {
    if (degrees < 60 || degrees > 299) return GreySector::Red;
    return degrees < 180 ? GreySector::Green : GreySector::Blue;
  }
  if (mode != GreyConversionMode::SixColour && mode != GreyConversionMode::TwelveSector)
    return GreySector::None;
  if (degrees >= 30 && degrees < 90) return GreySector::Yellow;
  if (degrees >= 90 && degrees < 150) return GreySector::Green;
  if (degrees >= 150 && degrees < 210) return GreySector::Cyan;
  if (degrees >= 210 && degrees < 270) return GreySector::Blue;
  if (degrees >= 270 && degrees < 330) return GreySector::Magenta;
  return GreySector::Red;
}

// Values of the other modes stay untouched, and so does the active flag:
// UpdateGreyConversionActive or the layer's Build brings it up to date.
void ResetGreyModeValues(GreyLightnessDefaults& settings) {
  switch (static_cast<GreyConversionMode>(settings.version)) {
    case GreyConversionMode::Factors: {
      const GreyLightnessDefaults defaults = DefaultGreyLightness();
      settings.redWeight = defaults.redWeight;
      settings.greenWeight = defaults.greenWeight;
      settings.blueWeight = defaults.blueWeight;
      break;
    }
    case GreyConversionMode::SixColour:
      WriteSixColourMatrix(settings, SixColourMatrix{});
      break;
    case GreyConversionMode::TwelveSector:
      WriteTwelveSectorMatrix(settings, TwelveSectorMatrix{});
      break;
  }
}

void RestoreGreyValues(GreyLightnessDefaults& settings, const GreyLightnessDefaults& from) {
  // The mode must come first, because ApplyGreyPresetValues recomputes the active flag from the
  // mode it finds in the settings.
  settings.version = from.version;
  ApplyGreyPresetValues(settings, from);
}

}  // namespace vq

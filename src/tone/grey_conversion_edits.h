#pragma once
// What the grey conversion's dialog does to the settings: the factor bar's two dividers, the
// six sector bars of the matrix page, the hue sector a picked colour belongs to, and the
// reset of the current mode's values. Positions are in the bar's pixels.
#include <cstdint>

#include "tone/grey_settings.h"

namespace vq {

// Every factor stays at least this large while a divider is dragged.
inline constexpr double kGreyFactorMinimum = 0.05;

struct BarSpan {
  int left = 0;
  int right = 0;
  [[nodiscard]] int Width() const { return right - left; }
};

enum class FactorDivider : std::uint8_t { None = 0, RedGreen = 1, GreenBlue = 2 };

// The x of a divider on the bar: the end of the red part, or of the green part.
[[nodiscard]] int FactorDividerX(const GreyLightnessDefaults& settings, FactorDivider divider,
                                 BarSpan bar);
// The divider within 2 pixels of x (the second wins when both are near), else none.
[[nodiscard]] FactorDivider HitTestFactorDivider(const GreyLightnessDefaults& settings, int x,
                                                 BarSpan bar);
// Where the divider may go so that no factor falls below the minimum.
[[nodiscard]] BarSpan FactorDividerRange(const GreyLightnessDefaults& settings,
                                         FactorDivider divider, BarSpan bar);
// Moves the divider to x (clamped into its range): red or blue follows in hundredths, green
// takes the rest.
void DragFactorDivider(GreyLightnessDefaults& settings, FactorDivider divider, int x, BarSpan bar);

// The six sector bars (red, green, blue, cyan, magenta, yellow) of the six-colour matrix: bar
// k moves entries (k, k mod 3) and (k, k mod 3 + 3) together.
inline constexpr int kGreySectorBars = 6;
[[nodiscard]] int GreySectorBarEntry(int bar);  // the entry its value field shows
void StepGreySectorBar(SixColourMatrix& matrix, int bar, int step);

// Colours picked in the preview: 0 none, 1..6 red, green, blue, cyan, magenta, yellow.
enum class GreySector : std::uint8_t { None, Red, Green, Blue, Cyan, Magenta, Yellow };
[[nodiscard]] GreySector HueSector(GreyConversionMode mode, int degrees);

// Back to the defaults of the current mode: the standard weights, or a zero matrix.
void ResetGreyModeValues(GreyLightnessDefaults& settings);

// The values a preset or an undo brings back: mode, weights and both matrices.
void RestoreGreyValues(GreyLightnessDefaults& settings, const GreyLightnessDefaults& from);

}  // namespace vq

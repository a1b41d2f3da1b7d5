#pragma once
// The RGB/HSL colour model of the colour tools. Components are doubles in [0, 1]; the hue
// covers the colour circle in [0, 1) (0 red, 1/3 green, 2/3 blue).
namespace vq {

// For a grey (no hue) the hue is `undefinedHue` and the saturation 0. With undefinedHue 0
// a hue of 1 wraps to 0; callers that mark a missing hue with another value (1234) get 1
// for pure red.
void RgbToHsl(double r, double g, double b, double* hue, double* saturation, double* lightness,
              double undefinedHue);

// A hue of 1 counts as 0. A hue below 0 or of 2 or more leaves r, g and b unwritten.
void HslToRgb(double hue, double saturation, double lightness, double* r, double* g, double* b);

}  // namespace vq

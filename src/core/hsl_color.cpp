#include "core/hsl_color.h"

#include <algorithm>

namespace vq {

void RgbToHsl(double r, double g, double b, double* hue, double* saturation, double* lightness,
              double undefinedHue) {
  *hue = undefinedHue;
  *saturation = 0.0;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  *lightness = (max + min) / 2.0;
  const double delta = max - min;
  if (*lightness <= 0.0 || !(delta > 0.0)) {
    return;
  }
  *saturation = *lightness <= 0.5 ? delta / (max + min) : delta / (2.0 - max - min);

  const double rd = (max - r) / delta;
  const double gd = (max - g) / delta;
  const double bd = (max - b) / delta;
  double h;
  if (r == max) {
    h = g == min ? 5.0 + bd : 1.0 - gd;
  } else if (g == max) {
    h = b == min ? 1.0 + rd : 3.0 - bd;
  } else {
    h = r == min ? 3.0 + gd : 5.0 - rd;
  }
  *hue = h / 6.0;
  if (undefinedHue == 0.0 && *hue >= 1.0) {
    *hue -= 1.0;
  }
}

void HslToRgb(double hue, double saturation, double lightness, double* r, double* g, double* b) {
  if (hue >= 1.0) {
    hue -= 1.0;
  }
  const double v = lightness <= 0.5 ? lightness * (saturation + 1.0)
                                    : lightness + saturation - lightness * saturation;
  if (v <= 0.0) {
    *r = *g = *b = 0.0;
    return;
  }
  const double m = 2.0 * lightness - v;
  const double scaled = 6.0 * hue;
  if (!(scaled >= 0.0 && scaled < 6.0)) {
    return;  // no sextant: the caller's values stay
  }
  const int sextant = static_cast<int>(scaled);
  const double f = scaled - sextant;
  const double rise = m + f * (v - m);
  const double fall = v - f * (v - m);
  switch (sextant) {
    case 0:
      *r = v;
      *g = rise;
      *b = m;
      break;
    case 1:
      *r = fall;
      *g = v;
      *b = m;
      break;
    case 2:
      *r = m;
      *g = v;
      *b = rise;
      break;
    case 3:
      *r = m;
      *g = fall;
      *b = v;
      break;
    case 4:
      *r = rise;
      *g = m;
      *b = v;
      break;
    default:
      *r = v;
      *g = m;
      *b = fall;
      break;
  }
}

}  // namespace vq

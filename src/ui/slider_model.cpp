/*
 * Holds one colour as red, green and blue and derives hue, saturation and lightness from them
 * whenever they are needed. Pointer positions become fractions of the field or bar, then HSL
 * values, and SetHsl turns those back into channels within their limits; the thumb functions start
 * from the channels and compute pixels. Zoom level, hueCentre and barCentre form the view that
 * these conversions share. Changes leave marks that TakeInvalidation hands out and clears, while
 * fieldView counts the views of the field.
 */
#include "ui/slider_model.h"

#include <algorithm>
#include <cmath>

#include "core/hsl_color.h"

namespace vq {

namespace {

constexpr double kTwoPi = 6.283185307;
constexpr double kWheelExtent = 0.85;  // share of the field that the wheel's radius spans
// Differences up to this size count as conversion noise, so they set no change marks.
constexpr double kEpsilon = 0.000001;
constexpr int kSetHslRounds = 10;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The clamp works on the int before the narrowing cast, because a value such as 256 would
// otherwise wrap to 0 in a byte.
SliderRgb8 ToBytes(double r, double g, double b) {
  auto byte = [](double v) {
    return static_cast<std::uint8_t>(std::clamp(RoundOffsetHalfUp(v * 255.0), 0, 255));
  };
  return {byte(r), byte(g), byte(b)};
}

SliderHsl HslOf(double r, double g, double b) {
  SliderHsl hsl;
  RgbToHsl(r, g, b, &hsl.hue, &hsl.saturation, &hsl.lightness, 0.0);
  return hsl;
}

}  // namespace

// 2.5 gives 3 and -2.5 gives -2; because the cast truncates toward zero, -2.0 gives -1.
int RoundOffsetHalfUp(double v) { return static_cast<int>(v + 0.5); }

double SliderModel::Zoom() const { return std::pow(zoomBase, zoomLevel); }

// The bar shows 1 / Zoom() of its range, so a centre closer than half of that to an end would show
// values outside [0, 1]. At zoom 4 the centre stays in [0.125, 0.875]. The zoom must be at least
// 1, or the lower bound would pass the upper one.
double SliderModel::ClampToBarView(double x) const {
  const double a = 0.5 / Zoom();
  return std::clamp(x, a, 1.0 - a);
}

// Hue is circular, so a position left of 0 comes back in from 1: with zoom 4 and centre 0.1, x = 0
// gives -0.125 + 0.1 = -0.025, hence 0.975.
double SliderModel::FieldFractionToHue(double x) const {
  double hue = (x - 0.5) / Zoom() + hueCentre;
  while (hue > 1.0) hue -= 1.0;
  while (hue < 0.0) hue += 1.0;
  return hue;
}

// Measures the shorter way round the hue circle: hue 0.95 with centre 0.05 differs by 0.9, which
// becomes -0.1 and, at zoom 1, the fraction 0.4. Hues beyond the view end up at exactly 0 or 1.
double SliderModel::HueToFieldFraction(double hue) const {
  double d = hue - hueCentre;
  while (d > 0.5) d -= 1.0;
  while (d < -0.5) d += 1.0;
  return Clamp01(Zoom() * d + 0.5);
}

double SliderModel::BarFractionToValue(double y) const {
  return Clamp01((y - 0.5) / Zoom() + barCentre);
}

double SliderModel::ValueToBarFraction(double v) const {
  return Clamp01(Zoom() * (v - barCentre) + 0.5);
}

SliderHsl SliderModel::CurrentHsl() const { return HslOf(red, green, blue); }

// Relies on the clamping of the two conversions: anything beyond the view reads as exactly 0 or 1.
// The edges themselves count as outside too, so black and white do so even at zoom 1, where
// CentreOn then leaves barCentre at 0.5.
bool SliderModel::IsCurrentOutOfView() const {
  const SliderHsl hsl = CurrentHsl();
  const double across = HueToFieldFraction(hsl.hue);
  const double along = ValueToBarFraction(hsl.lightness);
  return across <= 0.0 || across >= 1.0 || along <= 0.0 || along >= 1.0;
}

// Needs each minimum to be no larger than its maximum, as std::clamp demands; SetMinimum and
// SetMaximum keep that order.
bool SliderModel::ClampToLimits(bool mark) {
  bool moved = false;
  auto limit = [&](double& value, double low, double high, bool& changed) {
    const double before = value;
    value = std::clamp(value, low, high);
    if (std::fabs(value - before) > kEpsilon) {
      moved = true;
      if (mark) changed = true;
    }
  };
  limit(red, redMin, redMax, redChanged);
  limit(green, greenMin, greenMax, greenChanged);
  limit(blue, blueMin, blueMax, blueChanged);
  // This comes after all three channels are limited, so the view follows the final colour.
  // CentreOn changes no channel, so no second pass is needed.
  if (IsCurrentOutOfView()) CentreOn(red, green, blue);
  return moved;
}

// A minimum cannot push its maximum up: with redMax 0.6, a request for 0.8 stores 0.6. The colour
// is then pulled inside the new range.
void SliderModel::SetMinimum(double r, double g, double b) {
  redMin = std::clamp(r, 0.0, redMax);
  greenMin = std::clamp(g, 0.0, greenMax);
  blueMin = std::clamp(b, 0.0, blueMax);
  ClampToLimits(true);
}

void SliderModel::SetMaximum(double r, double g, double b) {
  redMax = std::clamp(r, redMin, 1.0);
  greenMax = std::clamp(g, greenMin, 1.0);
  blueMax = std::clamp(b, blueMin, 1.0);
  ClampToLimits(true);
}

void SliderModel::SetColour(double r, double g, double b) {
  red = r;
  green = g;
  blue = b;
  // All channels are marked even when the new colour equals the old one, so the next
  // TakeInvalidation reports both parts.
  redChanged = greenChanged = blueChanged = true;
  ClampToLimits(true);
}

void SliderModel::SetHsl(std::optional<double> hue, std::optional<double> saturation,
                         std::optional<double> lightness) {
  const SliderHsl start = CurrentHsl();
  if (!hue && !saturation && !lightness) return;
  SliderHsl now{hue ? Clamp01(*hue) : start.hue,
                saturation ? Clamp01(*saturation) : start.saturation,
                lightness ? Clamp01(*lightness) : start.lightness};
  // Converting through the limits moves the other components too; a few rounds bring
  // back those that were not asked to change.
  for (int round = 0; round < kSetHslRounds; ++round) {
    // Components that were asked for are not reset here: they carry on from what the limits left
    // of them in the previous round.
    if (!hue) now.hue = start.hue;
    if (!saturation) now.saturation = start.saturation;
    if (!lightness) now.lightness = start.lightness;
    HslToRgb(now.hue, now.saturation, now.lightness, &red, &green, &blue);
    // Without marking, because intermediate rounds may move channels back and forth; the marks
    // below compare only the final result with the start.
    ClampToLimits(false);
    now = CurrentHsl();
  }
  // The old mark is kept in the condition because CentreOn may have set it during the rounds, when
  // the view moved.
  hueChanged = hueChanged || std::fabs(now.hue - start.hue) > kEpsilon;
  saturationChanged = saturationChanged || std::fabs(now.saturation - start.saturation) > kEpsilon;
  lightnessChanged = lightnessChanged || std::fabs(now.lightness - start.lightness) > kEpsilon;
}

void SliderModel::CentreOn(double r, double g, double b) {
  const SliderHsl hsl = HslOf(r, g, b);
  // The exact comparison keeps the field's view number, and with it the rendered background, while
  // the hue centre stays the same.
  if (hsl.hue != hueCentre) {
    hueCentre = hsl.hue;
    DiscardFieldImage();
    hueChanged = true;
  }
  // Near an end the view stops at that end instead of centring the colour: at zoom 4, lightness
  // 0.95 gives centre 0.875, which shows 0.75 to 1.
  const double centre = ClampToBarView(hsl.lightness);
  if (centre != barCentre) {
    barCentre = centre;
    lightnessChanged = true;
  }
}

void SliderModel::SetZoomLevel(int level) {
  // Limiting happens in int, before the value is narrowed to 16 bits. A step past either end
  // yields the current level and returns below without marks.
  const auto limited =
      static_cast<std::int16_t>(std::clamp(level, 0, static_cast<int>(maxZoomLevel)));
  if (limited == zoomLevel) return;
  zoomLevel = limited;
  DiscardFieldImage();
  // Set here as well as in CentreOn, which marks only centres that move: a new zoom changes the
  // picture even around the same centre.
  hueChanged = true;
  CentreOn(red, green, blue);
  lightnessChanged = true;
}

void SliderModel::ZoomIn() { SetZoomLevel(zoomLevel + 1); }

void SliderModel::ZoomOut() { SetZoomLevel(zoomLevel - 1); }

SliderModel::Invalidation SliderModel::TakeInvalidation(bool force) {
  // A changed channel affects both parts, whereas a hue or saturation mark concerns the field and
  // a lightness mark the bar. The marks start out true, so the first call reports both.
  const bool channels = redChanged || greenChanged || blueChanged;
  Invalidation result{force || channels || hueChanged || saturationChanged,
                      force || channels || lightnessChanged};
  redChanged = greenChanged = blueChanged = false;
  hueChanged = saturationChanged = lightnessChanged = false;
  return result;
}

SliderRect SliderModel::FieldThumbRect(const SliderRect& r) const {
  const SliderHsl hsl = CurrentHsl();
  const double h = Clamp01(hsl.hue);
  const double s = Clamp01(hsl.saturation);
  const int w = r.Width();
  const int ht = r.Height();
  const int m = fieldMargin;
  int x;
  int y;
  if (wheel) {
    const double angle = h * kTwoPi;
    const int cx = r.left + w / 2;
    const int cy = r.top + ht / 2;
    // A width of 200 gives a radius of 200 * 0.85 / 2 = 85 pixels at full saturation. Width and
    // height scale separately, so an oblong field gets an ellipse. Pixel rows grow downward, so
    // hue 0.25 lies below the centre.
    x = cx + RoundOffsetHalfUp(std::cos(angle) * s * w * kWheelExtent / 2);
    y = cy + RoundOffsetHalfUp(std::sin(angle) * s * ht * kWheelExtent / 2);
  } else {
    // With width 100 and margin 3, fractions 0 to 1 map to left + 1 to left + 97. TrackFieldPoint
    // inverts the same scale, so both must change together.
    x = r.left + m - 2 + RoundOffsetHalfUp(HueToFieldFraction(h) * (w - 2 * m + 2));
    y = r.bottom - m + RoundOffsetHalfUp(-(ht - 2 * m + 2) * s);
  }
  const int n = fieldThumbHalf;
  return {x - n, y - n, x + n + 1, y + n + 1};
}

std::optional<SliderRect> SliderModel::BarThumbRect(const SliderRect& r) const {
  const int len = BarLength(r);
  const int m = barMargin;
  const int n = barThumbHalf;
  // With margin 3, a bar of 5 pixels or fewer has no room for a marker.
  if (len - m - 1 <= 1) return std::nullopt;
  double p = std::pow(Clamp01(CurrentHsl().lightness), 1.0 / gamma);
  if (reversed) p = 1.0 - p;
  const double f = ValueToBarFraction(p);
  if (vertical) {
    // Counted up from the bottom: with length 100, margin 3, half size 1 and f = 0.5, k is 48 and
    // the marker spans bottom - 52 to bottom - 49.
    const int k = RoundOffsetHalfUp(f * (len - m - 2));
    return SliderRect{r.left + 2, r.bottom - k - 2 * n - 2, r.right - 2, r.bottom - k - 1};
  }
  const int x = r.left + m + RoundOffsetHalfUp(f * (len - 2 * m - 1));
  return SliderRect{x - n, r.top + 2, x + n + 1, r.bottom - 2};
}

void SliderModel::TrackFieldPoint(const SliderRect& r, int px, int py) {
  const int m = fieldMargin;
  const double w = r.Width();
  const double h = r.Height();
  // Keeps the pointer just inside the ends: width 100 and margin 3 give fractions from 1/96 to
  // 95/96 in the plain field, so reaching an edge does not by itself put the hue out of view. The
  // inner maximum keeps the clamp's bounds in order for a very narrow rectangle.
  const double x = std::clamp(px, r.left + m - 1, std::max(r.left + m - 1, r.right - m - 1));
  const double y = py;
  double hue;
  double saturation;
  if (wheel) {
    const double cx = r.left + r.Width() / 2;
    const double cy = r.top + r.Height() / 2;
    const double fx = (x - cx) / (w * kWheelExtent / 2);
    const double fy = (y - cy) / (h * kWheelExtent / 2);
    hue = std::atan2(fy, fx) / kTwoPi;
    // atan2 gives angles from -pi to pi, so the half above the centre comes out negative and is
    // moved up by one turn.
    if (hue < 0) hue += 1.0;
    saturation = std::sqrt(fx * fx + fy * fy);
  } else {
    const double fx = (x - (r.left + m - 2)) / (w - 2 * m + 2);
    const double fy = (y - (r.bottom - m)) / -(h - 2 * m + 2);
    hue = FieldFractionToHue(fx);
    saturation = Clamp01(fy);
  }
  SetHsl(hue, saturation, std::nullopt);
}

void SliderModel::TrackBarPoint(const SliderRect& r, int x, int y) {
  const int len = BarLength(r);
  const int c = len - barMargin;
  // The same test as in BarThumbRect: a bar without a marker ignores the pointer.
  if (c - 1 <= 1) return;
  const int n = barThumbHalf;
  const double d = vertical ? r.bottom - n - y - 2 : x - n - r.left - 1;
  const double f = c - 2 != 0 ? Clamp01(d / (c - 2)) : 0.0;
  double v = BarFractionToValue(f);
  // Undoes BarThumbRect's steps in the opposite order, reversal first and then the exponent. With
  // gamma 2 and no reversal, 0.5 becomes lightness 0.25, which the marker maps back to 0.5.
  if (reversed) v = 1.0 - v;
  SetHsl(std::nullopt, std::nullopt, std::pow(v, gamma));
}

SliderRgb8 SliderModel::FieldGradientColour(int column, int width, int rowFromBottom,
                                            int height) const {
  double gr, gg, gb;
  HslToRgb(0.0, 0.0, 0.5, &gr, &gg, &gb);
  double fr = gr, fg = gg, fb = gb;
  HslToRgb(FieldFractionToHue(static_cast<double>(column) / width), 1.0, 0.5, &fr, &fg, &fb);
  // At a fixed lightness RGB is linear in saturation, so mixing grey and full colour replaces a
  // conversion per pixel. Halfway up a pure red column this gives 0.75, 0.25, 0.25, or bytes 191,
  // 64, 64.
  const double t = height > 0 ? static_cast<double>(rowFromBottom) / height : 0.0;
  return ToBytes(gr + t * (fr - gr), gg + t * (fg - gg), gb + t * (fb - gb));
}

SliderRgb8 SliderModel::BarLineColour(int line, int length) const {
  const SliderHsl hsl = CurrentHsl();
  const double l = Clamp01(hsl.lightness);
  const double m = std::min(l, 1.0 - l);
  double p = std::pow(l, 1.0 / gamma);
  if (reversed) p = 1.0 - p;
  const double v = BarFractionToValue(static_cast<double>(line - 1) / (length - 2));
  const double r = p < 0.5 ? v : 1.0 - v;
  double lineLightness = std::pow(v, 1.0 / gamma);
  if (reversed) lineLightness = 1.0 - lineLightness;
  // With gamma 1, no reversal and current lightness 0.25, m is 0.25: the line at v = 0.5 gets half
  // the colour's saturation, and the line at v = 0.2 keeps all of it.
  const double lineSaturation = (r > 0.0 && r > m) ? hsl.saturation * m / r : hsl.saturation;
  double cr = 0, cg = 0, cb = 0;
  HslToRgb(hsl.hue, lineSaturation, lineLightness, &cr, &cg, &cb);
  return ToBytes(cr, cg, cb);
}

}  // namespace vq

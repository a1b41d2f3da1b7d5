#pragma once
// The colour picker's state and geometry: an RGB colour in [0, 1] with a lower and an
// upper limit per channel, shown as hue across and saturation up a field (or around a
// colour wheel) and as lightness along a bar; the hue axis and the bar zoom around the
// colour in steps of the square root of two. Plain data and arithmetic: the window side
// (slider_control.h) draws what this computes.
#include <cstdint>
#include <optional>

namespace vq {

struct SliderRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  [[nodiscard]] int Width() const { return right - left; }
  [[nodiscard]] int Height() const { return bottom - top; }
  friend bool operator==(const SliderRect&, const SliderRect&) = default;
};

struct SliderRgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const SliderRgb8&, const SliderRgb8&) = default;
};

struct SliderHsl {
  double hue = 0.0;
  double saturation = 0.0;
  double lightness = 0.0;
};

class SliderModel {
 public:
  std::int16_t fieldThumbHalf = 1;  // the field marker is 2n+1 pixels square
  std::int16_t fieldMargin = 3;
  double gamma = 1.0;  // lightness exponent of the bar
  std::int16_t barThumbHalf = 1;
  std::int16_t barMargin = 3;
  bool wheel = false;
  double hueCentre = 0.0;  // hue at the middle of the field's width
  double barCentre = 0.5;  // lightness at the middle of the bar
  double zoomBase = 1.4142135623730951;
  std::int16_t maxZoomLevel = 4;
  std::int16_t zoomLevel = 0;
  bool vertical = false;
  bool reversed = false;  // the bar runs from light to dark
  double redMin = 0, red = 0, redMax = 1;
  double greenMin = 0, green = 0, greenMax = 1;
  double blueMin = 0, blue = 0, blueMax = 1;
  bool redChanged = true, greenChanged = true, blueChanged = true;
  bool hueChanged = true, saturationChanged = true, lightnessChanged = true;
  // Counts the hue views: it changes whenever the field's background must be rendered
  // anew (zoom or hue centre changed).
  std::uint32_t fieldView = 0;

  [[nodiscard]] double Zoom() const;
  [[nodiscard]] double ClampToBarView(double x) const;
  [[nodiscard]] double FieldFractionToHue(double x) const;
  [[nodiscard]] double HueToFieldFraction(double hue) const;
  [[nodiscard]] double BarFractionToValue(double y) const;
  [[nodiscard]] double ValueToBarFraction(double v) const;
  [[nodiscard]] bool IsCurrentOutOfView() const;
  [[nodiscard]] SliderHsl CurrentHsl() const;

  // Limits the values; with `mark`, channels that moved are marked changed. Re-centres
  // the view when the colour then lies outside it. True when a value moved.
  bool ClampToLimits(bool mark);
  void SetMinimum(double r, double g, double b);
  void SetMaximum(double r, double g, double b);
  void SetColour(double r, double g, double b);
  // Replaces the given components; the others are kept where they were while the colour
  // respects the limits.
  void SetHsl(std::optional<double> hue, std::optional<double> saturation,
              std::optional<double> lightness);
  void CentreOn(double r, double g, double b);
  void ZoomIn();
  void ZoomOut();
  // Limited to [0, maxZoomLevel]; a change re-centres the view on the colour.
  void SetZoomLevel(int level);
  void DiscardFieldImage() { ++fieldView; }

  // What Refresh must invalidate; clears the change marks.
  struct Invalidation {
    bool field = false;
    bool bar = false;
  };
  [[nodiscard]] Invalidation TakeInvalidation(bool force);

  // Marker rectangles in the item's client coordinates. An empty optional: no marker.
  [[nodiscard]] SliderRect FieldThumbRect(const SliderRect& client) const;
  [[nodiscard]] std::optional<SliderRect> BarThumbRect(const SliderRect& client) const;
  // The colour follows a pointer at (x, y), given with the item's rectangle in the same
  // (screen) coordinates.
  void TrackFieldPoint(const SliderRect& item, int x, int y);
  void TrackBarPoint(const SliderRect& item, int x, int y);

  // The field background at column i, row j from the bottom (0 grey, h full colour).
  [[nodiscard]] SliderRgb8 FieldGradientColour(int column, int width, int rowFromBottom,
                                               int height) const;
  // The colour of bar line g (1 .. len - 2) for the current colour.
  [[nodiscard]] SliderRgb8 BarLineColour(int line, int length) const;
  [[nodiscard]] int BarLength(const SliderRect& client) const {
    return vertical ? client.Height() : client.Width();
  }
};

// v + 0.5 truncated toward zero: how every computed pixel offset becomes an integer.
[[nodiscard]] int RoundOffsetHalfUp(double v);

}  // namespace vq

// The colour picker's arithmetic: view mappings, zoom, limits, markers and dragging.
#include <doctest/doctest.h>

#include <cmath>

#include "ui/slider_model.h"

using namespace vq;

namespace {

// Field and bar items as a dialog would hold them: a 200 x 100 field and a 200 x 20 bar.
constexpr SliderRect kField{0, 0, 200, 100};
constexpr SliderRect kBar{0, 0, 200, 20};

// The centre pixel of a rectangle whose right edge is exclusive; a marker from 10 to 15 is centred
// on 12.
int CentreX(const SliderRect& r) { return (r.left + r.right - 1) / 2; }
int CentreY(const SliderRect& r) { return (r.top + r.bottom - 1) / 2; }

}  // namespace

TEST_CASE("the bar shows the whole lightness range until it is zoomed") {
  SliderModel m;
  // Unzoomed, the view is as wide as the whole range, so 0.5 is the only centre that keeps it
  // inside 0 to 1.
  for (double x : {0.0, 0.2, 0.9, 1.0}) CHECK(m.ClampToBarView(x) == 0.5);
  m.SetColour(0.9, 0.9, 0.9);
  m.ZoomIn();
  // One step multiplies the zoom by the square root of 2, and two steps double it.
  CHECK(m.Zoom() == doctest::Approx(1.41421356));
  CHECK(m.barCentre > 0.5);  // the zoomed view follows the colour
  // A view 1 / zoom wide must end at 1.0 or before. At zoom 1.414 its half width is 0.354, so the
  // centre stops at 0.646 although the colour's lightness is 0.9.
  CHECK(m.barCentre <= 1.0 - 0.5 / m.Zoom() + 1e-12);
  // More steps than there are levels: the surplus is ignored, here at the maximum and below at 0.
  for (int i = 0; i < 10; ++i) m.ZoomIn();
  CHECK(m.zoomLevel == m.maxZoomLevel);
  CHECK(m.Zoom() == doctest::Approx(4.0));
  for (int i = 0; i < 10; ++i) m.ZoomOut();
  CHECK(m.zoomLevel == 0);
}

TEST_CASE("hue mappings wrap around the centre and invert each other") {
  SliderModel m;
  m.hueCentre = 0.9;
  // Level 2 is a zoom of 2, so the field shows half the hue circle, from 0.65 to 1.15. Fraction
  // 0.1 gives hue 0.7, and 0.8 gives 1.05, which wraps to 0.05; the inverse has to undo that wrap.
  m.zoomLevel = 2;
  for (double fraction : {0.1, 0.5, 0.8}) {
    const double hue = m.FieldFractionToHue(fraction);
    CHECK(hue >= 0.0);
    CHECK(hue <= 1.0);
    CHECK(m.HueToFieldFraction(hue) == doctest::Approx(fraction));
  }
  CHECK(m.FieldFractionToHue(0.5) == doctest::Approx(0.9));
  CHECK(m.FieldFractionToHue(1.0) == doctest::Approx(0.15));  // 0.9 + 0.25, wrapped
}

TEST_CASE("a zoom change asks for a new field background; a drag does not") {
  SliderModel m;
  m.SetColour(1.0, 0.0, 0.0);
  // The view value is what tells whether the background still fits, so a drag must leave it equal
  // even though it changes the colour.
  const auto view = m.fieldView;
  m.TrackFieldPoint(kField, 50, 40);
  m.TrackBarPoint(kBar, 120, 10);
  CHECK(m.fieldView == view);
  m.ZoomIn();
  CHECK(m.fieldView != view);
}

TEST_CASE(
    "dragging the field: the hue stops at the border column, the saturation follows up to 1") {
  SliderModel m;
  m.SetColour(0.5, 0.25, 0.25);
  // Far to the right and above the field: both coordinates are out of range, and each is limited
  // on its own.
  m.TrackFieldPoint(kField, 5000, -300);
  const SliderHsl far = m.CurrentHsl();
  // The last column inside the margin, which should give the same hue as the point far outside.
  m.TrackFieldPoint(kField, kField.right - m.fieldMargin - 1, -300);
  const SliderHsl border = m.CurrentHsl();
  CHECK(far.hue == doctest::Approx(border.hue));
  CHECK(far.saturation == doctest::Approx(1.0));
}

TEST_CASE("a click outside the wheel gives full saturation") {
  SliderModel m;
  m.wheel = true;
  m.SetColour(0.5, 0.5, 0.5);
  m.TrackFieldPoint(kField, 199, 50);  // right edge, beyond the wheel's radius
  CHECK(m.CurrentHsl().saturation == doctest::Approx(1.0));
  // Approx adds a scale of 1 to the compared size, so an epsilon of 0.01 still allows about 0.01
  // around zero. Hue 0 points to the right of the centre.
  CHECK(m.CurrentHsl().hue == doctest::Approx(0.0).epsilon(0.01));
}

TEST_CASE("the marker sits where a drag puts it") {
  SliderModel m;
  m.SetColour(0.2, 0.6, 0.3);
  const SliderRect marker = m.FieldThumbRect(kField);
  const SliderHsl before = m.CurrentHsl();
  // Dragging to the marker's own centre should change nothing beyond pixel rounding. One row of
  // this 100-pixel field is a coarser step than one column, hence the wider tolerance for
  // saturation.
  m.TrackFieldPoint(kField, CentreX(marker), CentreY(marker));
  CHECK(m.CurrentHsl().hue == doctest::Approx(before.hue).epsilon(0.01));
  CHECK(m.CurrentHsl().saturation == doctest::Approx(before.saturation).epsilon(0.03));
  const SliderRect again = m.FieldThumbRect(kField);
  CHECK(again.left == marker.left);
  CHECK(std::abs(again.top - marker.top) <= 1);  // offsets round half up, also below 0
}

TEST_CASE("a gamma of 2 shows lightness L at the square root of L along the bar") {
  SliderModel m;
  m.gamma = 2.0;
  // The square root of 0.25 is 0.5, so the marker belongs halfway along the part of the bar
  // between its margins.
  m.SetHsl(0.0, 0.0, 0.25);
  const auto marker = m.BarThumbRect(kBar);
  REQUIRE(marker);
  const int x = CentreX(*marker);
  const int expected =
      kBar.left + m.barMargin + RoundOffsetHalfUp(0.5 * (kBar.Width() - 2 * m.barMargin - 1));
  CHECK(x == expected);
  m.TrackBarPoint(kBar, x, 10);
  CHECK(m.CurrentHsl().lightness == doctest::Approx(0.25).epsilon(0.02));
  SliderModel tiny;
  // A bar 5 pixels wide has no room for a marker, so the result is empty and callers must test it.
  CHECK_FALSE(tiny.BarThumbRect({0, 0, 5, 20}));
}

TEST_CASE("limits hold the colour, and the components not asked for stay put") {
  SliderModel m;
  m.SetColour(0.6, 0.3, 0.2);
  m.SetMaximum(0.7, 1.0, 1.0);
  m.SetMinimum(0.0, 0.0, 0.1);
  const SliderHsl start = m.CurrentHsl();
  // Components passed as nullopt keep their values, so only lightness is asked for. The limits
  // then stop the colour on the way up, without shifting its hue.
  m.SetHsl(std::nullopt, std::nullopt, 0.9);  // asks for more red than allowed
  CHECK(m.red <= 0.7 + 1e-9);
  CHECK(m.blue >= 0.1 - 1e-9);
  CHECK(m.CurrentHsl().hue == doctest::Approx(start.hue).epsilon(0.02));
  m.SetMinimum(0.9, 0.0, 0.0);  // a minimum above the maximum stops at it
  CHECK(m.redMin == doctest::Approx(0.7));
}

TEST_CASE("refresh invalidates only what changed") {
  SliderModel m;
  // Taking the invalidation also records the current state as shown: a new model reports both
  // parts, and the same call straight after reports neither.
  auto first = m.TakeInvalidation(false);
  CHECK(first.field);
  CHECK(first.bar);
  auto none = m.TakeInvalidation(false);
  CHECK_FALSE(none.field);
  CHECK_FALSE(none.bar);
  m.SetHsl(std::nullopt, std::nullopt, 0.7);
  auto lightness = m.TakeInvalidation(false);
  CHECK(lightness.bar);
  CHECK_FALSE(lightness.field);  // the field's marker shows hue and saturation only
  auto forced = m.TakeInvalidation(true);
  CHECK(forced.field);
  CHECK(forced.bar);
}

TEST_CASE("the field runs from grey at the bottom to the full hue at the top") {
  SliderModel m;
  // The third argument counts up from the bottom: 0 is grey and 100 is full saturation. Lightness
  // 0.5 comes out as 128, since 127.5 rounds up.
  CHECK(m.FieldGradientColour(100, 200, 0, 100) == SliderRgb8{128, 128, 128});
  CHECK(m.FieldGradientColour(100, 200, 100, 100) == SliderRgb8{255, 0, 0});  // hue 0 at the middle
  // The default view covers the whole circle around hue 0, so the left edge is half a turn away.
  const SliderRgb8 left = m.FieldGradientColour(0, 200, 100, 100);            // hue 0.5: cyan
  CHECK(left == SliderRgb8{0, 255, 255});
}

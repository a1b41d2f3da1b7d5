/*
 * Checks the number conversions behind the sharpening dialog and the geometry of its zoom view.
 * The first two tests are table driven: typed entries become stored values with an accepted flag,
 * and stored values go to slider positions and back. The zoom test is one long sequence on a
 * single view, so each step starts from the state the earlier ones left.
 */
#include "filters/sharpen_dialog_values.h"

#include <doctest/doctest.h>

#include "filters/sharpen_zoom_view.h"

namespace vq {
namespace {

TEST_CASE("typed entries are held to their ranges and say when they were not taken as typed") {
  const struct {
    SharpenField field;
    std::optional<double> entry;
    bool negative;
    std::int32_t value;
    bool accepted;
  } cases[] = {
      {SharpenField::Intensity, 600, false, 500, false},
      {SharpenField::Intensity, 250, false, 250, true},
      {SharpenField::Threshold, 2.5, false, 25, true},
      {SharpenField::Threshold, 12, false, 100, false},
      {SharpenField::SharpenUpTo, 30, true, 70, true},
      {SharpenField::SharpenUpTo, 30, false, 30, true},
      {SharpenField::LightContour, -5, false, 0, false},
      {SharpenField::TolvThreshold, std::nullopt, false, 42, false},
  };
  for (const auto& c : cases) {
    CAPTURE(static_cast<int>(c.field));
    // The 42 is the fallback that an empty entry returns, unaccepted. A threshold is stored in
    // tenths, so 12 becomes 120 and is cut to 100. With the negative flag, 30 is stored as 100 -
    // 30 = 70.
    const FieldEntry e = TakeFieldEntry(c.field, c.entry, 42, c.negative);
    CHECK(e.value == c.value);
    CHECK(e.accepted == c.accepted);
  }
  CHECK(ShownFieldValue(SharpenField::Threshold, 25, false) == doctest::Approx(2.5));
  CHECK(ShownFieldValue(SharpenField::SharpenUpTo, 70, true) == 30);
}

TEST_CASE("the sliders of intensity and threshold follow their tables both ways") {
  const SharpenSliderScales s;
  const struct {
    SharpenField field;
    std::int32_t value;
    std::int32_t position;
  } cases[] = {{SharpenField::Intensity, 500, 100}, {SharpenField::Intensity, 100, 50},
               {SharpenField::Intensity, 300, 85},  {SharpenField::Intensity, 0, 0},
               {SharpenField::Threshold, 25, 50},   {SharpenField::Threshold, 100, 100},
               {SharpenField::Threshold, 10, 20},   {SharpenField::Oversharpen, 37, 37}};
  for (const auto& c : cases) {
    CAPTURE(c.value);
    // Intensity is not linear: 0 to 100 takes the first half of the slider and 100 to 500 the
    // second.
    CHECK(SliderForField(s, c.field, c.value, false) == c.position);
    CHECK(FieldFromSlider(s, c.field, c.position, false) == c.value);
  }
  CHECK(SliderForField(s, SharpenField::SharpenUpTo, 80, true) == 20);
  CHECK(FieldFromSlider(s, SharpenField::SharpenUpTo, 20, true) == 80);
}

TEST_CASE("the zoom view stays within 1x..8x and inside the pane") {
  SharpenZoomView v;
  v.Init({0, 0, 400, 300});
  CHECK_FALSE(v.ZoomBy(-1));
  REQUIRE(v.ZoomBy(1));
  CHECK(v.View().right - v.View().left == 200);
  CHECK(v.View().bottom - v.View().top == 150);
  // Centred on 390,5 the 200 x 150 view would span 290..490 and -70..80, so it shifts to 200..400
  // and 0..150.
  v.Update({390, 5});  // near a corner: the view moves back inside
  CHECK(v.View().right == 400);
  CHECK(v.View().top == 0);
  CHECK(v.CentrePoint().x == 300);
  CHECK(v.CentrePoint().y == 75);
  for (int i = 0; i < 6; ++i) REQUIRE(v.ZoomBy(1));
  CHECK(v.Factor() == 8);
  CHECK_FALSE(v.ZoomBy(1));
  CHECK(v.Factor() == 8);
  v.Centre();
  // Pane distances are divided by the factor: at 8x, 80 and -16 move the centre from 200,150 by 10
  // and -2.
  v.Pan(true, 80, -16);
  CHECK(v.CentrePoint().x == 210);
  CHECK(v.CentrePoint().y == 148);
  v.Pan(false, -80, 0);  // from where the drag began
  CHECK(v.CentrePoint().x == 190);
}

}  // namespace
}  // namespace vq

/*
 * Checks the arithmetic that ties a print's resolution to its size on the page: the slider's
 * positions and knob, the resizing of a frame, and the typed scale and size fields. The resizing
 * tests first call BeginResolutionDrag, which records the starting geometry, and then pass that
 * state to ResizeForResolution with the wanted dpi. Both give no result for input that has no
 * meaning, such as a picture without pixels or a resolution of 0. The view scale of one pixel a
 * millimetre makes pixel rectangles and millimetre sizes directly comparable.
 */
#include <doctest/doctest.h>

#include "print/page/resolution_resize.h"
#include "print/panels/resolution_slider.h"

using namespace vq;

namespace {
// A4 shown 1 mm per pixel.
const ViewScale kOneMmPerPixel{210, 297, 210, 297};
}  // namespace

TEST_CASE("the slider maps positions to resolutions along its segments") {
  // With 200 usable pixels the segments end at 25, 75, 90 and 100 percent, at 150, 400, 800 and
  // 1600 dpi. Position 2 is 1 percent, a twenty-fifth of the first segment: 75 + 75 / 25 = 78.
  // Position 260 lies past the end and is held at 1600.
  const std::int32_t usable = 200;
  struct Row {
    std::int32_t position, dpi;
  } rows[] = {{0, 75}, {2, 78}, {50, 150}, {150, 400}, {180, 800}, {200, 1600}, {260, 1600}};
  for (const Row& row : rows) {
    CAPTURE(row.position);
    CHECK(SliderPosToDpi(row.position, usable) == row.dpi);
  }
  CHECK(DpiToSliderPos(400, usable) == 150);
  // Resolutions beyond the slider's range, 75 to 1600 dpi, are held at its ends.
  CHECK(DpiToSliderPos(2000, usable) == 200);
  CHECK(DpiToSliderPos(60, usable) == 0);
  CHECK(DpiToSliderPos(300, usable) == 110);  // 25 + 50 x 150 / 250 percent
  CHECK(SliderPosToDpi(DpiToSliderPos(800, usable), usable) == 800);
  CHECK(SliderPosToDpi(10, 0) == 75);  // no usable width divides nothing
  // A control too narrow for any travel gives 0 rather than a negative width.
  CHECK(SliderUsableWidth(5) == 0);
  CHECK(SliderKnobRect(30, 20) == IntRect{30, 3, 37, 17});
}

TEST_CASE("the knob is pressed while the button holds it, hot under the pointer") {
  using S = SliderKnobState;
  CHECK(HoverKnobState(S::kNormal, true, false) == S::kHot);
  CHECK(HoverKnobState(S::kHot, true, true) == S::kPressed);
  // A pressed knob stays pressed when the pointer slides off it. In the next case a button that
  // went down elsewhere does not grab the knob.
  CHECK(HoverKnobState(S::kPressed, false, true) == S::kPressed);
  CHECK(HoverKnobState(S::kNormal, false, true) == S::kNormal);
  CHECK(HoverKnobState(S::kHot, false, false) == S::kNormal);
}

TEST_CASE("without crop the frame follows the picture about its centre") {
  // 3000 x 2000 pixels shown 254 x 169 mm: 300 dpi.
  const IntRect rect{10, 10, 264, 179};
  const auto drag = BeginResolutionDrag(rect, rect, {10, 10, 254, 169}, false, false, {3000, 2000},
                                        false, 300, kOneMmPerPixel);
  REQUIRE(drag);
  CHECK(CurrentPrintResolution(*drag) == 300);
  const auto result = ResizeForResolution(*drag, 600, kOneMmPerPixel);
  REQUIRE(result);
  CHECK(result->resolution == 600);
  // 3000 pixels at 600 dpi are 5 inches, 127 mm. The centre stays at 10 + 254 / 2 = 137.
  CHECK(result->itemMm.width == doctest::Approx(127));
  CHECK(result->itemMm.height == doctest::Approx(84.667).epsilon(0.001));
  CHECK(result->itemMm.x + result->itemMm.width / 2 == doctest::Approx(137));
  CHECK(result->picture == result->item);
  CHECK_FALSE(ResizeForResolution(*drag, 0, kOneMmPerPixel));
}

TEST_CASE("in crop mode the picture shrinks inside the frame until it would not cover it") {
  // A 100 x 100 mm frame showing the middle of a 3000 x 2000 picture 200 x 133 mm.
  const IntRect frame{50, 50, 150, 150};
  const IntRect picture{0, 33, 200, 166};
  const auto drag = BeginResolutionDrag(picture, frame, {50, 50, 100, 100}, false, true,
                                        {3000, 2000}, false, 300, kOneMmPerPixel);
  REQUIRE(drag);
  CHECK(drag->crop);  // Alt inverts the item's mode
  // At 450 dpi the picture measures about 169 x 113 mm, which still covers the 100 mm frame, so
  // the wanted resolution is granted.
  const auto wider = ResizeForResolution(*drag, 450, kOneMmPerPixel);
  REQUIRE(wider);
  CHECK(wider->resolution == 450);
  CHECK(wider->item == frame);
  CHECK(wider->picture.left <= frame.left);
  CHECK(wider->picture.bottom >= frame.bottom);

  // At 1000 dpi the picture would be 76 mm wide: held where it just covers the frame.
  const auto limited = ResizeForResolution(*drag, 1000, kOneMmPerPixel);
  REQUIRE(limited);
  CHECK(limited->resolution < 1000);
  // The height runs out first: 2000 pixels over 100 mm are 2000 x 25.4 / 100 = 508 dpi.
  CHECK(limited->resolution == doctest::Approx(508).epsilon(0.01));
  CHECK(limited->picture.top <= frame.top);
  CHECK(limited->picture.bottom >= frame.bottom);
}

TEST_CASE("a quarter-turned picture counts the file's height across") {
  const IntRect rect{0, 0, 100, 150};
  const auto drag = BeginResolutionDrag(rect, rect, {0, 0, 100, 150}, false, false, {3000, 2000},
                                        true, 300, kOneMmPerPixel);
  REQUIRE(drag);
  CHECK(drag->pixels.width == 2000);
  CHECK(drag->pixels.height == 3000);
  CHECK_FALSE(BeginResolutionDrag(rect, rect, {0, 0, 100, 150}, false, false, {0, 0}, false, 300,
                                  kOneMmPerPixel));
}

TEST_CASE("a typed scale gives the resolution, never below 10 dpi; a zero scale gives none") {
  CHECK(ResolutionForScale(300, 50) == 600);
  // 300 x 100 / 10000 would be 3 dpi, so the lower bound applies.
  CHECK(ResolutionForScale(300, 10000) == 10);
  CHECK_FALSE(ResolutionForScale(300, 0));
}

TEST_CASE("a scale step moves the scale, never below 1 %") {
  // 300 x 100 / 110 = 272.7, rounded to 273.
  CHECK(ResolutionForScaleStep(300, 100, 10) == 273);   // 110 %
  CHECK(ResolutionForScaleStep(300, 100, -1) == 303);   // 99 %
  CHECK(ResolutionForScaleStep(300, 5, -10) == 30000);  // held at 1 %
}

TEST_CASE("a typed size keeps the picture's proportion unless it is cropped or a slot") {
  const RectD item{20, 30, 150, 100};
  // Typed sizes are in centimetres and the item in millimetres: 12 gives 120 mm, and the height
  // follows as 100 x 120 / 150 = 80. The 99 in the field that was not edited is ignored.
  const RectD byWidth = ItemSizeFromEdit(item, 12, 99, false, true);
  CHECK(byWidth.width == doctest::Approx(120));
  CHECK(byWidth.height == doctest::Approx(80));
  CHECK(byWidth.x == 20);
  const RectD byHeight = ItemSizeFromEdit(item, 99, 5, false, false);
  CHECK(byHeight.width == doctest::Approx(75));
  // With the proportion released both fields count, whichever was edited.
  const RectD both = ItemSizeFromEdit(item, 12, 5, true, true);
  CHECK(both.width == doctest::Approx(120));
  CHECK(both.height == doctest::Approx(50));
}

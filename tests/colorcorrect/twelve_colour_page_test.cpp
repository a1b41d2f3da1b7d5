/*
 * Checks the calculations behind the twelve-colour page without opening a window: parsing typed
 * values, choosing a sector from a hue, scrolling the columns, stepping a sector through its
 * strips, and the geometry of the colour wheel. Sector values are six numbers in the order R, G,
 * B, C, M, Y. The inputs are plain values, so the cases share no state and can run in any order.
 */
#include "colorcorrect/twelve_colour_page.h"

#include <doctest/doctest.h>

namespace vq {
namespace {

using Values = std::array<std::int16_t, kSectorComponents>;

// StepSector changes the values in place; taking v by value gives each check its own copy.
Values Step(SectorStrip strip, int sector, int step, Values v) {
  StepSector(strip, sector, step, v);
  return v;
}

TEST_CASE("typed values: empty is 0, rounding to nearest, the limit, and invalid text") {
  struct Row {
    const char* text;
    std::optional<std::int16_t> value;
  };
  // A comma counts as a decimal point, and halves such as 2,5 go up to 3. Too large a number is
  // cut to the limit, while exponents are rejected as text, so -1e9 has no value instead of -1000.
  const Row rows[] = {{"", 0},
                      {"12", 12},
                      {"-15", -15},
                      {"-14.6", -15},
                      {"2,5", 3},
                      {"+7", 7},
                      {"99999", 1000},
                      {"-1e9", std::nullopt},
                      {"abc", std::nullopt},
                      {"-", std::nullopt},
                      {"1.2.3", std::nullopt}};
  for (const Row& row : rows) {
    CAPTURE(row.text);
    CHECK(ParseSectorValue(row.text) == row.value);
  }
}

TEST_CASE("a picked hue selects its sector") {
  // Hues run from 0 to 1 and sectors are 30 degrees wide, centred on multiples of 30. Sector 0
  // therefore reaches across the wrap, and sector 1 starts at 15 degrees.
  CHECK(SectorOfHue(350.0 / 360) == 0);
  CHECK(SectorOfHue(15.0 / 360) == 1);
  CHECK(SectorOfHue(14.4 / 360) == 0);
  CHECK(SectorOfHue(60.0 / 360) == 2);
  CHECK(SectorOfHue(344.0 / 360) == 11);
  CHECK(SectorOfHue(1.0) == 0);
}

TEST_CASE("a picked hue selects one of the six sectors by its rounded degrees") {
  struct Case {
    double degrees;
    int sector;  // R, G, B, C, M, Y
  };
  // Sectors are numbered R, G, B, C, M, Y, but around the circle yellow follows red, so the
  // results do not rise with the angle. Rounding comes first: 29.6 becomes 30 and is yellow, and
  // 359.6 becomes 360 and wraps to red.
  for (const Case c : {Case{29.0, 0}, Case{29.6, 5}, Case{30.0, 5}, Case{89.0, 5}, Case{90.0, 1},
                       Case{150.0, 3}, Case{209.0, 3}, Case{210.0, 2}, Case{270.0, 4},
                       Case{329.0, 4}, Case{330.0, 0}, Case{359.6, 0}}) {
    CAPTURE(c.degrees);
    CHECK(SixSectorOfHue(c.degrees / 360) == c.sector);
  }
}

TEST_CASE("columns wrap around the twelve sectors; hidden selected sectors show on the arrows") {
  // With sector 10 in the first column, column 3 shows (10 + 3) mod 12 = 1.
  CHECK(VisibleSector(10, 3) == 1);
  CHECK(ColumnOfSector(10, 1) == 3);
  CHECK_FALSE(ColumnOfSector(0, 6).has_value());
  std::array<std::uint8_t, kTwelveSectors> selection{};
  selection[10] = 1;
  // From sector 0, sector 10 is two steps to the left but ten to the right, so the left arrow
  // marks it.
  CHECK(HiddenSelected(0, selection).left);
  CHECK_FALSE(HiddenSelected(0, selection).right);
  CHECK(HiddenSelected(2, selection).right);
  CHECK_FALSE(HiddenSelected(5, selection).left);
}

TEST_CASE("strip steps") {
  CHECK(Step(SectorStrip::Lightness, 0, 1, {}) == Values{1, 0, 0, 1, 0, 0});
  CHECK(Step(SectorStrip::Lightness, 0, 10, {}) == Values{10, 0, 0, 10, 0, 0});
  CHECK(Step(SectorStrip::Saturation, 3, 2, {}) == Values{0, -2, 2, 0, 2, -2});
  // A hue step depends on what the sector already holds: with M at 5 it takes 2 off M and adds 1
  // to R, but from zero it adds 2 to Y and takes 1 off R.
  CHECK(Step(SectorStrip::Hue, 0, 1, {0, 0, 0, 0, 5, 0}) == Values{1, 0, 0, 0, 3, 0});
  CHECK(Step(SectorStrip::Hue, 0, 1, {}) == Values{-1, 0, 0, 0, 0, 2});
  CHECK(Step(SectorStrip::Hue, 2, -1, {0, 4, 0, 0, 0, 0}) == Values{0, 3, 0, 0, 0, 2});
  CHECK(Step(SectorStrip::Hue, 7, 1, {}) == Values{0, -1, 0, 0, 1, 0});
  CHECK(Step(SectorStrip::Hue, 4, 0, {1, 2, 3, 4, 5, 6}) == Values{1, 2, 3, 4, 5, 6});
  // Values saturate instead of wrapping.
  CHECK(Step(SectorStrip::Lightness, 0, 10, {995, 0, 0, 0, 0, 0})[0] == kSectorValueLimit);
}

TEST_CASE("the wheel: angles, value lines and drags") {
  CHECK(PointAngle({0, 0}, {10, 0}) == 0);
  // Screen y grows downward, so a point above the centre has a negative y and lies at 90 degrees.
  CHECK(PointAngle({0, 0}, {0, -10}) == 90);
  CHECK(PointAngle({0, 0}, {-10, 0}) == 180);
  CHECK(PointAngle({0, 0}, {0, 10}) == 270);
  // Whole degrees: the half is added before the cut toward zero, so -45 becomes 316.
  CHECK(PointAngle({0, 0}, {10, 10}) == 316);

  const WheelGeometry wheel = MakeWheelGeometry(128, 128);
  CHECK(wheel.radius == 58);
  CHECK(wheel.usable == 58 - 15);
  // 80 is beyond the full scale of 50, so the line stops at the end of the usable radius and is
  // dotted to show that it was cut.
  const std::optional<WheelLine> beyond = ComponentLine(wheel, kCompR, 80, 50);
  REQUIRE(beyond.has_value());
  CHECK(beyond->dotted);
  CHECK(beyond->to.x == wheel.centre.x + wheel.dot + 1 + wheel.usable);
  CHECK_FALSE(ComponentLine(wheel, kCompG, 0, 50).has_value());

  // Beyond the rim at full scale 50 the value passes 50; sideways inside the wheel it is 0,
  // sideways outside it the drag's starting value.
  const WheelPoint centre = wheel.centre;
  CHECK(DragValue(wheel, centre, 0, 1, {centre.x + 70, centre.y}, 50, 7) > 50);
  CHECK(DragValue(wheel, centre, 0, 1, {centre.x, centre.y - 20}, 50, 7) == 0);
  CHECK(DragValue(wheel, centre, 0, 1, {centre.x, centre.y - 70}, 50, 7) == 7);
  CHECK(FullScaleOfZoomStep(ZoomStepOfFullScale(25)) == 25);
  CHECK(ZoomStepOfFullScale(33) == 33);
}

TEST_CASE("sector display colours") {
  CHECK(SectorDisplayColour(0, 1.0) == std::array<std::uint8_t, 3>{255, 0, 0});
  // Sector 1 lies halfway between red and yellow, so green is 127.5, rounded to 128. A strength of
  // 0 gives white whatever the sector.
  CHECK(SectorDisplayColour(1, 1.0) == std::array<std::uint8_t, 3>{255, 128, 0});
  CHECK(SectorDisplayColour(8, 0.0) == std::array<std::uint8_t, 3>{255, 255, 255});
}

}  // namespace
}  // namespace vq

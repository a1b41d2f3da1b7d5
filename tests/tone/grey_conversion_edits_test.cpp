/*
 * Exercises the edits behind the grey conversion settings: dragging the dividers between three
 * factors, stepping sector bars in a six by six matrix, finding the sector of a hue, and
 * resetting, restoring or undoing values. The edits change the settings or matrix passed in, so
 * later checks in a case build on earlier steps.
 */
#include "tone/grey_conversion_edits.h"

#include <doctest/doctest.h>

#include "tone/grey_layer.h"

namespace vq {
namespace {

// The bar starts at x = 10, so a share becomes 10 + 200 * share: red 0.3 puts the first divider at
// 70, and red plus green 0.89 puts the second at 188.
constexpr BarSpan kBar{10, 210};  // 200 pixels wide

TEST_CASE("grey factors: the dividers keep every factor at least 0.05") {
  GreyLightnessDefaults settings = DefaultGreyLightness();
  CHECK(FactorDividerX(settings, FactorDivider::RedGreen, kBar) == 70);
  CHECK(FactorDividerX(settings, FactorDivider::GreenBlue, kBar) == 188);
  // A hit needs only to be near: 72 is two pixels off the divider at 70.
  CHECK(HitTestFactorDivider(settings, 72, kBar) == FactorDivider::RedGreen);
  CHECK(HitTestFactorDivider(settings, 186, kBar) == FactorDivider::GreenBlue);
  CHECK(HitTestFactorDivider(settings, 100, kBar) == FactorDivider::None);
  CHECK(HitTestFactorDivider(settings, 5, kBar) == FactorDivider::None);

  DragFactorDivider(settings, FactorDivider::RedGreen, -500, kBar);  // fully left
  CHECK(settings.redWeight == doctest::Approx(0.05));
  // A divider moves weight between its two neighbours only: 0.89 - 0.05 leaves 0.84 for green, and
  // blue keeps its share.
  CHECK(settings.greenWeight == doctest::Approx(0.84));
  DragFactorDivider(settings, FactorDivider::RedGreen, 500, kBar);  // against blue
  CHECK(settings.greenWeight == doctest::Approx(0.05));
  CHECK(settings.redWeight + settings.greenWeight + settings.blueWeight == doctest::Approx(1.0));
  DragFactorDivider(settings, FactorDivider::GreenBlue, 1000, kBar);
  CHECK(settings.blueWeight == doctest::Approx(0.05));
  CHECK(settings.greenWeight >= 0.05 - 1e-9);

  // Dividers on top of each other: the range collapses and nothing goes below the minimum.
  settings.redWeight = 0.5;
  settings.greenWeight = 0.0;
  settings.blueWeight = 0.5;
  // With green at 0 both dividers stand at x = 110, leaving no room for the minimum; the range
  // must still not be reversed.
  const BarSpan range = FactorDividerRange(settings, FactorDivider::GreenBlue, kBar);
  CHECK(range.left <= range.right);
}

TEST_CASE("grey sectors: a bar moves its two entries and stops at the limits") {
  SixColourMatrix matrix{};
  StepGreySectorBar(matrix, 0, 10);
  CHECK(matrix[0] == 10);  // (red, red)
  CHECK(matrix[3] == 10);  // (red, cyan)
  StepGreySectorBar(matrix, 5, -1);
  // Entries are stored as row * 6 + column, and a bar's two entries are three columns apart in one
  // row.
  CHECK(matrix[5 * 6 + 2] == -1);  // (yellow, blue)
  CHECK(matrix[5 * 6 + 5] == -1);  // (yellow, yellow)
  CHECK(GreySectorBarEntry(4) == 4 * 6 + 1);
  // From 10, another 120 steps of 10 would give 1210, so the limit of 999 is reached.
  for (int i = 0; i < 120; ++i) StepGreySectorBar(matrix, 0, 10);
  CHECK(matrix[0] == 999);
  StepGreySectorBar(matrix, 6, 1);  // no such bar
}

TEST_CASE("grey sectors: picked hues") {
  struct Row {
    GreyConversionMode mode;
    int degrees;
    GreySector sector;
  };
  // Factors split the circle into three sectors of 120 degrees and the six colours into sectors of
  // 60, each centred on its hue. Red therefore spans the wrap at 360, and an unknown mode gives no
  // sector.
  for (const Row row : {Row{GreyConversionMode::Factors, 60, GreySector::Green},
                        Row{GreyConversionMode::Factors, 59, GreySector::Red},
                        Row{GreyConversionMode::Factors, 300, GreySector::Red},
                        Row{GreyConversionMode::Factors, 250, GreySector::Blue},
                        Row{GreyConversionMode::SixColour, 60, GreySector::Yellow},
                        Row{GreyConversionMode::SixColour, 29, GreySector::Red},
                        Row{GreyConversionMode::SixColour, 180, GreySector::Cyan},
                        Row{GreyConversionMode::SixColour, 300, GreySector::Magenta},
                        Row{GreyConversionMode::SixColour, 359, GreySector::Red},
                        Row{static_cast<GreyConversionMode>(0), 60, GreySector::None}}) {
    CHECK(HueSector(row.mode, row.degrees) == row.sector);
  }
}

TEST_CASE("grey settings: reset of the mode, restore and the undo copy") {
  GreyConversionLayer layer;
  GreyLightnessDefaults& settings = layer.Settings();
  settings.version = static_cast<std::int32_t>(GreyConversionMode::SixColour);
  SixColourMatrix matrix{};
  matrix[0] = 40;
  WriteSixColourMatrix(settings, matrix);
  settings.redWeight = 0.5;
  // A copy by value, so later edits through the settings reference do not change it.
  const GreyLightnessDefaults opened = settings;

  SaveGreySettingsSnapshot(layer);
  ResetGreyModeValues(settings);  // the matrix of the mode, not the weights
  CHECK(ReadSixColourMatrix(settings)[0] == 0);
  CHECK(settings.redWeight == 0.5);
  // The swap exchanges the values in place, so the same call undoes and redoes, and the reference
  // shows the result each time.
  SwapGreySettingsSnapshot(layer);  // undo
  CHECK(ReadSixColourMatrix(settings)[0] == 40);
  CHECK(layer.IsActive());
  SwapGreySettingsSnapshot(layer);  // redo
  CHECK(ReadSixColourMatrix(settings)[0] == 0);
  CHECK_FALSE(layer.IsActive());

  settings.version = static_cast<std::int32_t>(GreyConversionMode::Factors);
  ResetGreyModeValues(settings);
  CHECK(settings.redWeight == 0.3);
  // Restoring brings back the mode as well as the matrix and the weights.
  RestoreGreyValues(settings, opened);
  CHECK(settings.version == static_cast<std::int32_t>(GreyConversionMode::SixColour));
  CHECK(ReadSixColourMatrix(settings)[0] == 40);
  CHECK(settings.redWeight == 0.5);
}

}  // namespace
}  // namespace vq

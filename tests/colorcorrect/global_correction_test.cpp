#include "colorcorrect/global_correction.h"

#include <doctest/doctest.h>

namespace vq {
namespace {

// A frame whose red, green and blue curves rise through the default points.
FrameSettings CurveFrame() {
  FrameSettings frame{};
  constexpr std::int16_t kLevels[kToneBasePoints] = {0, 32, 64, 128, 192, 224, 255};
  for (auto& block : frame.tone) {
    for (int p = 0; p < kToneBasePoints; ++p) block.outputPoints[p] = kLevels[p];
  }
  PrepareGlobalCorrectionBase(frame);
  return frame;
}

TEST_CASE("global correction: a red position shifts the points of the zones that are on") {
  struct Row {
    GlobalSensitivity sensitivity;
    int p5, p4, p3;
  };
  for (const Row row :
       {Row{GlobalSensitivity::Full, 5, 10, 10}, Row{GlobalSensitivity::Quarter, 1, 2, 2},
        Row{GlobalSensitivity::Half, 2, 5, 5}}) {
    FrameSettings frame = CurveFrame();
    ApplyGlobalPosition(frame, 0, 60, kGlobalZoneHighlights | kGlobalZoneMidtones, row.sensitivity);
    const ToneBlock& red = frame.tone[1];
    CHECK(red.outputPoints[5] == 224 + row.p5);
    CHECK(red.outputPoints[4] == 192 + row.p4);
    CHECK(red.outputPoints[3] == 128 + row.p3);
    CHECK(red.outputPoints[2] == 64);  // the shadows are off
    CHECK(red.outputPoints[1] == 32);
    CHECK(frame.tone[0].outputPoints[4] == 192);  // the master curve never moves
    CHECK(frame.tone[2].outputPoints[4] == 192);
    // The positions read back from the frame, and so does the stored shift.
    CHECK(GlobalPositionsFromFrame(frame, kGlobalZoneHighlights, row.sensitivity)[0] ==
          50 + (row.sensitivity == GlobalSensitivity::Quarter ? 8
                : row.sensitivity == GlobalSensitivity::Half  ? 10
                                                              : 10));
  }
}

TEST_CASE("global correction: levels clamp, negative amounts truncate toward zero") {
  FrameSettings frame = CurveFrame();
  ApplyGlobalPosition(frame, 2, 0, kGlobalZonesAll, GlobalSensitivity::Full);  // a = -50
  CHECK(frame.tone[3].outputPoints[1] == 7);                                   // 32 - 25
  CHECK(frame.tone[3].outputPoints[2] == 14);
  ApplyGlobalPosition(frame, 2, 47, kGlobalZonesAll, GlobalSensitivity::Half);  // -3 / 2 = -1
  CHECK(frame.tone[3].outputPoints[2] == 63);
  CHECK(frame.tone[3].outputPoints[1] == 32);  // -1 / 2 = 0
  frame.tone[1].outputPoints[5] = 250;
  PrepareGlobalCorrectionBase(frame);
  ApplyGlobalPosition(frame, 0, 100, kGlobalZonesAll, GlobalSensitivity::Full);
  CHECK(frame.tone[1].outputPoints[5] == 255);
}

TEST_CASE("global correction: closing stores the shift, reopening and reset restore the base") {
  FrameSettings frame = CurveFrame();
  ApplyGlobalPositions(frame, {70, 50, 40}, kGlobalZoneMidtones, GlobalSensitivity::Full);
  StoreGlobalCorrection(frame, kGlobalZoneMidtones);
  CHECK(frame.globalCorrectionOffsets[1][3] == 20);
  CHECK(frame.globalCorrectionOffsets[3][3] == -10);
  CHECK(frame.globalCorrectionZones == kGlobalZoneMidtones);

  // The next opening finds the same base and the same positions.
  FrameSettings reopened = frame;
  PrepareGlobalCorrectionBase(reopened);
  CHECK(reopened.globalCorrectionBase[1][3] == 128);
  const GlobalPositions positions =
      GlobalPositionsFromFrame(reopened, GlobalZonesOf(reopened), GlobalSensitivity::Full);
  CHECK(positions == GlobalPositions{70, 50, 40});

  ResetGlobalCorrection(reopened);
  CHECK(reopened.tone[1].outputPoints[3] == 128);
  CHECK(reopened.globalCorrectionOffsets[1][3] == 0);

  // A stored shift that would take the base out of range is clamped on opening.
  FrameSettings odd = CurveFrame();
  odd.globalCorrectionOffsets[2][1] = 100;
  PrepareGlobalCorrectionBase(odd);
  CHECK(odd.globalCorrectionBase[2][1] == 0);
  odd.globalCorrectionZones = 0;
  CHECK(GlobalZonesOf(odd) == kGlobalZonesAll);
}

TEST_CASE("global correction: zone presses") {
  CHECK(PressGlobalZone(kGlobalZonesAll, kGlobalZoneMidtones, ZonePress::Only) ==
        kGlobalZoneMidtones);
  CHECK(PressGlobalZone(kGlobalZoneMidtones, kGlobalZoneShadows, ZonePress::Toggle) == 6);
  CHECK(PressGlobalZone(kGlobalZoneMidtones, kGlobalZoneMidtones, ZonePress::Toggle) ==
        kGlobalZoneMidtones);  // the last zone stays on
  CHECK(PressGlobalZone(kGlobalZoneShadows, kGlobalZoneShadows, ZonePress::All) == kGlobalZonesAll);
}

TEST_CASE("global correction: the colour circle") {
  // Red to the right, cyan to the left, also exactly on the horizontal (no division by zero).
  CHECK(CirclePointAt(30, 0, 50, 50).hue == doctest::Approx(0.0));
  CHECK(CirclePointAt(-30, 0, 50, 50).hue == doctest::Approx(0.5));
  CHECK(CirclePointAt(0, 30, 50, 50).hue == doctest::Approx(0.25));
  CHECK(CirclePointAt(0, -30, 50, 50).hue == doctest::Approx(0.75));
  CHECK(CirclePointAt(30, 40, 50, 50).radius == doctest::Approx(1.0));
  CHECK(CirclePointAt(10, 0, 0, 0).radius == 0);  // an empty item

  // The centre is no shift; a point on the rim to the right is full red.
  CHECK(CirclePositions(CirclePointAt(0, 0, 50, 50)) == GlobalPositions{50, 50, 50});
  CHECK(CirclePositions(CirclePointAt(80, 0, 50, 50)) == GlobalPositions{100, 0, 0});

  int x = 0;
  int y = 0;
  CHECK_FALSE(CircleMarkOffset({50, 50, 50}, 50, 50, &x, &y));
  REQUIRE(CircleMarkOffset({100, 0, 0}, 50, 50, &x, &y));
  CHECK(x == 50);
  CHECK(y == 0);
  REQUIRE(CircleMarkOffset({0, 50, 50}, 50, 40, &x, &y));  // half-saturated cyan: left
  CHECK(x < 0);

  CHECK(CircleNudge(0.0) == GlobalPositions{+1, -1, -1});
  CHECK(CircleNudge(0.5) == GlobalPositions{-1, +1, +1});
  CHECK(CircleNudge(0.95) == GlobalPositions{+1, -1, -1});
}

TEST_CASE("global correction: value fields and the sensitivity switch") {
  CHECK(GlobalFieldValue(200, true) == 200);
  CHECK(GlobalFieldValue(255, false) == 0);
  CHECK(GlobalFieldValue(0, false) == 100);
  CHECK(GlobalFieldValue(128, false) == 50);
  CHECK(GlobalZonePoint(0) == 4);
  CHECK(GlobalZonePoint(2) == 2);
  CHECK(SensitivityAtHeight(0, 30) == GlobalSensitivity::Full);
  CHECK(SensitivityAtHeight(15, 30) == GlobalSensitivity::Half);
  CHECK(SensitivityAtHeight(29, 30) == GlobalSensitivity::Quarter);
}

}  // namespace
}  // namespace vq

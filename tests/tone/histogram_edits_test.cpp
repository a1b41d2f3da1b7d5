/*
 * Checks the edits of tone blocks: typed values, dragged markers and the removal of a colour cast.
 * Typed values are limited by the other values of the block. A drag is worked out from the block
 * as it was at the start, and the cast removal writes into the channel blocks of a frame.
 */
#include "tone/histogram_edits.h"

#include <doctest/doctest.h>

namespace vq {
namespace {

ToneBlock Neutral() {
  ToneBlock b{};
  ResetHistogramBlock(&b);
  return b;
}

TEST_CASE("ink percentages convert exactly at both ends") {
  CHECK(LevelOfInkPercent(0) == 255);
  CHECK(LevelOfInkPercent(100) == 0);
  // Half of 255 is 127.5, which is cut to 127.
  CHECK(LevelOfInkPercent(50) == 127);
  for (int level : {0, 1, 127, 254, 255}) {
    const int p = InkPercentOfLevel(level);
    // The percentage has to survive the trip through a level. The level itself need not, as 256
    // levels share 101 percentages.
    CHECK(InkPercentOfLevel(LevelOfInkPercent(p)) == p);
  }
}

TEST_CASE("typed fields stay within the limits the other values set") {
  ToneBlock b = Neutral();
  b.highlight = 200;
  // The shadow stays 20 below the highlight of 200. The result is true when the typed value had to
  // be changed, and false when it was taken as it is.
  CHECK(SetToneField(&b, ToneField::ShadowPoint, 190));  // clamped
  CHECK(b.shadow == 180);
  CHECK_FALSE(SetToneField(&b, ToneField::HighlightPoint, 230));
  CHECK(SetToneField(&b, ToneField::Midtones, -30));
  CHECK(b.midtoneCorrection == -20);
  b.compressionHigh = 200;
  // The compression high of 200 limits the output minimum to 190, and this 190 in turn keeps the
  // compression high at 200 below.
  CHECK(SetToneField(&b, ToneField::ShadowOutput, 195));
  CHECK(b.outputMinimum == 190);
  CHECK(SetToneField(&b, ToneField::CompressionHigh, 150));
  CHECK(b.compressionHigh == 200);  // at least Min + 10
  // In the ink display a typed percentage is a level; the field shows it back.
  CHECK(LevelOfShownValue(ToneField::ShadowPoint, 0, false) == 255);
  CHECK(ShownToneFieldValue(b, ToneField::HighlightPoint, false) == InkPercentOfLevel(230));
  CHECK(ShownToneFieldValue(b, ToneField::Midtones, false) == -20);
}

TEST_CASE("dragged range and compression markers push the other pair along") {
  ToneBlock start = Neutral();
  start.compressionLow = 30;
  start.outputMinimum = 40;
  ToneBlock b = start;
  // 40 - 25 gives 15, which passes the compression low of 30 and takes it along.
  DragToneMarker(&b, start, ToneField::ShadowOutput, -25);  // below compression low
  CHECK(b.outputMinimum == 15);
  CHECK(b.compressionLow == 15);
  b = start;
  DragToneMarker(&b, start, ToneField::CompressionLow, 50);  // into the range
  CHECK(b.compressionLow == 80);
  CHECK(b.outputMinimum == 80);
  b = start;
  DragToneMarker(&b, start, ToneField::HighlightOutput, -300);
  CHECK(b.outputMaximum == 50);  // at least Min + 10
  b = start;
  DragToneMarker(&b, start, ToneField::ShadowPoint, 400);
  CHECK(b.shadow == 235);

  ToneBlock typed = Neutral();
  typed.outputMinimum = 40;
  typed.compressionLow = 60;
  // With true the output range wins: the compression low of 60 comes down to the minimum of 40.
  ReconcileRangeAndCompression(&typed, true);
  CHECK(typed.compressionLow == 40);
}

TEST_CASE("the cast removal spreads the basis over the colour channels") {
  // The basis takes the lowest shadow and the highest highlight of the three channels.
  const CastRemovalBasis basis = CastRemovalBasisOf({10, 20, 30}, {240, 250, 200});
  CHECK(basis.lo == 10);
  CHECK(basis.hi == 250);
  FrameSettings frame{};
  ApplyCastRemoval(basis, 0, &frame);
  CHECK(frame.tone[3].shadow == 10);
  CHECK(frame.tone[3].highlight == 250);
  // At 50 a channel lies halfway between the basis and its own points: blue gets 10 + (30 - 10) /
  // 2 = 20 and 250 - (250 - 200) / 2 = 225.
  ApplyCastRemoval(basis, 50, &frame);
  CHECK(frame.colourCastRemoval == 50);
  CHECK(frame.tone[3].shadow == 20);
  CHECK(frame.tone[3].highlight == 225);
  CHECK(frame.tone[0].shadow == 0);  // the master stays
  CHECK(CastRemovalMatches(basis, 50, frame));
  frame.tone[2].shadow = 11;  // changed by hand
  CHECK_FALSE(CastRemovalMatches(basis, 50, frame));
}

}  // namespace
}  // namespace vq

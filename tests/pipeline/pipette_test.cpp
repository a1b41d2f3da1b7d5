/*
 * Applies pipette clicks to a frame's tone settings and checks which fields change. Click builds
 * the input, and PipetteContext holds the options and the confirm callback, through which
 * ApplyPipettePoint asks before it accepts a highlight that is too dark. A click acts on the frame
 * left by the previous one, so order matters within a test: the shadow limit depends on the
 * highlight set before it.
 */
#include <doctest/doctest.h>

#include <vector>

#include "frame_fixture.h"
#include "pipeline/set_point_pipette.h"

using namespace vq;
using vq::test::FrameMaker;

namespace {

PipetteClick Click(PipetteKind kind, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                   bool shift = false) {
  PipetteClick click;
  click.kind = kind;
  click.picked = {r, g, b};
  click.shift = shift;
  // The position is the same for every click, which is what makes a second neutral click hit the
  // first point.
  click.x = 0.4;
  click.y = 0.6;
  click.markerWidth = 0.02;
  click.markerHeight = 0.02;
  return click;
}

}  // namespace

TEST_CASE("highlight and shadow pipettes set the colour channels' limits") {
  FrameMaker maker;
  FrameSettings frame = maker.Make();
  PipetteContext context;
  context.options.highlightOffset = 4;
  context.options.shadowOffset = 6;
  std::vector<int> asked;
  // Records the question and answers no; asked must stay alive as long as this callback is in use.
  context.confirm = [&asked](int id) {
    asked.push_back(id);
    return false;
  };
  REQUIRE(ApplyPipettePoint(&frame, Click(PipetteKind::Highlight, 200, 200, 200), context) ==
          PipetteResult::Applied);
  for (int c = 1; c <= 3; ++c) {
    CHECK(frame.tone[c].highlight == 200);
    // Integer division: 4 * 255 / 100 = 10, so the maximum is 245.
    CHECK(frame.tone[c].outputMaximum == 255 - 4 * 255 / 100);
    CHECK(frame.tone[c].compressionHigh == 255);
  }
  CHECK(frame.tone[0].highlight == 255);  // colour frames leave the master
  CHECK(asked.empty());

  const FrameSettings before = frame;
  CHECK(ApplyPipettePoint(&frame, Click(PipetteKind::Highlight, 120, 130, 140), context) ==
        PipetteResult::Declined);
  CHECK(asked == std::vector<int>{kHighlightTooDarkQuestion});
  // A declined click must leave the frame as it was, byte for byte.
  CHECK(std::memcmp(&frame, &before, sizeof frame) == 0);

  context.confirm = [](int) { return true; };
  REQUIRE(ApplyPipettePoint(&frame, Click(PipetteKind::Shadow, 250, 250, 250), context) ==
          PipetteResult::Applied);
  CHECK(frame.tone[1].shadow == 180);  // at most the highlight minus 20
  CHECK(frame.tone[1].outputMinimum == 6 * 255 / 100);

  frame = maker.Make();
  REQUIRE(ApplyPipettePoint(&frame, Click(PipetteKind::Shadow, 10, 20, 30, true), context) ==
          PipetteResult::Applied);
  // With shift held, the lowest picked value, 10 out of 10, 20 and 30, goes to all three colour
  // channels.
  CHECK(frame.tone[1].shadow == 10);
  CHECK(frame.tone[2].shadow == 10);
  CHECK(frame.tone[3].shadow == 10);

  // Grey frames take the mean into the master channel; an inverted frame the inverse.
  frame = maker.Make();
  frame.colorMode = FrameColorMode::Grey;
  frame.invert = 1;
  REQUIRE(ApplyPipettePoint(&frame, Click(PipetteKind::Shadow, 240, 250, 245), context) ==
          PipetteResult::Applied);
  // The mean of 240, 250 and 245 is 245, and its inverse is 255 - 245 = 10.
  CHECK(frame.tone[0].shadow == 10);
  CHECK(frame.tone[1].shadow == 0);
}

TEST_CASE("a second neutral click on the same spot removes the point") {
  FrameMaker maker;
  FrameSettings frame = maker.Make();
  PipetteContext context;
  context.options.neutralTargetFixed = true;
  context.options.neutralTarget = 50;
  REQUIRE(ApplyPipettePoint(&frame, Click(PipetteKind::Neutral, 120, 128, 140), context) ==
          PipetteResult::Applied);
  CHECK(frame.greyPoints[0][0] == doctest::Approx(0.4));
  CHECK(frame.greyPoints[0][1] == doctest::Approx(0.6));
  CHECK(ApplyPipettePoint(&frame, Click(PipetteKind::Neutral, 120, 128, 140), context) ==
        PipetteResult::NeutralPointRemoved);
  CHECK(frame.greyPoints[0][0] == 0.0);
}

TEST_CASE("the tool's reset gives every block its full range and clears the mid-tone points") {
  FrameMaker maker;
  FrameSettings frame = maker.Make();
  PipetteContext context;
  context.options.neutralTargetFixed = true;
  context.options.neutralTarget = 50;
  REQUIRE(ApplyPipettePoint(&frame, Click(PipetteKind::Shadow, 40, 50, 60), context) ==
          PipetteResult::Applied);
  REQUIRE(ApplyPipettePoint(&frame, Click(PipetteKind::Neutral, 120, 128, 140), context) ==
          PipetteResult::Applied);
  // Set by hand, so that the reset also has a highlight and an output maximum to undo, on top of
  // what the two clicks changed.
  frame.tone[2].highlight = 230;
  frame.tone[1].outputMaximum = 240;
  const std::int16_t contrast = frame.tone[3].contrast;
  ResetSetPoints(&frame);
  // The loop includes block 0, the master, not just the colour channels.
  for (const ToneBlock& b : frame.tone) {
    CHECK(b.shadow == 0);
    CHECK(b.highlight == 255);
    CHECK(b.outputMinimum == 0);
    CHECK(b.outputMaximum == 255);
    for (const auto& pair : b.greyBalance)
      for (const std::int16_t v : pair) CHECK(v == 0);
  }
  CHECK(frame.greyPoints[0][0] == 0.0);
  CHECK(frame.tone[3].contrast == contrast);  // the other corrections stay
}

// The help table: rows per dialog, shared tables and the state-dependent substitutions.
#include <doctest/doctest.h>

#include "ui/help_table.h"

using namespace vq;

TEST_CASE("rows pair controls with strings; dialogs without help have none") {
  const HelpRow* row = FindHelpRow(110, 1200);
  REQUIRE(row);
  CHECK(row->stringId == 26044);
  CHECK(FindHelpRow(110, 4242) == nullptr);
  CHECK(HelpRowsOf(9999).empty());
  CHECK(HelpRowsOf(247).data() == HelpRowsOf(1551).data());  // one table for both
  const HelpRow* red = FindHelpRow(367, kHelpCodeF5);
  REQUIRE(red);
  CHECK(red->colour == HelpColour::Red);
  for (std::int32_t dialog : DialogsWithHelp())
    for (const HelpRow& r : HelpRowsOf(dialog)) CHECK(r.colour != HelpColour::WindowText);
}

TEST_CASE("substitutions follow the state") {
  struct Case {
    std::int32_t dialog;
    std::int32_t item;
    HelpContext context;
    std::int32_t expected;
  };
  HelpContext transparency;
  transparency.transparency = true;
  HelpContext rightHalf;
  rightHalf.cursorInRightHalf = true;
  HelpContext negative;
  negative.negative = true;
  HelpContext zoomedUp;
  zoomedUp.zoomScaling = 1;
  HelpContext alt;
  alt.altDown = true;
  HelpContext sharpenShift;
  sharpenShift.sharpenHasTwoStored = true;
  sharpenShift.shiftDown = true;
  const Case cases[] = {
      {110, 1229, {}, 1229},
      {110, 1229, transparency, kHelpCodeF6},
      {110, 1227, transparency, kHelpCodeF7},
      {110, 1224, rightHalf, kHelpCodeF8},
      {305, 1203, negative, kHelpCodeFF},
      {305, 1206, sharpenShift, kHelpCodeFB},
      {305, 1206, negative, 1206},
      {367, 1060, zoomedUp, kHelpCodeF5},
      {367, 1019, alt, kHelpCodeFF},
      {367, 1017, {}, kHelpCodeF3},
      {1547, 1043, {}, kHelpCodeFE},
      {175, 1229, transparency, 1229},
  };
  for (const Case& c : cases) {
    CAPTURE(c.dialog);
    CAPTURE(c.item);
    CHECK(SubstituteHelpItem(c.dialog, c.item, c.context) == c.expected);
  }
}

TEST_CASE("the colour page shows the output profile only for the printing models") {
  HelpContext c;
  c.outputModel = 2;
  CHECK(WantsProfileLine(1548, c));
  c.outputModel = 1;
  CHECK_FALSE(WantsProfileLine(1548, c));
  c.outputModel = 5;
  CHECK_FALSE(WantsProfileLine(110, c));
}

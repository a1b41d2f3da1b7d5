// The help rows that the shell installs: every folder's dialogs answer through the toolkit,
// with their own substitutions, and every row names a text the help line can hold.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>

#include "colorcorrect/resource_ids.h"
#include "core/module_instance.h"
#include "filters/resource_ids.h"
#include "tone/resource_ids.h"
#include "host/help_rows.h"
#include "host/resource_ids.h"
#include "ui/help_string_ids.h"
#include "ui/module_resources.h"

using namespace vq;

namespace {

// The help table is shared by the whole program, so each case installs it through this guard. The
// destructor puts an empty table back even when a REQUIRE leaves the case early.
struct Installed {
  Installed() { InstallDialogHelp(); }
  ~Installed() { InstallHelpTable({}); }
};

}  // namespace

TEST_CASE("the installed table answers for the dialogs of every folder") {
  Installed installed;
  const HelpRow* about = FindHelpRow(IDD_MAIN_WINDOW, IDC_MAIN_ABOUT);
  REQUIRE(about);
  CHECK(about->stringId == IDS_HELP_MAIN_ABOUT);
  const HelpRow* intensity = FindHelpRow(IDD_SHARPENING, IDC_SHARPEN_INTENSITY);
  REQUIRE(intensity);
  CHECK(intensity->stringId == IDS_HELP_SHARPEN_INTENSITY);
  // Comparing the addresses, not the contents, shows that both pages use one and the same set of
  // rows.
  CHECK(HelpRowsOf(IDD_SIX_COLOUR_PAGE).data() == HelpRowsOf(IDD_TWELVE_COLOUR_PAGE).data());
  const HelpRow* scaledUp = FindHelpRow(IDD_SCAN_WINDOW, kHelpCodeF5);
  REQUIRE(scaledUp);
  CHECK(scaledUp->colour == HelpColour::Red);
  for (std::int32_t dialog : DialogsWithHelp()) {
    CAPTURE(dialog);
    CHECK(HelpRowsOf(dialog).size() > 0);
    // WindowText is refused as a row's colour, in every dialog that has help.
    for (const HelpRow& r : HelpRowsOf(dialog)) CHECK(r.colour != HelpColour::WindowText);
  }
}

TEST_CASE("substitutions follow the state") {
  Installed installed;
  // One question to SubstituteHelpItem. `expected` equals `item` where the state must leave the
  // item alone.
  struct Case {
    std::int32_t dialog;
    std::int32_t item;
    HelpContext context;
    std::int32_t expected;
  };
  // Each context starts from the defaults and changes one field, except sharpenShift, which needs
  // two stored settings and the Shift key together.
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
  // Substitutions are paired with cases that must stay as they are. The right half changes the
  // frame info but not the About button, and transparency changes the dust item in the main window
  // but not in IDD_EXPERT, so the dialog is part of the rule. Some items, such as IDC_SCAN_SCAN,
  // are replaced even in the default state.
  const Case cases[] = {
      {IDD_MAIN_WINDOW, IDC_MAIN_SOFTWARE_DUST, {}, IDC_MAIN_SOFTWARE_DUST},
      {IDD_MAIN_WINDOW, IDC_MAIN_SOFTWARE_DUST, transparency, kHelpCodeF6},
      {IDD_MAIN_WINDOW, IDC_MAIN_DUST_DIALOG, transparency, kHelpCodeF7},
      {IDD_MAIN_WINDOW, IDC_MAIN_FRAME_INFO, rightHalf, kHelpCodeF8},
      {IDD_MAIN_WINDOW, IDC_MAIN_ABOUT, rightHalf, IDC_MAIN_ABOUT},
      {IDD_SHARPENING, IDC_SHARPEN_PROTECT_SHADOWS, negative, kHelpCodeFF},
      {IDD_SHARPENING, IDC_SHARPEN_READ_PREVIEW, sharpenShift, kHelpCodeFB},
      {IDD_SHARPENING, IDC_SHARPEN_READ_PREVIEW, negative, IDC_SHARPEN_READ_PREVIEW},
      {IDD_SCAN_WINDOW, IDC_SCAN_TOOL_ZOOM, zoomedUp, kHelpCodeF5},
      {IDD_SCAN_WINDOW, IDC_SCAN_OPTION, alt, kHelpCodeFF},
      {IDD_SCAN_WINDOW, IDC_SCAN_SCAN, {}, kHelpCodeF3},
      {IDD_FRAME_PAGE, IDC_FRAME_RESOLUTION, {}, kHelpCodeFE},
      {IDD_EXPERT, IDC_MAIN_SOFTWARE_DUST, transparency, IDC_MAIN_SOFTWARE_DUST},
  };
  for (const Case& c : cases) {
    CAPTURE(c.dialog);
    CAPTURE(c.item);
    CHECK(SubstituteHelpItem(c.dialog, c.item, c.context) == c.expected);
  }
  // The same context gives different answers for the two dialogs, so the output model alone does
  // not decide.
  HelpContext printing;
  printing.outputModel = OutputColourMode::ColourMatching;
  CHECK(WantsProfileLine(IDD_DENSITOMETER_PAGE, printing));
  CHECK_FALSE(WantsProfileLine(IDD_MAIN_WINDOW, printing));
}

TEST_CASE("every help row loads a text that the help line can hold") {
  Installed installed;
  // The size includes the terminating zero, so the longest text that fits has 255 characters.
  constexpr int kLookupBuffer = 256;
  int rowsChecked = 0;
  for (std::int32_t dialog : DialogsWithHelp()) {
    for (const HelpRow& row : HelpRowsOf(dialog)) {
      CAPTURE(dialog);
      CAPTURE(row.item);
      CAPTURE(row.stringId);
      // One byte more than the lookup's buffer tells a text that would be cut.
      char text[kLookupBuffer + 1] = {};
      // A text of 256 characters fills this larger buffer and fails the length check below. Read
      // into 256 bytes it would be cut to 255 and pass unnoticed. A length of zero means that the
      // row names no usable text.
      const int length = LoadResourceText(ModuleInstance(), row.stringId, text, sizeof text);
      CHECK(length > 0);
      CHECK(std::strlen(text) < kLookupBuffer);
      ++rowsChecked;
    }
  }
  // Empty tables would run through both loops without a single check, so at least one row must
  // have been seen.
  CHECK(rowsChecked > 0);
}

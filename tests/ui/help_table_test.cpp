// The help table: the rows the owners install, tables shared by several dialogs, and the
// state-dependent substitutions and profile line that each dialog asks for.
#include <doctest/doctest.h>

#include "ui/help_table.h"

using namespace vq;

namespace {

constexpr std::int32_t kToolDialog = 7001;
constexpr std::int32_t kLeftPage = 7002;
constexpr std::int32_t kRightPage = 7003;
constexpr std::int32_t kPlainDialog = 7004;
constexpr std::int32_t kOkButton = 1;
constexpr std::int32_t kZoomButton = 10;
constexpr std::int32_t kModeButton = 11;
constexpr std::int32_t kLaterRow = 12;

constexpr HelpRow kToolRows[] = {
    {kOkButton, 101},   {kZoomButton, 102}, {kHelpCodeF5, 103, HelpColour::Red},
    {kZoomButton, 104},  // never found: the first row for an item wins
    {kLaterRow, 105},
};
constexpr HelpRow kPageRows[] = {{kModeButton, 201}};

std::int32_t ToolHelpItem(std::int32_t item, const HelpContext& c) {
  return item == kZoomButton && c.zoomScaling == 1 ? kHelpCodeF5 : item;
}

constexpr DialogHelp kDialogs[] = {
    {kToolDialog, kToolRows, ToolHelpItem},
    {kLeftPage, kPageRows},
    {kRightPage, kPageRows, nullptr, true},
    {kPlainDialog, {}},
};

struct Installed {
  Installed() { InstallHelpTable(kDialogs); }
  ~Installed() { InstallHelpTable({}); }
};

}  // namespace

TEST_CASE("rows pair controls with strings; dialogs without help have none") {
  CHECK(DialogsWithHelp().empty());
  CHECK(FindHelpRow(kToolDialog, kOkButton) == nullptr);  // nothing before the install
  Installed installed;
  const HelpRow* row = FindHelpRow(kToolDialog, kZoomButton);
  REQUIRE(row);
  CHECK(row->stringId == 102);
  CHECK(row->colour == HelpColour::Black);
  CHECK(FindHelpRow(kToolDialog, kLaterRow)->stringId == 105);
  CHECK(FindHelpRow(kToolDialog, kHelpCodeF5)->colour == HelpColour::Red);
  CHECK(FindHelpRow(kToolDialog, 4242) == nullptr);
  CHECK(HelpRowsOf(9999).empty());
  CHECK(HelpRowsOf(kPlainDialog).empty());
  CHECK(HelpRowsOf(kLeftPage).data() == HelpRowsOf(kRightPage).data());
  CHECK(DialogsWithHelp().size() == std::size(kDialogs));
  InstallHelpTable({});
  CHECK(HelpRowsOf(kToolDialog).empty());
}

TEST_CASE("each dialog substitutes by its own rule and only it shows the profile line") {
  Installed installed;
  HelpContext zoomedUp;
  zoomedUp.zoomScaling = 1;
  CHECK(SubstituteHelpItem(kToolDialog, kZoomButton, {}) == kZoomButton);
  CHECK(SubstituteHelpItem(kToolDialog, kZoomButton, zoomedUp) == kHelpCodeF5);
  CHECK(SubstituteHelpItem(kLeftPage, kZoomButton, zoomedUp) == kZoomButton);
  CHECK(SubstituteHelpItem(9999, kZoomButton, zoomedUp) == kZoomButton);

  struct Case {
    std::int32_t dialog;
    OutputColourMode outputModel;
    bool expected;
  };
  const Case cases[] = {
      {kRightPage, OutputColourMode::ColourMatching, true},
      {kRightPage, OutputColourMode::TableCmyk, true},
      {kRightPage, OutputColourMode::Rgb, false},
      {kRightPage, OutputColourMode{0}, false},  // a stored value no mode names
      {kLeftPage, OutputColourMode::ColourMatching, false},
      {kToolDialog, OutputColourMode::TableCmyk, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.dialog);
    CAPTURE(c.outputModel);
    HelpContext context;
    context.outputModel = c.outputModel;
    CHECK(WantsProfileLine(c.dialog, context) == c.expected);
  }
}

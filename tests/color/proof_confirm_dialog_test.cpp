/*
 * Runs the real confirmation dialog once per table row, with a driver that inspects the check box,
 * clicks it if asked and then gives the answer. The return value and the caller's option byte are
 * compared afterwards.
 */
#include "color/proof_confirm_dialog.h"

#include <doctest/doctest.h>

#include "color/resource_ids.h"
#include "ui/dialog_driver.h"

namespace vq {
namespace {

// IsWindowVisible also needs the parent to be visible, so this holds only while the dialog itself
// is on screen.
bool BoxShown(HWND dialog) {
  return IsWindowVisible(GetDlgItem(dialog, IDC_PROOF_CONFIRM_DONT_ASK)) != FALSE;
}
bool BoxChecked(HWND dialog) {
  return IsDlgButtonChecked(dialog, IDC_PROOF_CONFIRM_DONT_ASK) == BST_CHECKED;
}

TEST_CASE("the answer is Yes only for Yes; the box shows and sets the caller's option") {
  // A tick toggles the box, so a set option ends at 0. The option is stored even when the close
  // box answers No.
  const struct {
    const char* name;
    bool hasOption;
    std::uint8_t option;
    bool tick;  // the box clicked before answering
    int answer;
    bool confirmed;
    std::uint8_t optionAfter;
  } rows[] = {
      {"no option: no box, No", false, 0, false, IDC_PROOF_CONFIRM_NO, false, 0},
      {"no option: Yes", false, 0, false, IDC_PROOF_CONFIRM_YES, true, 0},
      {"ticked, then Yes", true, 0, true, IDC_PROOF_CONFIRM_YES, true, 1},
      {"set option shown ticked, untick, then the close box", true, 1, true, IDCANCEL, false, 0},
      {"set option kept on No", true, 1, false, IDC_PROOF_CONFIRM_NO, false, 1},
  };
  for (const auto& row : rows) {
    CAPTURE(row.name);
    std::uint8_t option = row.option;
    bool shown = false;
    bool checkedAtStart = false;
    // Must exist before the dialog runs, since that call returns only once the dialog has been
    // answered.
    test::DialogDriver driver(
        [&](HWND dialog) {
          shown = BoxShown(dialog);
          checkedAtStart = BoxChecked(dialog);
          if (row.tick)
            SendMessageA(GetDlgItem(dialog, IDC_PROOF_CONFIRM_DONT_ASK), BM_CLICK, 0, 0);
          return true;
        },
        row.answer);
    const bool confirmed = RunProofConfirmDialog(nullptr, row.hasOption ? &option : nullptr);
    REQUIRE(driver.finished);
    CHECK(shown == row.hasOption);
    CHECK(checkedAtStart == (row.option != 0));
    CHECK(confirmed == row.confirmed);
    CHECK(option == row.optionAfter);
  }
}

}  // namespace
}  // namespace vq

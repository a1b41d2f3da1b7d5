/*
 * Tests the feeder count first as a plain conversion, then through the running dialog, where a
 * callback edits the field and records what it sees in locals that the test checks once
 * RunAdfOptionsDialog returns.
 */
#include "host/adf_options.h"

#include <doctest/doctest.h>

#include <string>

#include "host/resource_ids.h"
#include "ui/dialog_driver.h"

using namespace vq;

namespace {

std::string FieldText(HWND dialog) {
  char text[32] = {};
  GetDlgItemTextA(dialog, IDC_ADF_MAX_SCANS, text, sizeof text);
  return text;
}

}  // namespace

TEST_CASE("a typed feeder count is truncated and limited") {
  struct Row {
    double typed;
    std::int32_t value;
    bool valid;
  };
  // Only leaving 0 to 9999 makes a count invalid: 12.7 becomes 12 and stays valid, 12000 becomes
  // 9999 and does not.
  const Row rows[] = {
      {12000, 9999, false}, {-5, 0, false}, {12.7, 12, true}, {0, 0, true}, {9999, 9999, true}};
  for (const Row& row : rows) {
    const AdfScanCount count = CheckAdfScanCount(row.typed);
    CHECK(count.value == row.value);
    CHECK(count.valid == row.valid);
  }
}

TEST_CASE("an out-of-range count is stored at once and shown corrected later") {
  std::int32_t setting = 40;
  std::string shownAtOnce, shownLater, clearedKeeps;
  std::int32_t storedAtOnce = -1;
  int step = 0;
  test::DialogDriver driver(
      [&](HWND dialog) {
        if (step == 0) {
          CHECK(FieldText(dialog) == "40");
          SetDlgItemTextA(dialog, IDC_ADF_MAX_SCANS, "12000");
          // Read in the same callback run as the edit, before the delayed correction can replace
          // the text.
          storedAtOnce = setting;
          shownAtOnce = FieldText(dialog);
          step = 1;
          return false;
        }
        if (FieldText(dialog) != "9999") return false;  // the correction is due two seconds later
        shownLater = FieldText(dialog);
        // Cleared while the setting is 9999, so an empty field taken as 0 would fail the last
        // check.
        SetDlgItemTextA(dialog, IDC_ADF_MAX_SCANS, "");
        return true;
      },
      IDOK, 15000);
  RunAdfOptionsDialog(nullptr, &setting);
  CHECK(storedAtOnce == 9999);
  CHECK(shownAtOnce == "12000");
  CHECK(shownLater == "9999");
  CHECK(setting == 9999);  // an empty field keeps the setting
}

/*
 * These tests open the save dialog with its naming panel for real and work it from a callback
 * while the modal call blocks the test thread. The callback finds the panel inside the dialog,
 * edits its rows by sending messages, and copies what it sees into locals that are checked once
 * the dialog has closed. A false return keeps the dialog open for another call, and true lets the
 * driver finish with the button given to it. The file name travels both ways through the caller's
 * buffer that the record points to.
 */
#include "ui/naming_dialog.h"

#include <doctest/doctest.h>

#include <string>

#include "ui/dialog_driver.h"
#include "ui/file_dialog_ids.h"
#include "ui/file_dialogs.h"

using namespace vq;
using namespace vq::test;

namespace {

// Pairs of label and pattern, each ended by a null; the literal's own terminator supplies the
// second null that closes the list.
constexpr char kFilters[] = "TIFF (*.tif)\0*.tif\0JPEG (*.jpg)\0*.jpg\0";
// Ids of row 0; row n uses base + n, so the third row's minus button is kFirstMinus + 2.
constexpr int kFirstCombo = 0x7F00, kFirstMinus = 0x7F10, kFirstPlus = 0x7F20;

// The panel is a child window of the dialog, recognised by the group box it holds. Null means it
// has not been created yet, and the callbacks then wait for another call.
HWND NamingHook(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgItem(child, IDC_NAMING_GROUP)) return child;
  }
  return nullptr;
}

std::string Text(HWND window, int id) {
  char text[256] = {};
  GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

// Sent straight to the panel, so the handler has run by the time this returns and row counts can
// be read at once. A disabled button does not stop the message.
void Click(HWND hook, int id) {
  SendMessageA(hook, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(hook, id)));
}

RECT ScreenRect(HWND window, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(window, id), &r);
  return r;
}

}  // namespace

TEST_CASE("the naming dialog edits rows and shows the example") {
  SetFileDialogServices({});
  for (bool styles : {false, true}) {
    CAPTURE(styles);
    // Styles are switched on before the dialog exists, so its controls are created with them.
    const ULONG_PTR cookie = styles ? ActivateVisualStyles() : 0;
    char name[256] = "%nWBatch Pict%Ix04-0-01";
    FileNamingRecord record;
    record.name = name;
    record.capacity = sizeof name;
    record.startIndex = 4;
    record.zeroPadding = 1;
    int rowsAtStart = 0, rowsAfterPlus = 0, rowsAtMost = 0;
    std::string first, second, example, exampleAfterEdit;
    bool minusDisabledAlone = false, plusDisabledAtEight = false, groupGrew = false,
         nameFieldHidden = false;
    bool okBelowPanel = false, typeListInPlace = false;
    int step = 0;
    DialogDriver driver(
        [&](HWND dialog) {
          HWND hook = NamingHook(dialog);
          if (!hook || CountNamingRows(hook) == 0) return false;
          HWND timerOwner = hook;
          // The counter moves on only when the panel and its rows exist, so an early call uses up
          // no step.
          switch (step++) {
            case 0:
              rowsAtStart = CountNamingRows(hook);
              first = Text(hook, kFirstCombo);
              second = Text(hook, kFirstCombo + 1);
              example = Text(hook, IDC_NAMING_EXAMPLE);
              nameFieldHidden = !IsWindowVisible(GetDlgItem(dialog, IDC_COMMON_NAME_COMBO)) &&
                                !IsWindowVisible(GetDlgItem(dialog, IDC_COMMON_NAME_FIELD));
              return false;
            case 1: {
              RECT t = ScreenRect(dialog, IDC_COMMON_TYPE_LIST), d;
              GetWindowRect(dialog, &d);
              typeListInPlace =
                  t.top - d.top > 100 && IsWindowVisible(GetDlgItem(dialog, IDC_COMMON_TYPE_LIST));
            }
              SaveWindowShot(dialog, styles ? "naming_styled" : "naming");
              return false;
            case 2: {
              // Holiday and a 3-digit index from the start number 5.
              SetDlgItemTextA(hook, kFirstCombo, "Holiday");
              // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand
              // after it.
              SendMessageA(GetDlgItem(hook, kFirstCombo + 1), CB_SETCURSEL, 2, 0);
              SendMessageA(hook, WM_COMMAND, MAKEWPARAM(kFirstCombo + 1, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(GetDlgItem(hook, kFirstCombo + 1)));
              SetDlgItemTextA(hook, IDC_NAMING_START, "5");
              exampleAfterEdit = Text(hook, IDC_NAMING_EXAMPLE);
              const RECT groupBefore = ScreenRect(hook, IDC_NAMING_GROUP);
              Click(hook, kFirstPlus);
              rowsAfterPlus = CountNamingRows(hook);
              const RECT groupAfter = ScreenRect(hook, IDC_NAMING_GROUP);
              groupGrew = groupAfter.bottom > groupBefore.bottom;
              return false;
            }
            case 3:
              SaveWindowShot(dialog, styles ? "naming_three_rows_styled" : "naming_three_rows");
              return false;
            case 4:
              // Starting from three rows, five clicks reach the limit of eight; the other five
              // must change nothing.
              for (int i = 0; i < 10; ++i) Click(hook, kFirstPlus);
              rowsAtMost = CountNamingRows(hook);
              // The timer message is delivered directly, so the button state read next does not
              // depend on waiting for a tick.
              SendMessageA(timerOwner, WM_TIMER, 5021, 0);
              plusDisabledAtEight = !IsWindowEnabled(GetDlgItem(hook, kFirstPlus));
              {
                RECT ok = ScreenRect(dialog, IDOK),
                     index = ScreenRect(hook, IDC_NAMING_IGNORE_NAMES);
                okBelowPanel = ok.top >= index.bottom;
              }
              return false;
            case 5:
              SaveWindowShot(dialog, styles ? "naming_eight_rows_styled" : "naming_eight_rows");
              // Runs from the last row down, so that every id still names an existing row when its
              // turn comes.
              for (int n = 7; n >= 2; --n) Click(hook, kFirstMinus + n);
              Click(hook, kFirstMinus + 2);  // the third row: back to two rows
              Click(hook, kFirstMinus);
              SendMessageA(timerOwner, WM_TIMER, 5021, 0);
              minusDisabledAlone =
                  CountNamingRows(hook) == 1 && !IsWindowEnabled(GetDlgItem(hook, kFirstMinus + 1));
              return true;
          }
          return true;
        },
        IDCANCEL);
    // The driver must exist before this call, which returns only after the dialog closes. It
    // closes with Cancel, hence the false result.
    CHECK_FALSE(RunSaveDialogWithNaming(nullptr, kFilters, "C:\\", &record));
    CHECK(driver.finished);
    CHECK(rowsAtStart == 2);
    CHECK(first == "Batch Pict");
    CHECK(second == "{4-Digit Index}");
    CHECK(example == "Batch Pict0005.tif");
    CHECK(exampleAfterEdit == "Holiday005.tif");
    CHECK(nameFieldHidden);
    CHECK(typeListInPlace);
    CHECK(rowsAfterPlus == 3);
    CHECK(groupGrew);
    CHECK(rowsAtMost == 8);
    CHECK(plusDisabledAtEight);
    CHECK(okBelowPanel);
    CHECK(minusDisabledAlone);
    DeactivateVisualStyles(cookie);
  }
}

TEST_CASE("OK returns the folder, the pattern and the extension") {
  SetFileDialogServices({});
  char name[256] = "Scan";
  FileNamingRecord record;
  record.name = name;
  record.capacity = sizeof name;
  DialogDriver driver(
      [&](HWND dialog) {
        HWND hook = NamingHook(dialog);
        if (!hook || CountNamingRows(hook) == 0) return false;
        SetDlgItemTextA(hook, kFirstCombo, "Roll");
        return true;
      },
      IDOK);
  CHECK(RunSaveDialogWithNaming(nullptr, kFilters, "C:\\users\\", &record));
  CHECK(driver.finished);
  // The typed text becomes %nWRoll behind the folder, an index part follows although the name
  // passed in had none, and .tif comes from the first filter.
  CHECK(std::string(name) == "C:\\users\\%nWRoll%Ix04-0-01.tif");
  CHECK(record.filterIndex == 1);
}

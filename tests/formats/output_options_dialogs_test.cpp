// The option dialogs of JPEG and DCS output keep what the user set in the preferences store,
// and Cancel keeps the stored record.
#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "formats/output_options.h"
#include "formats/output_options_dialogs.h"
#include "formats/resource_ids.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

// What the timer does to the dialog of this thread once it shows.
int pressButton = IDOK;
void (*edit)(HWND dialog) = nullptr;
LRESULT sliderAfterTyping = 0;

BOOL CALLBACK ActOnDialog(HWND window, LPARAM) {
  char name[32] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
  if (edit != nullptr) edit(window);
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(pressButton, BN_CLICKED), 0);
  return FALSE;
}
void CALLBACK OnTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  EnumThreadWindows(GetCurrentThreadId(), ActOnDialog, 0);
}

// A hold lets a person look at the dialog (VQ_DIALOG_HOLD_MS).
UINT ActionDelay() {
  const char* hold = std::getenv("VQ_DIALOG_HOLD_MS");
  return hold != nullptr ? static_cast<UINT>(std::atoi(hold)) : 200u;
}

struct Store {
  fs::path path =
      fs::temp_directory_path() / ("vq_options_" + std::to_string(GetCurrentProcessId()) + ".prf");
  UniqueResourceFile file{OpenOrCreateFile(path.string().c_str()), StoreKind::Own};
  ~Store() {
    file = {};
    std::error_code ignored;
    fs::remove(path, ignored);
  }
};

}  // namespace

TEST_CASE("the JPEG options dialog stores quality and encoding") {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&controls);
  Store store;
  pressButton = IDOK;
  edit = [](HWND dialog) {
    // Typed over the selected text, one key at a time.
    HWND field = GetDlgItem(dialog, IDC_JPEG_QUALITY);
    SendMessageA(field, EM_SETSEL, 0, -1);
    for (const char key : {'5', '5'}) SendMessageA(field, WM_CHAR, key, 1);
    sliderAfterTyping = SendDlgItemMessageA(dialog, IDC_JPEG_QUALITY_SLIDER, TBM_GETPOS, 0, 0);
    CheckDlgButton(dialog, IDC_JPEG_PROGRESSIVE, BST_CHECKED);
    CheckDlgButton(dialog, IDC_JPEG_BASELINE, BST_UNCHECKED);
  };
  SetTimer(nullptr, 0, ActionDelay(), OnTimer);
  CHECK(OpenJpegOptionsDialog(nullptr, store.file.Get()) == IDOK);
  JpegOptions stored = LoadJpegOptions(store.file.Get());
  CHECK(stored.quality == 55);
  CHECK(sliderAfterTyping == 55);  // the slider follows a typed quality
  CHECK(stored.progressive == 1);
  CHECK(stored.baseline == 0);

  pressButton = IDCANCEL;
  edit = [](HWND dialog) { SetDlgItemInt(dialog, IDC_JPEG_QUALITY, 12, FALSE); };
  SetTimer(nullptr, 0, ActionDelay(), OnTimer);
  CHECK(OpenJpegOptionsDialog(nullptr, store.file.Get()) == IDCANCEL);
  CHECK(LoadJpegOptions(store.file.Get()).quality == 55);
}

TEST_CASE("the DCS options dialog stores the plate files choice") {
  Store store;
  pressButton = IDOK;
  edit = [](HWND dialog) {
    CheckRadioButton(dialog, IDC_DCS_SINGLE_FILE, IDC_DCS_MULTIPLE_FILES, IDC_DCS_MULTIPLE_FILES);
  };
  SetTimer(nullptr, 0, ActionDelay(), OnTimer);
  CHECK(OpenDcsOptionsDialog(nullptr, store.file.Get()) == IDOK);
  CHECK(LoadDcsOptions(store.file.Get()).multipleFiles == 1);
}

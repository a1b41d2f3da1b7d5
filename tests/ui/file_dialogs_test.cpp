#include "ui/file_dialogs.h"

#include <doctest/doctest.h>

#include <cstring>
#include <string>

#include "ui/dialog_driver.h"
#include "ui/file_dialog_ids.h"

using namespace vq;
using namespace vq::test;

namespace {

// Pairs of description and pattern, separated by null characters. The literal's own terminator
// supplies the second null that ends the list.
constexpr char kFilters[] = "TIFF (*.tif)\0*.tif\0JPEG (*.jpg)\0*.jpg\0EPSF (*.eps)\0*.eps\0";

// A missing item gives an empty string, because the buffer starts zeroed and the call then writes
// no text.
std::string ItemText(HWND dialog, int id) {
  char text[256] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Finds the panel as the direct child that contains the options button, or null while it has not
// been created.
HWND Hook(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgItem(child, IDC_SAVE_OPTIONS)) return child;
  }
  return nullptr;
}

void InstallAlbums() {
  FileDialogServices services;
  // Neither sorted nor in uniform case, so that the order in the dialog's list shows how it sorts.
  services.fetchAlbumNames = [](std::vector<std::string>* out) {
    *out = {"zebra", "Beach", "alps"};
    return true;
  };
  services.currentAlbumName = [] { return std::string("Beach"); };
  services.albumsFolder = [](std::string* out) {
    *out = "C:\\Albums\\";
    return true;
  };
  SetFileDialogServices(services);
}

}  // namespace

TEST_CASE("file-type helpers") {
  std::string pattern, description;
  // Entries count from 1, and the pattern comes back without its star. The list has three entries,
  // so 4 fails.
  CHECK(GetFilterEntry(kFilters, 2, &pattern, &description));
  CHECK(pattern == ".jpg");
  CHECK(description == "JPEG (*.jpg)");
  CHECK_FALSE(GetFilterEntry(kFilters, 4, &pattern, &description));
  // An extension that is not a known output type is kept and the new one appended, while .JPG is
  // replaced whatever its case. A dot in a folder name does not count as an extension.
  CHECK(ReplaceOutputExtension("photo.nef", ".tif") == "photo.nef.tif");
  CHECK(ReplaceOutputExtension("photo.JPG", ".tif") == "photo.tif");
  CHECK(ReplaceOutputExtension("C:\\a.b\\photo", ".tif") == "C:\\a.b\\photo.tif");
  // One byte less than a megabyte still shows in K, rounded up to 1024K. 1572864 / 1048576 is
  // 1.5M, and 1536 bytes, or 1.5K, round to 2K.
  CHECK(FormatFileSize(1048575) == "1024K");
  CHECK(FormatFileSize(1572864) == "1.5M");
  CHECK(FormatFileSize(1536) == "2K");

  SaveToAlbumSettings settings;
  settings.saveToAlbum = 1;
  std::strcpy(settings.albumName, "Beach");
  std::strcpy(settings.folder, "C:\\Out\\");
  std::uint8_t record[kSaveToAlbumRecordSize];
  EncodeSaveToAlbumSettings(settings, record);
  // Byte 0 holds the flag, and the folder starts at byte 65.
  CHECK(record[0] == 1);
  CHECK(std::string(reinterpret_cast<char*>(record + 65)) == "C:\\Out\\");
  SaveToAlbumSettings back;
  // A length of 320 is too short for a record and is refused.
  CHECK_FALSE(DecodeSaveToAlbumSettings(record, 320, &back));
  CHECK(DecodeSaveToAlbumSettings(record, sizeof record, &back));
  CHECK(std::string(back.albumName) == "Beach");
}

TEST_CASE("the save dialog with options places its panel") {
  InstallAlbums();
  for (bool styles : {false, true}) {
    for (bool counter : {false, true}) {
      CAPTURE(styles);
      CAPTURE(counter);
      // Must be active before the dialog creates its controls, and is undone at the end of the
      // round.
      const ULONG_PTR cookie = styles ? ActivateVisualStyles() : 0;
      BatchCounterOptions options{counter, false, 41};
      // The options are registered by address, so they are withdrawn below before the variable
      // goes out of scope.
      SetBatchCounterOptions(&options);
      char folder[MAX_PATH] = "C:\\";
      char file[MAX_PATH] = "photo.nef";
      DWORD index = 1;
      WORD offset = 0;
      std::string shown, albums;
      bool levelWithCancel = false, buttonsClear = false, optionsDisabled = false;
      DialogDriver driver([&](HWND dialog) {
        HWND hook = Hook(dialog);
        // The panel may not exist yet; false reports that the inspection has not been done.
        if (!hook) return false;
        // The file name sits in an edit field or a combo box, depending on the dialog. The absent
        // one reads as empty, so joining both works for either.
        shown = ItemText(dialog, IDC_COMMON_NAME_FIELD) + ItemText(dialog, IDC_COMMON_NAME_COMBO);
        RECT options, cancel, ok;
        GetWindowRect(GetDlgItem(hook, IDC_SAVE_OPTIONS), &options);
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &cancel);
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        RECT type;
        GetWindowRect(GetDlgItem(dialog, IDC_COMMON_TYPE_LIST), &type);
        levelWithCancel = std::abs(options.top - type.top) <= 4;
        buttonsClear = true;
        for (HWND item = GetWindow(hook, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
          if (WindowsOverlap(item, GetDlgItem(dialog, IDOK)) ||
              WindowsOverlap(item, GetDlgItem(dialog, IDCANCEL))) {
            char cls[32];
            GetClassNameA(item, cls, sizeof cls);
            // Group boxes are mere frames around other controls, so their overlapping OK or Cancel
            // is allowed.
            if (std::string(cls) != "Button" ||
                (GetWindowLongA(item, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX)
              buttonsClear = false;
          }
        }
        optionsDisabled = !IsWindowEnabled(GetDlgItem(hook, IDC_SAVE_OPTIONS));
        const int count = int(SendDlgItemMessageA(hook, IDC_SAVE_ALBUM_LIST, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
          char text[64];
          SendDlgItemMessageA(hook, IDC_SAVE_ALBUM_LIST, CB_GETLBTEXT, i,
                              reinterpret_cast<LPARAM>(text));
          albums += std::string(text) + ",";
        }
        // The counter stands at 41, and the panel offers the number after it.
        if (counter) CHECK(ItemText(hook, IDC_SAVE_COUNTER_START) == "42");
        SaveWindowShot(dialog, std::string("save_options") + (counter ? "_counter" : "") +
                                   (styles ? "_styled" : ""));
        return true;
      });
      // Filter 1 is TIFF, hence the name photo.nef.tif. The call returns false because the dialog
      // ends without saving.
      CHECK_FALSE(RunSaveDialogToAlbum(nullptr, "Save", kFilters, &index, folder, file, sizeof file,
                                       &offset));
      CHECK(driver.finished);
      CHECK(shown.find("photo.nef.tif") != std::string::npos);
      CHECK(levelWithCancel);
      CHECK(buttonsClear);
      CHECK(optionsDisabled);  // TIFF has no options
      // Sorted without regard to case; by character code, Beach would come before alps.
      CHECK(albums == "alps,Beach,zebra,");
      SetBatchCounterOptions(nullptr);
      DeactivateVisualStyles(cookie);
    }
  }
}

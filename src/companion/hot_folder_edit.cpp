/*
 * Shows a hot-folder record on a modal page and writes the page back into it on OK. EditHotFolder
 * hands the caller's HotFolderEditing to the page, which keeps the pointer in its window data, so
 * the object and the state it points to must outlive the call. ShowRecord fills the controls and
 * TakeRecord checks them before it stores anything. JPEG options take another path: the page asks
 * through the state's callback, and TakeJpegOptions puts the answer straight into the record. The
 * caller should therefore edit a copy and drop it when the result is false.
 */
#include "companion/hot_folder_edit.h"

#include <shlobj.h>

#include <cstring>
#include <string>

#include "companion/companion_application.h"
#include "companion/resource_ids.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"

namespace vq {
namespace {

// The format list's rows and the codes they stand for.
constexpr std::int16_t kFormatCodes[] = {0, 1, 2};  // TIFF, JPEG, JPEG 2000
// Names and codes are paired by index, and ShowRecord passes a count of 3 for both. A new format
// needs a row in each array and a larger count.
constexpr UINT kFormatNames[] = {IDS_HF_FORMAT_TIFF, IDS_HF_FORMAT_JPEG, IDS_HF_FORMAT_JPEG2000};
// Zero is not a mode here, so a zeroed record has no row of its own; ShowRecord shows it as mode
// 3.
constexpr std::int16_t kSizeModes[] = {1, 2, 3};
constexpr UINT kSizeModeNames[] = {IDS_HF_SIZE_SCALE, IDS_HF_SIZE_SOURCE, IDS_HF_SIZE_BOTH};

struct FolderField {
  int edit;
  int browse;
  char* text;
};

// Clears the whole field first, so nothing of a longer earlier text stays behind the new one. At
// most N - 1 bytes are copied, which keeps a terminating zero: "abcdef" in a field of 4 becomes
// "abc".
template <std::size_t N>
void CopyField(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// Trailing spaces are removed, so a folder made only of spaces counts as empty in TakeRecord.
// Leading spaces stay. Text beyond MAX_PATH - 1 characters is cut.
std::string ItemText(HWND page, int id) {
  char text[MAX_PATH] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  std::string result = text;
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

// The length is bounded by the field, so a field filled to its last byte needs no terminator.
std::string FieldText(const char* field, std::size_t bytes) {
  return std::string(field, strnlen(field, bytes));
}

// Row 0 is added even when its id is 0 and is labelled with the "none" text. After it, the first
// preset with id 0 ends the list. With ids 0, 7, 9, 0 three entries are added, and a current id of
// 9 selects the third. An id that is not in the list leaves row 0 selected.
void FillPresets(HWND combo, const HotFolderPreset (&presets)[kHotFolderPresetCapacity],
                 std::int32_t current) {
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int selected = 0;
  for (int i = 0; i < kHotFolderPresetCapacity; ++i) {
    const HotFolderPreset& preset = presets[i];
    if (i > 0 && preset.id == 0) break;
    std::string name =
        i == 0 ? LoadCompanionString(IDS_HF_NONE) : FieldText(preset.name, sizeof preset.name);
    const std::string tag = FieldText(preset.tag, sizeof preset.tag);
    if (!tag.empty()) name = tag + name;
    const auto row = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // The id travels with the row as item data, stored at the position the control returned, so
    // reading it back does not depend on the order of the presets.
    SendMessageA(combo, CB_SETITEMDATA, row, preset.id);
    if (preset.id == current) selected = static_cast<int>(row);
  }
  SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

// Returns the id or code stored with the chosen row, or 0 when nothing is chosen.
std::int32_t SelectedData(HWND page, int id) {
  const HWND combo = GetDlgItem(page, id);
  const auto row = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  return row == CB_ERR ? 0 : static_cast<std::int32_t>(SendMessageA(combo, CB_GETITEMDATA, row, 0));
}

// Item data is set at index i, not at the row CB_ADDSTRING returns, so the combo box must keep its
// rows in the order they are added. fallbackRow is selected when no code equals current.
void FillCodes(HWND page, int id, const std::int16_t* codes, const UINT* names, int count,
               std::int16_t current, int fallbackRow) {
  const HWND combo = GetDlgItem(page, id);
  int selected = fallbackRow;
  for (int i = 0; i < count; ++i) {
    const std::string name = LoadCompanionString(names[i]);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(combo, CB_SETITEMDATA, i, codes[i]);
    if (codes[i] == current) selected = i;
  }
  SendMessageA(combo, CB_SETCURSEL, selected, 0);
}

void BrowseInto(HWND page, int edit) {
  const std::string title = LoadCompanionString(IDS_HF_PICK_FOLDER);
  BROWSEINFOA info{};
  info.hwndOwner = page;
  info.lpszTitle = title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  // The shell allocates the returned item list and the caller must free it, which the wrapper
  // does. A cancelled dialog returns null and the edit field keeps its text.
  UniqueTaskMemory item(SHBrowseForFolderA(&info));
  char path[MAX_PATH] = {};
  if (item && SHGetPathFromIDListA(static_cast<LPCITEMIDLIST>(item.Get()), path)) {
    SetDlgItemTextA(page, edit, path);
  }
}

void ShowRecord(HWND page, const HotFolderEditing& editing) {
  const HotFolderRecord& r = editing.record;
  SetDlgItemTextA(page, IDC_HFE_NAME, FieldText(r.name, sizeof r.name).c_str());
  CheckDlgButton(page, IDC_HFE_ACTIVE, r.isActive ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextA(page, IDC_HFE_INPUT, FieldText(r.inputFolder, sizeof r.inputFolder).c_str());
  SetDlgItemTextA(page, IDC_HFE_OUTPUT, FieldText(r.outputFolder, sizeof r.outputFolder).c_str());
  SetDlgItemTextA(page, IDC_HFE_ARCHIVE,
                  FieldText(r.archiveFolder, sizeof r.archiveFolder).c_str());
  SetDlgItemTextA(page, IDC_HFE_ERROR, FieldText(r.errorFolder, sizeof r.errorFolder).c_str());
  for (const int id :
       {IDC_HFE_NAME, IDC_HFE_INPUT, IDC_HFE_OUTPUT, IDC_HFE_ARCHIVE, IDC_HFE_ERROR}) {
    // 259 is MAX_PATH - 1, the most that ItemText can read back. The limit applies to typing and
    // does not shorten text already set.
    SendDlgItemMessageA(page, id, EM_LIMITTEXT, id == IDC_HFE_NAME ? 255 : 259, 0);
  }
  FillPresets(GetDlgItem(page, IDC_HFE_SETTINGS), editing.state->settingsSets, r.settingId);
  FillPresets(GetDlgItem(page, IDC_HFE_OPTIONS), editing.state->optionPresets, r.optionId);
  // A format other than 1 or 2 is shown as 0, TIFF. A record holding 7 therefore becomes 0 once
  // the user presses OK.
  FillCodes(page, IDC_HFE_FORMAT, kFormatCodes, kFormatNames, 3,
            r.outputFormat == 1 || r.outputFormat == 2 ? r.outputFormat : 0, 0);
  // In the same way any size mode but 1 or 2 is shown as 3, which is row 2 of the list.
  FillCodes(page, IDC_HFE_SIZE_MODE, kSizeModes, kSizeModeNames, 3,
            r.imageSizeMode == 1 || r.imageSizeMode == 2 ? r.imageSizeMode : 3, 2);
  CheckDlgButton(page, IDC_HFE_PREFER_SOURCE, r.preferOriginalAsOutputFormat ? 1 : 0);
  CheckDlgButton(page, IDC_HFE_AUTO, r.applyImageAuto ? 1 : 0);
  CheckDlgButton(page, IDC_HFE_CROP, r.cropToScanFrame ? 1 : 0);
}

// Takes copies because it strips trailing separators. "C:\In\" and "c:\in" are the same folder. An
// empty path equals nothing, so an unset archive or error folder passes the check in TakeRecord.
bool SameFolder(std::string a, std::string b) {
  while (!a.empty() && (a.back() == '\\' || a.back() == '/')) a.pop_back();
  while (!b.empty() && (b.back() == '\\' || b.back() == '/')) b.pop_back();
  return !a.empty() && lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// Takes the page into the record; false, with a word to the user, while it is not usable.
bool TakeRecord(HWND page, HotFolderEditing& editing) {
  const std::string input = ItemText(page, IDC_HFE_INPUT);
  const std::string output = ItemText(page, IDC_HFE_OUTPUT);
  const std::string archive = ItemText(page, IDC_HFE_ARCHIVE);
  const std::string error = ItemText(page, IDC_HFE_ERROR);
  UINT problem = 0;
  // Only input and output are required; archive and error may stay empty.
  if (input.empty() || output.empty()) {
    problem = IDS_HF_NEEDS_FOLDERS;
  } else if (SameFolder(input, output) || SameFolder(input, archive) || SameFolder(input, error)) {
    problem = IDS_HF_SAME_FOLDER;
  }
  if (problem != 0) {
    const std::string text = LoadCompanionString(problem);
    char title[256] = {};
    GetWindowTextA(page, title, sizeof title);
    MessageBoxA(page, text.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // Reached only when the checks have passed, so a refused page leaves the record unchanged. The
  // JPEG fields are not written here, which keeps what TakeJpegOptions stored while the page was
  // open.
  HotFolderRecord& r = editing.record;
  CopyField(r.name, ItemText(page, IDC_HFE_NAME));
  r.isActive = IsDlgButtonChecked(page, IDC_HFE_ACTIVE) == BST_CHECKED ? 1 : 0;
  CopyField(r.inputFolder, input);
  CopyField(r.outputFolder, output);
  CopyField(r.archiveFolder, archive);
  CopyField(r.errorFolder, error);
  r.settingId = SelectedData(page, IDC_HFE_SETTINGS);
  r.optionId = SelectedData(page, IDC_HFE_OPTIONS);
  r.outputFormat = static_cast<std::int16_t>(SelectedData(page, IDC_HFE_FORMAT));
  r.imageSizeMode = static_cast<std::int16_t>(SelectedData(page, IDC_HFE_SIZE_MODE));
  r.preferOriginalAsOutputFormat = IsDlgButtonChecked(page, IDC_HFE_PREFER_SOURCE) ? 1 : 0;
  r.applyImageAuto = IsDlgButtonChecked(page, IDC_HFE_AUTO) ? 1 : 0;
  r.cropToScanFrame = IsDlgButtonChecked(page, IDC_HFE_CROP) ? 1 : 0;
  return true;
}

// Asks the system to run its JPEG options dialog over ours; the answer comes as a signal.
void RequestJpegOptions(const HotFolderEditing& editing) {
  // The request lies behind the command head in one zeroed block. It lives on the stack, so the
  // callback can use it only until it returns.
  struct {
    HotFolderCommand head;
    HotFolderRequest request;
  } command{};
  command.head.code = static_cast<std::int32_t>(HotFolderCommandCode::JpegOptions);
  command.request.kind = kHotFolderJpegRequestKind;
  const HotFolderRecord& r = editing.record;
  command.request.jpeg.version = r.jpegVersion;
  command.request.jpeg.quality = r.jpegQuality;
  command.request.jpeg.baseline = r.jpegBaseline;
  command.request.jpeg.optimised = r.jpegOptimizeCoding;
  command.request.jpeg.progressive = r.jpegProgressive;
  if (editing.state->callback != nullptr) editing.state->callback(&command);
}

INT_PTR EditPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer; a dialog receives some messages before that
  // one.
  auto* editing = reinterpret_cast<HotFolderEditing*>(GetWindowLongPtrA(page, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      editing = reinterpret_cast<HotFolderEditing*>(lParam);
      SetWindowLongPtrA(page, DWLP_USER, lParam);
      editing->page = page;
      ShowRecord(page, *editing);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_HFE_INPUT_BROWSE:
        case IDC_HFE_OUTPUT_BROWSE:
        case IDC_HFE_ARCHIVE_BROWSE:
        case IDC_HFE_ERROR_BROWSE:
          // Relies on each browse button's id being one above the id of its edit field.
          // Renumbering the resource ids must keep these pairs together.
          BrowseInto(page, LOWORD(wParam) - 1);
          return TRUE;
        case IDC_HFE_JPEG_OPTIONS:
          RequestJpegOptions(*editing);
          return TRUE;
        case IDOK:
          // When the record is refused the page stays open, with the user's input still in it.
          if (TakeRecord(page, *editing)) EndDialog(page, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(page, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      if (editing != nullptr) editing->page = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// An id without a text gives an empty string, and a text longer than 511 characters is cut.
std::string LoadCompanionString(UINT id) {
  char text[512] = {};
  const int length = LoadStringA(CompanionInstance(), id, text, sizeof text);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

// Returns when the page closes; Cancel and a failure to create the page both give false. The
// dialog's own message loop still delivers messages to the thread's other windows, so a JPEG
// answer can arrive meanwhile.
bool EditHotFolder(HWND owner, HotFolderEditing& editing) {
  return DialogBoxParamA(CompanionInstance(), MAKEINTRESOURCEA(IDD_HOT_FOLDER_EDIT), owner,
                         DialogProc<"HotFolderEditPage", EditPageMessage>,
                         reinterpret_cast<LPARAM>(&editing)) == IDOK;
}

// Takes effect at once, without waiting for OK.
void TakeJpegOptions(HotFolderEditing& editing, const JpegOptions& options) {
  HotFolderRecord& r = editing.record;
  r.jpegVersion = options.version;
  r.jpegQuality = options.quality;
  r.jpegBaseline = options.baseline;
  r.jpegOptimizeCoding = options.optimised;
  r.jpegProgressive = options.progressive;
}

}  // namespace vq

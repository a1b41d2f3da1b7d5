/*
 * Runs the open, save and folder dialogs, and holds the helpers for filters, extensions and album
 * lists that their hooks use. Each customized run keeps its state in a local variable of the
 * calling function and hands the system a pointer to it; the hook or callback gets it back from
 * there, so the state lasts just as long as the modal call. Work that belongs to the application,
 * such as thumbnails, album names and stored settings, goes through the table in gSetup, whose
 * optional entries are tested before use. The shell installs that table and the batch counter
 * before the dialogs can offer those features.
 */
#include "ui/file_dialogs.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "ui/bitmap_drawing.h"
#include "ui/dialog_items.h"
#include "ui/gdi_handles.h"
#include "ui/module_resources.h"
#include "ui/file_dialog_ids.h"
#include "ui/file_dialog_layout.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

// The application's table of file-dialog services and its batch counter, installed by the
// shell (one per process, like the other services tables).
struct FileDialogSetup {
  FileDialogServices services;
  // Not owned; null means that no counter is offered.
  BatchCounterOptions* counter = nullptr;
};
FileDialogSetup gSetup;

// The timer only polls: a correction falls due two seconds after it was armed and is applied at
// the next half-second tick.
constexpr UINT_PTR kCorrectionTimer = 5021;
constexpr UINT kCorrectionPeriodMs = 500;
constexpr DWORD kCorrectionDelayMs = 2000;
// A flag in a combo item's data, set by FillAlbumCombo and read back by DrawAlbumListItem.
constexpr LPARAM kItalicItem = 0x20000;

// Cuts the text to fit and terminates it: "abcdef" into 4 bytes becomes "abc". A capacity of 0
// writes nothing.
void CopyText(char* target, std::size_t capacity, const std::string& text) {
  if (capacity == 0) return;
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(target, text.data(), n);
  target[n] = '\0';
}

// The separator stays with the folder, so "C:\a\b.tif" splits into "C:\a\" here and "b.tif" in
// FileNameOf, and joining the two gives the path again. Without a separator the folder is empty.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The structure keeps the pointers it is given, so the title, filters, folder and file buffer must
// outlive the dialog. `file` is read as the proposed name as well as written with the result.
OPENFILENAMEA MakeOpenFileName(HWND owner, const char* title, const char* filters,
                               const char* initialFolder, char* file, DWORD fileSize, DWORD flags) {
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.hInstance = ModuleInstance();
  ofn.lpstrFilter = filters;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = fileSize;
  ofn.lpstrInitialDir = initialFolder;
  ofn.lpstrTitle = title;
  // OFN_NOCHANGEDIR keeps browsing from leaving the process in another current directory, which
  // relative paths depend on.
  ofn.Flags = flags | OFN_LONGNAMES | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  return ofn;
}

}  // namespace

void DrawAlbumListItem(const DRAWITEMSTRUCT& item) {
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // A combo box without a current item asks for item -1; the background painted above is all it
  // needs.
  if (item.itemID == UINT(-1)) return;
  char text[256] = {};
  // The message returns the length without the terminator, so a name of 255 characters still fits
  // and a longer one is drawn as an empty row.
  if (SendMessageA(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0) < LRESULT(sizeof text)) {
    SendMessageA(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text));
  }
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0));
  // Declared before `shown` and so destroyed after it: the font has to exist for as long as it is
  // selected into the DC.
  GdiObject<HFONT> italic;
  if ((item.itemData & kItalicItem) != 0 && font) {
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    lf.lfItalic = TRUE;
    italic.Reset(CreateFontIndirectA(&lf));
  }
  const UniqueSelection shown = SelectInto(item.hDC, italic ? italic.Get() : font);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT r = item.rcItem;
  r.left += 2;
  // DT_NOPREFIX shows an ampersand in an album name as it is, where DrawText would otherwise
  // underline the next character.
  DrawTextA(item.hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

namespace {

// ---- Open dialog with preview --------------------------------------------------------

struct PreviewState {
  // A client rectangle, so its origin is 0, 0 and its right and bottom are the width and height.
  RECT box{};
  GdiObject<HBITMAP> section;
  // Points into the memory of `section` and is valid only while that bitmap exists.
  void* bits = nullptr;
};

void ClearPreview(PreviewState& s) {
  const MemoryDcSelection memory(nullptr, s.section.Get());
  if (memory) FillRect(memory.Dc(), &s.box, GetSysColorBrush(COLOR_MENU));
}

// Draws the preview into `target` (the item's own DC when null).
void BlitPreview(HWND item, const PreviewState& s, HDC target = nullptr) {
  const WindowDc dc(item, target);
  const MemoryDcSelection memory(dc.Get(), s.section.Get());
  if (memory) BitBlt(dc.Get(), 0, 0, s.box.right, s.box.bottom, memory.Dc(), 0, 0, SRCCOPY);
}

void ShowPreviewOf(HWND hook, PreviewState& s, const std::string& path) {
  // Cleared first, so a file without a thumbnail leaves an empty box and not the picture of the
  // file before it.
  ClearPreview(s);
  GdiObject<HBITMAP> thumb;
  RECT extent{};
  if (s.section && gSetup.services.renderThumbnail &&
      gSetup.services.renderThumbnail(path.c_str(), s.box, thumb.Out(), &extent)) {
    RECT placed = extent;
    // Centres the thumbnail: in a box of 200 by 150 an extent of 100 by 150 starting at 0, 0 lands
    // at 50, 0. Subtracting the extent's own origin allows for one that doesn't start at zero.
    OffsetRect(&placed, (s.box.right - RectWidth(extent)) / 2 - extent.left,
               (s.box.bottom - RectHeight(extent)) / 2 - extent.top);
    const MemoryDcSelection to(nullptr, s.section.Get());
    const MemoryDcSelection from(nullptr, thumb.Get());
    BitBlt(to.Dc(), placed.left, placed.top, RectWidth(extent), RectHeight(extent), from.Dc(),
           extent.left, extent.top, SRCCOPY);
  }
  // Drawn at once into the item's window; later repaints come from the same section through
  // WM_DRAWITEM.
  BlitPreview(GetDlgItem(hook, IDC_PREVIEW_PICTURE), s);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) &&
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // The two halves are joined at 64 bits, so sizes of 4 GB and more come out whole: high 1 and
    // low 0 give 4294967296.
    const std::uint64_t size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    SetDlgItemTextA(hook, IDC_PREVIEW_SIZE, FormatFileSize(size).c_str());
  } else {
    SetDlgItemTextA(hook, IDC_PREVIEW_SIZE, "");
  }
}

// The state pointer travels from lCustData into the window's user data at WM_INITDIALOG. Messages
// that arrive earlier find it null, which is why the other cases test it.
UINT_PTR PreviewHookMessage(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<PreviewState*>(GetWindowLongPtrA(hook, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      const auto* ofn = reinterpret_cast<const OPENFILENAMEA*>(lParam);
      state = reinterpret_cast<PreviewState*>(ofn->lCustData);
      SetWindowLongPtrA(hook, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
      GetClientRect(GetDlgItem(hook, IDC_PREVIEW_PICTURE), &state->box);
      BITMAPINFO info{};
      // The negative height makes the bitmap top-down, so its first row is the top one.
      info.bmiHeader = {
          sizeof(BITMAPINFOHEADER), state->box.right, -state->box.bottom, 1, 32, BI_RGB};
      state->section.Reset(
          CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &state->bits, nullptr, 0));
      ClearPreview(*state);
      return TRUE;
    }
    case WM_DRAWITEM:
      if (state && wParam == IDC_PREVIEW_PICTURE && state->section) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        BlitPreview(item->hwndItem, *state, item->hDC);
        return TRUE;
      }
      break;
    case WM_NOTIFY:
      if (state && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_SELCHANGE) {
        char path[MAX_PATH] = {};
        // A result of zero or less means an error or no path; the last preview then stays.
        if (CommDlg_OpenSave_GetFilePath(GetParent(hook), path, sizeof path) > 0) {
          ShowPreviewOf(hook, *state, path);
        }
        // A dialog procedure's return value only says that the message was handled; the answer to
        // the notification itself goes through DWLP_MSGRESULT.
        SetWindowLongPtrA(hook, DWLP_MSGRESULT, 1);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      if (state) state->section.Reset();
      break;
  }
  return FALSE;
}

// ---- Save dialog with options --------------------------------------------------------

struct SaveOptionsState {
  // Borrowed from RunSaveDialogToAlbum, which reads the user's choices from it after the dialog
  // closes.
  SaveToAlbumSettings* settings = nullptr;
  const char* filters = nullptr;
  bool withCounter = false;
  // Counts from zero, while the field shows it from one.
  int counter = 0;
  std::string typeDescription;  // the type chosen last, for the options button
  PendingFieldCorrection correction;
};

// The common dialog shows the name it was given before the hook could change the buffer.
void ShowFileName(HWND dialog, const char* path) {
  const std::string name = FileNameOf(path);
  // The name box is a combo box or a plain edit depending on the dialog's form, so the text is
  // sent to both ids.
  CommDlg_OpenSave_SetControlText(dialog, IDC_COMMON_NAME_COMBO, name.c_str());
  CommDlg_OpenSave_SetControlText(dialog, IDC_COMMON_NAME_FIELD, name.c_str());
}

void EnableAlbumControls(HWND hook, const SaveToAlbumSettings& s, int boxId, int listId,
                         int newId) {
  // Without any album all three controls are disabled; with some, the list and the new-album
  // button also need the check box to be on.
  const bool haveList = !s.albums.empty();
  EnableWindow(GetDlgItem(hook, boxId), haveList);
  EnableWindow(GetDlgItem(hook, listId), haveList && s.saveToAlbum);
  EnableWindow(GetDlgItem(hook, newId), haveList && s.saveToAlbum);
}

void ShowCounter(HWND hook, int itemId, int counter) {
  SetDlgItemInt(hook, itemId, UINT(counter + 1), TRUE);
}

// Keeps the controls and SaveOptionsState in step while the dialog runs. Album choices go straight
// into the caller's settings, and the counter stays in the state until WM_DESTROY. The counter
// field is corrected late, by timer, so that the user can pass through an empty or out-of-range
// value while typing.
UINT_PTR SaveOptionsHookMessage(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<SaveOptionsState*>(GetWindowLongPtrA(hook, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      auto* ofn = reinterpret_cast<OPENFILENAMEA*>(lParam);
      state = reinterpret_cast<SaveOptionsState*>(ofn->lCustData);
      SetWindowLongPtrA(hook, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
      std::string pattern;
      if (GetFilterEntry(ofn->lpstrFilter, int(ofn->nFilterIndex), &pattern, nullptr)) {
        // Gives the proposed name the extension of the selected filter. This changes only the
        // buffer; the visible field is updated at CDN_INITDONE.
        CopyText(ofn->lpstrFile, ofn->nMaxFile, ReplaceOutputExtension(ofn->lpstrFile, pattern));
      }
      UpdateTypeOptions(hook, ofn->lpstrFilter, int(ofn->nFilterIndex), state->typeDescription);
      SaveToAlbumSettings& s = *state->settings;
      CheckDlgButton(hook, IDC_SAVE_TO_ALBUM, s.saveToAlbum ? BST_CHECKED : BST_UNCHECKED);
      FillAlbumCombo(hook, IDC_SAVE_ALBUM_LIST, false, &s);
      EnableAlbumControls(hook, s, IDC_SAVE_TO_ALBUM, IDC_SAVE_ALBUM_LIST, IDC_SAVE_NEW_ALBUM);
      if (state->withCounter && gSetup.counter) {
        CheckDlgButton(hook, IDC_SAVE_COUNTER_RESET,
                       gSetup.counter->resetEveryBatch ? BST_CHECKED : BST_UNCHECKED);
        // With a reset for each batch the count starts at 0, shown as 1; otherwise it goes on from
        // the saved index.
        state->counter = gSetup.counter->resetEveryBatch ? 0 : gSetup.counter->saveIndex;
        EnableWindow(GetDlgItem(hook, IDC_SAVE_COUNTER_START), !gSetup.counter->resetEveryBatch);
        ShowCounter(hook, IDC_SAVE_COUNTER_START, state->counter);
      }
      // Filling the field above can send EN_CHANGE back into this hook. Passing kNoPendingField
      // clears whatever that armed, for any field.
      ArmFieldCorrection(state->correction, false, kNoPendingField);
      SetTimer(hook, kCorrectionTimer, kCorrectionPeriodMs, nullptr);
      return TRUE;
    }
    case WM_NOTIFY: {
      if (!state) break;
      const auto* notice = reinterpret_cast<const OFNOTIFYA*>(lParam);
      // The items are placed only now, when the common dialog has finished arranging its own
      // controls; positions read earlier could still change.
      if (notice->hdr.code == CDN_INITDONE) {
        PlaceSaveOptionsPanel(hook, state->withCounter);
        ShowFileName(GetParent(hook), notice->lpOFN->lpstrFile);
      } else if (notice->hdr.code == CDN_TYPECHANGE) {
        const int index = int(notice->lpOFN->nFilterIndex);
        std::string pattern;
        char name[MAX_PATH] = {};
        if (GetFilterEntry(state->filters, index, &pattern, nullptr) &&
            CommDlg_OpenSave_GetSpec(GetParent(hook), name, sizeof name) > 1) {
          CommDlg_OpenSave_SetControlText(GetParent(hook), IDC_COMMON_NAME_COMBO,
                                          ReplaceOutputExtension(name, pattern).c_str());
          CommDlg_OpenSave_SetControlText(GetParent(hook), IDC_COMMON_NAME_FIELD,
                                          ReplaceOutputExtension(name, pattern).c_str());
        }
        UpdateTypeOptions(hook, state->filters, index, state->typeDescription);
      }
      break;
    }
    case WM_COMMAND: {
      if (!state) break;
      SaveToAlbumSettings& s = *state->settings;
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == IDC_SAVE_TO_ALBUM) {
        s.saveToAlbum = IsDlgButtonChecked(hook, id) == BST_CHECKED;
        EnableAlbumControls(hook, s, IDC_SAVE_TO_ALBUM, IDC_SAVE_ALBUM_LIST, IDC_SAVE_NEW_ALBUM);
      } else if (id == IDC_SAVE_ALBUM_LIST && code == CBN_SELCHANGE) {
        GetDlgItemTextA(hook, id, s.albumName, sizeof s.albumName);
      } else if (id == IDC_SAVE_NEW_ALBUM && code == BN_CLICKED && gSetup.services.createNewAlbum) {
        const std::string name = gSetup.services.createNewAlbum();
        SetActiveWindow(GetParent(hook));
        if (!name.empty()) {
          CopyText(s.albumName, sizeof s.albumName, name);
          // The list is fetched again to include the new album, and the name copied just before
          // makes it the selected one.
          FillAlbumCombo(hook, IDC_SAVE_ALBUM_LIST, true, &s);
        }
      } else if (id == IDC_SAVE_OPTIONS && code == BN_CLICKED) {
        OpenTypeOptions(hook, state->typeDescription);
      } else if (id == IDC_SAVE_COUNTER_RESET && gSetup.counter) {
        gSetup.counter->resetEveryBatch = IsDlgButtonChecked(hook, id) == BST_CHECKED;
        EnableWindow(GetDlgItem(hook, IDC_SAVE_COUNTER_START), !gSetup.counter->resetEveryBatch);
        // Ticking the box drops a typed start number, and clearing it brings the saved index back.
        state->counter = gSetup.counter->resetEveryBatch ? 0 : gSetup.counter->saveIndex;
        ShowCounter(hook, IDC_SAVE_COUNTER_START, state->counter);
      } else if (id == IDC_SAVE_COUNTER_START && code == EN_CHANGE) {
        BOOL isNumber = FALSE;
        const UINT typed = GetDlgItemInt(hook, id, &isNumber, FALSE);
        if (isNumber) {
          // A typed 0 counts as 1 and 12000 as 9999, stored as 9998. The state takes the limited
          // value at once, while the field keeps the typed text until the correction is due.
          const UINT limited = std::clamp<UINT>(typed, 1, 9999);
          state->counter = int(limited) - 1;
          ArmFieldCorrection(state->correction, limited != typed, id);
        } else {
          // An empty or unreadable field leaves the counter at its last value, which the
          // correction then writes back.
          ArmFieldCorrection(state->correction, true, id);
        }
      }
      break;
    }
    case WM_TIMER:
      if (state && wParam == kCorrectionTimer)
        ApplyDueFieldCorrection(state->correction, hook, state->counter + 1);
      break;
    case WM_DRAWITEM:
      if (wParam == IDC_SAVE_ALBUM_LIST) {
        DrawAlbumListItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case WM_DESTROY:
      // Runs however the dialog is closed, so a changed start number is kept after Cancel too. The
      // field's limit of 9999 keeps typed values within 16 bits.
      if (state && state->withCounter && gSetup.counter)
        gSetup.counter->saveIndex = std::int16_t(state->counter);
      KillTimer(hook, kCorrectionTimer);
      break;
  }
  return FALSE;
}

// ---- Folder chooser ------------------------------------------------------------------

struct BrowseState {
  std::string initial;
  std::string chosen;  // the path selected so far, with a trailing backslash
  int panelTemplate = 0;
  DLGPROC panelProc = nullptr;
  // Chosen before the dialog opens; it decides whether the chooser gets its own new-folder button
  // and how a selection is reported.
  bool newStyle = false;
};
// Must stay equal to the class name that AddFolderChooserControls creates its button with.
constexpr char kNewFolderClass[] = "bffNewFolder";

// The system's button procedure, under the new-folder button's own.
WNDPROC SystemButtonProc() {
  // Looked up for each message, with the default procedure as the fallback if the class can't be
  // found.
  WNDCLASSA button{};
  return GetClassInfoA(nullptr, "Button", &button) ? button.lpfnWndProc : DefWindowProcA;
}

LRESULT NewFolderButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  // The system's procedure goes first, so the button has released the mouse and drawn itself
  // raised before a prompt can open.
  const LRESULT result = CallWindowProcA(SystemButtonProc(), button, message, wParam, lParam);
  // The button carries its run's state in its user data.
  const auto* browse =
      reinterpret_cast<const BrowseState*>(GetWindowLongPtrA(button, GWLP_USERDATA));
  // `chosen` is empty for places without a file system path, such as a virtual folder; there is
  // nowhere to create a folder then.
  if (message == WM_LBUTTONUP && browse && !browse->chosen.empty()) {
    // The coordinates are signed: with the mouse captured, a release just left of the button gives
    // 0xFFFF, which has to read as -1. Such a release outside the button does nothing.
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    RECT r;
    GetClientRect(button, &r);
    if (PtInRect(&r, p) && gSetup.services.promptForName) {
      char name[MAX_PATH] = {};
      if (gSetup.services.promptForName(name, GetParent(button), IDS_FILE_NEW_FOLDER_PROMPT)) {
        // `chosen` already ends in a backslash: "C:\Scans\" and "May" give "C:\Scans\May\".
        const std::string folder = browse->chosen + name + "\\";
        if (CreateDirectoryA(folder.c_str(), nullptr)) {
          // The shell is told of the folder before it is selected, so that the tree can know the
          // item it is asked to show.
          SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHA, folder.c_str(), nullptr);
          SendMessageA(GetParent(button), BFFM_SETSELECTIONA, TRUE,
                       reinterpret_cast<LPARAM>(folder.c_str()));
        }
      }
    }
  }
  return result;
}

// The chooser's status line, the folder shown above the tree.
constexpr int kChooserStatusLine = 0x3743;

// The path as the status line can show it on one line: a long one loses its middle.
std::string FittedToStatusLine(HWND chooser, const std::string& path) {
  const HWND line = GetDlgItem(chooser, kChooserStatusLine);
  RECT room{};
  // The path comes back unchanged when there is no line to measure or when it wouldn't fit the
  // fixed buffer below.
  if (line == nullptr || !GetClientRect(line, &room) || path.size() >= MAX_PATH) return path;
  char fitted[MAX_PATH] = {};
  lstrcpynA(fitted, path.c_str(), MAX_PATH);
  // The width is measured in the line's own font; another font would shorten the path too much or
  // too little.
  const WindowFontDc dc(line);
  if (dc) PathCompactPathA(dc.Get(), fitted, static_cast<UINT>(room.right));
  return fitted;
}

std::string PathOfItem(LPCITEMIDLIST item) {
  char path[MAX_PATH] = {};
  if (!item || !SHGetPathFromIDListA(item, path)) return {};
  std::string p = path;
  // A drive root comes back as "C:\" and other folders without the separator; callers can rely on
  // it in both cases.
  if (!p.empty() && p.back() != '\\') p += '\\';
  return p;
}

// Serves both styles of chooser. `data` is the BrowseState that BrowseForFolder put into lParam,
// so no global state is needed.
int BrowseMessage(HWND chooser, UINT message, LPARAM lParam, LPARAM data) {
  auto* state = reinterpret_cast<BrowseState*>(data);
  if (message == BFFM_INITIALIZED) {
    SetWindowTextA(chooser, LoadModuleString(IDS_FILE_CHOOSE_FOLDER).c_str());
    SetDlgItemTextA(chooser, IDOK, LoadModuleString(IDS_FILE_OK).c_str());
    SetDlgItemTextA(chooser, IDCANCEL, LoadModuleString(IDS_FILE_CANCEL).c_str());
    if (!state->newStyle) {
      AddFolderChooserControls(chooser, state->panelTemplate, state->panelProc);
      // The button reads the current folder through this pointer at each click; until it is set,
      // clicks do nothing more than the system's button does.
      SetWindowLongPtrA(GetDlgItem(chooser, IDC_BROWSE_NEW_FOLDER), GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(state));
    }
    // A folder that no longer exists isn't selected, and the chooser opens at its default place.
    if (!state->initial.empty() &&
        GetFileAttributesA(state->initial.c_str()) != INVALID_FILE_ATTRIBUTES) {
      SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE,
                   reinterpret_cast<LPARAM>(state->initial.c_str()));
    }
  } else if (message == BFFM_SELCHANGED) {
    const std::string path = PathOfItem(reinterpret_cast<LPCITEMIDLIST>(lParam));
    if (state->newStyle) {
      // The new style lists files as well, so OK is enabled only while the selection is a
      // directory.
      const DWORD attributes =
          path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
      SendMessageA(
          chooser, BFFM_ENABLEOK, 0,
          attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
    } else {
      // Remembered for the new-folder button in full; only the copy for the status line is
      // shortened.
      state->chosen = path;
      const std::string shown = FittedToStatusLine(chooser, path);
      SendMessageA(chooser, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
  }
  return 0;
}

// The new dialog style needs version 5 of the shell library. A library without DllGetVersion
// counts as older, which leads to the old-style chooser.
bool Shell32AtLeast5() {
  HMODULE shell = GetModuleHandleA("shell32.dll");
  using GetVersionFn = HRESULT(CALLBACK*)(DLLVERSIONINFO*);
  auto get = shell ? reinterpret_cast<GetVersionFn>(
                         reinterpret_cast<void*>(GetProcAddress(shell, "DllGetVersion")))
                   : nullptr;
  DLLVERSIONINFO info{};
  info.cbSize = sizeof info;
  return get && SUCCEEDED(get(&info)) && info.dwMajorVersion >= 5;
}

}  // namespace

// ---- Public operations ---------------------------------------------------------------

void SetFileDialogServices(FileDialogServices services) { gSetup.services = std::move(services); }
const FileDialogServices& GetFileDialogServices() { return gSetup.services; }
void SetBatchCounterOptions(BatchCounterOptions* options) { gSetup.counter = options; }

// The record has a fixed layout: the flag in byte 0, the album name from byte 1 and the folder
// from byte 65. Clearing it first gives unused bytes a known value, and both texts are terminated
// whatever the fields held. DecodeSaveToAlbumSettings reads the same offsets, so the two must
// change together.
void EncodeSaveToAlbumSettings(const SaveToAlbumSettings& s,
                               std::uint8_t (&record)[kSaveToAlbumRecordSize]) {
  std::memset(record, 0, sizeof record);
  record[0] = s.saveToAlbum ? 1 : 0;
  std::memcpy(record + 1, s.albumName, sizeof s.albumName);
  record[1 + sizeof s.albumName - 1] = 0;
  std::memcpy(record + 65, s.folder, sizeof s.folder);
  record[kSaveToAlbumRecordSize - 1] = 0;
}

bool DecodeSaveToAlbumSettings(const std::uint8_t* record, std::size_t size,
                               SaveToAlbumSettings* s) {
  // Only a record of exactly the expected size is taken; otherwise the settings keep the values
  // they had.
  if (!record || size != kSaveToAlbumRecordSize) return false;
  s->saveToAlbum = record[0] ? 1 : 0;
  std::memcpy(s->albumName, record + 1, sizeof s->albumName);
  s->albumName[sizeof s->albumName - 1] = '\0';
  std::memcpy(s->folder, record + 65, sizeof s->folder);
  s->folder[sizeof s->folder - 1] = '\0';
  return true;
}

// Works in layers: the defaults come first, a stored record then replaces them, and a failed read
// leaves them standing. The album names aren't part of the record and are fetched anew each time.
void LoadSaveToAlbumSettings(SaveToAlbumSettings* s, const char* initialFolder) {
  s->saveToAlbum = 0;
  CopyText(s->albumName, sizeof s->albumName,
           gSetup.services.currentAlbumName ? gSetup.services.currentAlbumName() : "");
  CopyText(s->folder, sizeof s->folder, initialFolder ? initialFolder : "");
  std::uint8_t record[kSaveToAlbumRecordSize];
  if (gSetup.services.readAlbumSettings &&
      gSetup.services.readAlbumSettings(record, sizeof record)) {
    DecodeSaveToAlbumSettings(record, sizeof record, s);
  }
  s->albums.clear();
  if (gSetup.services.fetchAlbumNames) gSetup.services.fetchAlbumNames(&s->albums);
}

bool RunOpenDialog(HWND owner, const char* title, const char* filters, const char* initialFolder,
                   char* file, DWORD fileSize, WORD* nameOffset, bool clear) {
  // Without `clear`, the text already in the buffer is offered as the file name.
  if (clear && fileSize) file[0] = '\0';
  OPENFILENAMEA ofn =
      MakeOpenFileName(owner, title, filters, initialFolder, file, fileSize, OFN_EXPLORER);
  OwnWindowsDisabled bracket;
  if (!GetOpenFileNameA(&ofn)) return false;
  if (nameOffset) *nameOffset = ofn.nFileOffset;
  return true;
}

bool RunOpenDialogWithPreview(HWND owner, const char* title, const char* filters,
                              const char* initialFolder, char* file, DWORD fileSize,
                              WORD* nameOffset) {
  if (fileSize) file[0] = '\0';
  PreviewState state;
  OPENFILENAMEA ofn =
      MakeOpenFileName(owner, title, filters, initialFolder, file, fileSize,
                       OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST);
  // The hook and the template belong together: the template's controls become a child dialog, and
  // the hook gets that child's messages, with the common dialog as its parent.
  ofn.lpfnHook = Guarded<"PreviewHook", PreviewHookMessage, FALSE>::Proc;
  ofn.lpTemplateName = MAKEINTRESOURCEA(IDD_OPEN_PREVIEW);
  ofn.lCustData = reinterpret_cast<LPARAM>(&state);
  OwnWindowsDisabled bracket;
  const bool ok = GetOpenFileNameA(&ofn) != 0;
  if (ok && nameOffset) *nameOffset = ofn.nFileOffset;
  return ok;
}

bool RunSaveDialog(HWND owner, const char* title, const char* filters, const char* initialFolder,
                   char* file, DWORD fileSize, WORD* nameOffset, const char* defaultExtension) {
  OPENFILENAMEA ofn = MakeOpenFileName(owner, title, filters, initialFolder, file, fileSize,
                                       OFN_EXPLORER | OFN_OVERWRITEPROMPT);
  ofn.lpstrDefExt = defaultExtension;
  OwnWindowsDisabled bracket;
  if (!GetSaveFileNameA(&ofn)) return false;
  if (nameOffset) *nameOffset = ofn.nFileOffset;
  return true;
}

// Loads the settings, runs the dialog with the options panel, stores the settings and only then
// redirects the file into the album. A cancelled dialog returns before anything is stored or
// redirected, though `initialFolder` may already have changed.
bool RunSaveDialogToAlbum(HWND owner, const char* title, const char* filters, DWORD* filterIndex,
                          char* initialFolder, char* file, DWORD fileSize, WORD* nameOffset) {
  SaveToAlbumSettings settings;
  LoadSaveToAlbumSettings(&settings, initialFolder);
  // The stored folder takes precedence over the caller's, and the caller sees it. `initialFolder`
  // must therefore be a buffer of at least MAX_PATH characters.
  CopyText(initialFolder, MAX_PATH, settings.folder);
  SaveOptionsState state;
  state.settings = &settings;
  state.filters = filters;
  // The counter controls exist only in the second template, so this flag and the template chosen
  // below have to agree.
  state.withCounter = gSetup.counter && gSetup.counter->batch;
  OPENFILENAMEA ofn = MakeOpenFileName(owner, title, filters, initialFolder, file, fileSize,
                                       OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE);
  ofn.nFilterIndex = filterIndex && *filterIndex ? *filterIndex : 1;
  ofn.lpfnHook = Guarded<"SaveOptionsHook", SaveOptionsHookMessage, FALSE>::Proc;
  ofn.lpTemplateName =
      MAKEINTRESOURCEA(state.withCounter ? IDD_SAVE_OPTIONS_COUNTER : IDD_SAVE_OPTIONS);
  ofn.lCustData = reinterpret_cast<LPARAM>(&state);
  bool ok;
  {
    OwnWindowsDisabled bracket;
    ok = GetSaveFileNameA(&ofn) != 0;
  }
  if (!ok) return false;
  if (filterIndex) *filterIndex = ofn.nFilterIndex;
  const std::string chosen = file;
  // Taken from the path the user picked, before the album redirection, so the next dialog opens
  // there and not in the album.
  CopyText(settings.folder, sizeof settings.folder, FolderOf(chosen));
  if (gSetup.services.writeAlbumSettings) {
    std::uint8_t record[kSaveToAlbumRecordSize];
    EncodeSaveToAlbumSettings(settings, record);
    gSetup.services.writeAlbumSettings(record, sizeof record);
  }
  std::string albums;
  if (settings.saveToAlbum && gSetup.services.albumsFolder &&
      gSetup.services.albumsFolder(&albums)) {
    // Only the file name survives: with "D:\Albums\" and the album "Trip", a chosen "C:\a\b.tif"
    // becomes "D:\Albums\Trip\b.tif". The albums folder has to end in a separator for this.
    CopyText(file, fileSize, albums + settings.albumName + "\\" + FileNameOf(chosen));
  }
  if (nameOffset)
    *nameOffset = WORD(FileNameOf(file).empty() ? 0 : std::strlen(file) - FileNameOf(file).size());
  return true;
}

bool BrowseForFolder(HWND owner, const char* title, const char* initialPath, char* path,
                     std::size_t pathCapacity, int panelTemplate, DLGPROC panelProc) {
  BrowseState state;
  state.initial = initialPath ? initialPath : "";
  // "C:\" keeps its backslash, because "C:" alone means the drive's current directory. Other paths
  // lose it: "C:\Scans\" becomes "C:\Scans".
  const bool driveRoot = state.initial.size() == 3 && state.initial[1] == ':';
  if (!state.initial.empty() && state.initial.back() == '\\' && !driveRoot)
    state.initial.pop_back();
  state.panelTemplate = panelTemplate;
  state.panelProc = panelProc;
  // A caller's panel forces the old style, the only one for which BrowseMessage adds controls.
  state.newStyle = Shell32AtLeast5() && panelTemplate == 0;

  BROWSEINFOA info{};
  info.hwndOwner = owner;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS |
                 (state.newStyle ? BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEFILES : BIF_STATUSTEXT);
  info.lpfn = Guarded<"BrowseCallback", BrowseMessage, 0>::Proc;
  info.lParam = reinterpret_cast<LPARAM>(&state);

  WNDCLASSA button{};
  bool registered = false;
  // Copies the system's button class, so the new button looks and behaves like the others, and
  // replaces only its procedure, owner and name. This has to precede the dialog, which creates the
  // button while it initializes.
  if (!state.newStyle && GetClassInfoA(nullptr, "Button", &button)) {
    button.lpfnWndProc = WindowProc<"NewFolderButtonProc", NewFolderButtonMessage>;
    button.hInstance = ModuleInstance();
    button.lpszClassName = kNewFolderClass;
    registered = RegisterClassA(&button) != 0;
  }
  UniqueTaskMemory item;
  {
    OwnWindowsDisabled bracket;
    item.Reset(SHBrowseForFolderA(&info));
  }
  // By now the dialog and its button are gone, as unregistering requires, and the next run can
  // register the name again.
  if (registered) UnregisterClassA(kNewFolderClass, ModuleInstance());
  if (!item) return false;
  const std::string chosen = PathOfItem(static_cast<LPCITEMIDLIST>(item.Get()));
  // An item without a path, or a path that leaves no room for the terminator, counts as a failure,
  // and `path` isn't touched.
  if (chosen.empty() || chosen.size() >= pathCapacity) return false;
  CopyText(path, pathCapacity, chosen);
  return true;
}

// Walks a common-dialog filter string, pairs of description and pattern that end in an empty
// string. In "TIFF\0*.tif\0JPEG\0*.jpg\0\0" index 2 gives "JPEG" and ".jpg". Indexes count from 1,
// as nFilterIndex does; one past the last pair returns false.
bool GetFilterEntry(const char* filters, int index, std::string* pattern,
                    std::string* description) {
  if (!filters || index < 1) return false;
  const char* p = filters;
  for (int i = 1; *p; ++i) {
    const char* text = p;
    const char* spec = text + std::strlen(text) + 1;
    if (!*spec) return false;
    if (i == index) {
      // Skips the leading asterisk, which leaves an extension that can be appended to a name.
      if (pattern) *pattern = spec + 1;
      if (description) *description = text;
      return true;
    }
    p = spec + std::strlen(spec) + 1;
  }
  return false;
}

void UpdateTypeOptions(HWND dialog, const char* filters, int index, std::string& typeDescription) {
  std::string description;
  if (!GetFilterEntry(filters, index, nullptr, &description)) return;
  const auto startsWith = [&](const char* prefix) { return description.rfind(prefix, 0) == 0; };
  HWND options = GetDlgItem(dialog, IDC_SAVE_OPTIONS);
  // Descriptions that start with none of the four prefixes leave the button as it was.
  if (startsWith("TIFF") || startsWith("EPSF")) EnableWindow(options, FALSE);
  if (startsWith("JPEG") || startsWith("DCS")) EnableWindow(options, TRUE);
  typeDescription = description;
}

void OpenTypeOptions(HWND dialog, const std::string& typeDescription) {
  if (typeDescription.rfind("JPEG", 0) == 0 && gSetup.services.openJpegOptions)
    gSetup.services.openJpegOptions(dialog);
  if (typeDescription.rfind("DCS", 0) == 0 && gSetup.services.openDcsOptions)
    gSetup.services.openDcsOptions(dialog);
}

bool IsOutputExtension(const std::string& extension) {
  static const char* const kKnown[] = {".TIF", ".TIFF", ".DT",  "._DT", ".EPS",
                                       ".JPG", ".JPEG", ".JPE", ".PDF"};
  // Compared without regard to case and with the dot, so ".jpg" matches and "jpg" doesn't.
  return std::any_of(std::begin(kKnown), std::end(kKnown),
                     [&](const char* known) { return lstrcmpiA(known, extension.c_str()) == 0; });
}

std::string ReplaceOutputExtension(const std::string& fileName, const std::string& extension) {
  std::string base = fileName;
  const std::size_t dot = base.rfind('.');
  const std::size_t slash = base.find_last_of("\\/");
  // Only a known output extension is replaced: with ".tif", "scan.jpg" becomes "scan.tif" but
  // "scan.v2" becomes "scan.v2.tif". A dot before the last separator belongs to a folder and is
  // ignored.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
      IsOutputExtension(base.substr(dot))) {
    base.erase(dot);
  }
  return base + extension;
}

std::string FormatFileSize(std::uint64_t bytes) {
  char text[32];
  // Below 1 MB the size is rounded to whole kilobytes, so 1536 gives "2K"; from there on one
  // decimal is kept, so 1572864 gives "1.5M".
  if (bytes < 1048576) {
    std::snprintf(text, sizeof text, "%luK",
                  static_cast<unsigned long>(double(bytes) / 1024.0 + 0.5));
  } else {
    std::snprintf(text, sizeof text, "%.1fM", double(bytes) / 1048576.0);
  }
  return text;
}

void ArmFieldCorrection(PendingFieldCorrection& pending, bool arm, int itemId) {
  if (arm) {
    // Arming again restarts the delay, so the correction waits until the user has stopped typing.
    pending = {GetTickCount() + kCorrectionDelayMs, itemId};
  } else if (itemId == pending.itemId || itemId == kNoPendingField) {
    pending.itemId = kNoPendingField;
  }
}

void ApplyDueFieldCorrection(PendingFieldCorrection& pending, HWND dialog, int value) {
  // The signed difference stays right when the tick count wraps to zero: a deadline of 0xFFFFFFF0
  // and a time of 0x10 differ by 32, so the correction is due.
  if (pending.itemId == kNoPendingField || LONG(GetTickCount() - pending.deadline) < 0) return;
  const int item = pending.itemId;
  // Cleared before the text is set, because that sends EN_CHANGE, which can come back to
  // ArmFieldCorrection while this call is still running.
  pending.itemId = kNoPendingField;
  SetItemInt(dialog, item, UINT(value), true);
  FocusAndSelectItem(dialog, item, 0, -1);
  MessageBeep(MB_OK);
}

// Rebuilds the combo in alphabetical order and selects the album named in the settings. Returns
// its position counted from 1, or 0 when it isn't in the list.
int FillAlbumCombo(HWND dialog, int comboId, bool reread, SaveToAlbumSettings* s) {
  HWND combo = GetDlgItem(dialog, comboId);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (reread && gSetup.services.fetchAlbumNames) {
    s->albums.clear();
    gSetup.services.fetchAlbumNames(&s->albums);
  }
  std::string sourceFolder;
  if (gSetup.services.albmFlag && gSetup.services.albmFlag() && gSetup.services.sourceFilePath) {
    std::string path = FolderOf(gSetup.services.sourceFilePath());
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // The last folder of the source file's path: "D:\Albums\Trip\a.tif" gives "Trip", and the
    // album of that name is shown in italics.
    sourceFolder = FileNameOf(path);
  }
  for (const std::string& name : s->albums) {
    const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // The end is the default place. Among "Alps" and "Trip", "Berlin" stops at the first greater
    // entry and goes in at 1; equal names keep their order of arrival.
    int at = count;
    for (int i = 0; i < count; ++i) {
      char text[256] = {};
      if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) >= LRESULT(sizeof text)) continue;
      SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      if (CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, text, -1, name.c_str(), -1) ==
          CSTR_GREATER_THAN) {
        at = i;
        break;
      }
    }
    const int index =
        int(SendMessageA(combo, CB_INSERTSTRING, at, reinterpret_cast<LPARAM>(name.c_str())));
    const bool italic = !sourceFolder.empty() && lstrcmpiA(name.c_str(), sourceFolder.c_str()) == 0;
    // The index returned by the insertion is used, since later insertions may move the item but
    // its data moves with it.
    SendMessageA(combo, CB_SETITEMDATA, index, italic ? kItalicItem : 0);
  }
  const LRESULT found =
      SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(s->albumName));
  // An index of -1 clears the selection when the album isn't listed.
  SendMessageA(combo, CB_SETCURSEL, found == CB_ERR ? WPARAM(-1) : WPARAM(found), 0);
  // With no album to save into, the option is switched off in the caller's settings too.
  if (s->albums.empty()) s->saveToAlbum = 0;
  if (reread) s->albums.shrink_to_fit();
  return found == CB_ERR ? 0 : int(found) + 1;
}

}  // namespace vq

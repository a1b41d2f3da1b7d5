/*
 * Rearranges the items of the common dialogs and their child panels, and subclasses edit controls
 * so that they refuse characters a file name can't hold. The placing functions share one scheme:
 * RectIn reads a rectangle in a reference window's coordinates, the caller shifts it, and
 * MoveWindowTo converts it for the window's real parent.
 */
#include "ui/file_dialog_layout.h"

#include <algorithm>
#include <string>

#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "ui/file_dialog_ids.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

// Holds the edit's former window procedure; its presence also marks the edit as filtered.
constexpr char kPreviousProcProperty[] = "VqFileNameFilterProc";
constexpr int kButtonGap = 6;
constexpr int kBelowGroupGap = 8;

LRESULT FileNameCharFilter(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto previous = reinterpret_cast<WNDPROC>(GetPropA(edit, kPreviousProcProperty));
  if (!previous) return DefWindowProcA(edit, message, wParam, lParam);
  // Control characters such as backspace aren't in the refused set, so editing keys still work.
  if (message == WM_CHAR && wParam < 256 && !IsFileNameChar(char(wParam))) {
    MessageBeep(0);
    return 0;
  }
  // The clipboard text itself is cleaned, and the message then goes on to the edit, which pastes
  // the result: "a/b:c" arrives as "abc".
  if (message == WM_PASTE && IsClipboardFormatAvailable(CF_TEXT) && OpenClipboard(edit)) {
    std::string text;
    if (const UniqueGlobalLock data = LockGlobal(GetClipboardData(CF_TEXT)))
      text = static_cast<const char*>(data.Get().bytes);
    std::string clean;
    std::copy_if(text.begin(), text.end(), std::back_inserter(clean), IsFileNameChar);
    if (clean != text) {
      UniqueGlobal copy(GlobalAlloc(GMEM_MOVEABLE, clean.size() + 1));
      bool filled = false;
      if (const UniqueGlobalLock to = LockGlobal(copy.Get())) {
        std::copy(clean.c_str(), clean.c_str() + clean.size() + 1,
                  static_cast<char*>(to.Get().bytes));
        filled = true;
      }
      // Emptying waits until the replacement is filled, so a failed allocation leaves the
      // clipboard's content in place.
      if (filled) {
        EmptyClipboard();
        // The clipboard owns the block once it has taken it.
        if (SetClipboardData(CF_TEXT, copy.Get())) static_cast<void>(copy.Release());
      }
      MessageBeep(0);
    }
    // Closed before the message is passed on, because the edit opens the clipboard itself to
    // paste.
    CloseClipboard();
  }
  // The last message a window gets: the subclass is undone here, while the local `previous` still
  // serves the call below.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropA(edit, kPreviousProcProperty);
  }
  return CallWindowProcA(previous, edit, message, wParam, lParam);
}

}  // namespace

void MovePanelItems(HWND hook, int dy) {
  for (HWND item = GetWindow(hook, GW_CHILD); item; item = GetWindow(item, GW_HWNDNEXT)) {
    RECT r = RectIn(hook, item);
    OffsetRect(&r, 0, dy);
    MoveWindowTo(item, hook, r);
  }
}

void TakeButtonPlace(HWND hook, HWND button, const RECT& place) {
  // The dialog may be wider than the template: the button moves into the right-hand
  // column that the dialog's own button leaves free, keeping its size.
  RECT r = RectIn(hook, button);
  // Only the offset is taken from `place`: with its right edge at 400 and the button's at 380, the
  // button moves 20 to the right.
  OffsetRect(&r, place.right - r.right, place.top - r.top);
  MoveWindowTo(button, hook, r);
}

bool IsFileNameChar(char c) {
  return std::string_view("\"*/:<>?\\|").find(c) == std::string_view::npos;
}

void InstallFileNameCharFilter(HWND edit) {
  // A second installation would save the filter as its own predecessor, and each message would
  // then call it without end.
  if (!edit || GetPropA(edit, kPreviousProcProperty)) return;
  const auto previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      edit, GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(WindowProc<"FileNameCharFilter", FileNameCharFilter>)));
  SetPropA(edit, kPreviousProcProperty, reinterpret_cast<HANDLE>(previous));
}

RECT RectIn(HWND reference, HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void MoveWindowTo(HWND window, HWND reference, const RECT& rect) {
  RECT r = rect;
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (lstrcmpiA(cls, "ComboBox") == 0) {
    // A combo box's window rectangle is its closed field; its size includes the list.
    RECT dropped{};
    SendMessageA(window, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // A field 21 high whose dropped rectangle is 121 high is given 121; with the closed height
    // alone the list would have no room to open.
    r.bottom = r.top + std::max<LONG>(RectHeight(dropped), RectHeight(r));
  }
  // SetWindowPos expects the parent's client coordinates, which needn't be those of `reference`.
  MapWindowPoints(reference, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  SetWindowPos(window, nullptr, r.left, r.top, RectWidth(r), RectHeight(r),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void PlaceSaveOptionsPanel(HWND hook, bool withCounter) {
  HWND dialog = GetParent(hook);
  HWND ok = GetDlgItem(dialog, IDOK);
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  HWND options = GetDlgItem(hook, IDC_SAVE_OPTIONS);
  if (!ok || !cancel || !options) return;
  // Both rectangles are read before anything moves: the first gives OK its place without a
  // counter, the second is the level that the panel is shifted to.
  const RECT newAlbumBefore = RectIn(hook, GetDlgItem(hook, IDC_SAVE_NEW_ALBUM));
  const RECT cancelBefore = RectIn(hook, cancel);
  MovePanelItems(hook, cancelBefore.top - RectIn(hook, options).top);
  TakeButtonPlace(hook, options, cancelBefore);
  const RECT list = RectIn(hook, GetDlgItem(hook, IDC_SAVE_ALBUM_LIST));
  RECT okRect = RectIn(hook, ok);
  RECT cancelRect = RectIn(hook, cancel);
  const int okWidth = RectWidth(okRect), okHeight = RectHeight(okRect);
  const int cancelWidth = RectWidth(cancelRect);
  int top;
  if (withCounter) {
    top = RectIn(hook, GetDlgItem(hook, IDC_SAVE_COUNTER_GROUP)).bottom + kBelowGroupGap;
    // With list.right at 400 and both buttons 80 wide, OK spans 234 to 314 and Cancel 320 to 400,
    // which leaves the gap of 6.
    okRect = {list.right - cancelWidth - kButtonGap - okWidth, top, 0, 0};
  } else {
    top = newAlbumBefore.top;
    okRect = {newAlbumBefore.left, top, 0, 0};
  }
  okRect.right = okRect.left + okWidth;
  okRect.bottom = top + okHeight;
  cancelRect = {list.right - cancelWidth, top, list.right, top + okHeight};
  MoveWindowTo(ok, hook, okRect);
  MoveWindowTo(cancel, hook, cancelRect);
}

void AddFolderChooserControls(HWND chooser, int panelTemplate, DLGPROC panelProc) {
  HWND ok = GetDlgItem(chooser, IDOK);
  if (!ok) return;
  const RECT okRect = RectIn(chooser, ok);
  // The class must be registered before this runs, as BrowseForFolder does for the old-style
  // chooser; otherwise no button appears, though the panel is still added.
  HWND button = CreateWindowExA(
      0, "bffNewFolder", LoadModuleString(IDS_FILE_NEW_FOLDER).c_str(),
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY, 8, okRect.top, 130, RectHeight(okRect),
      chooser, reinterpret_cast<HMENU>(INT_PTR{IDC_BROWSE_NEW_FOLDER}), ModuleInstance(), nullptr);
  if (button) SendMessageA(button, WM_SETFONT, SendMessageA(ok, WM_GETFONT, 0, 0), FALSE);
  if (!panelTemplate) return;
  HWND panel =
      CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(panelTemplate), chooser, panelProc, 0);
  if (!panel) return;
  RECT panelRect;
  GetWindowRect(panel, &panelRect);
  const int height = RectHeight(panelRect);
  SetWindowPos(panel, nullptr, 0, okRect.bottom + 5, 0, 0,
               SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  RECT frame;
  GetWindowRect(chooser, &frame);
  // The chooser grows by the panel's height, so the panel has room below the buttons.
  SetWindowPos(chooser, nullptr, 0, 0, RectWidth(frame), RectHeight(frame) + height,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  ShowWindow(panel, SW_SHOW);
}

}  // namespace vq

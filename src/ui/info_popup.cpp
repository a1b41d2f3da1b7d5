#include "ui/info_popup.h"

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "ui/gdi_handles.h"
#include "ui/resource_ids.h"

namespace vq {

namespace {

// The pop-up takes no input; FALSE on WM_INITDIALOG keeps the focus where it was.
INT_PTR InfoPopupMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The cursor id that stands for the system's "no" cursor (the value of IDC_NO).
constexpr int kSystemNoCursorId = 32648;

// The text item and the pop-up grow downwards until the wrapped text fits.
void FitTextHeight(HWND popup, const char* text) {
  HWND item = GetDlgItem(popup, IDC_INFO_POPUP_TEXT);
  RECT box{};
  if (item == nullptr || !GetClientRect(item, &box)) return;
  RECT needed = box;
  {
    const WindowFontDc dc(item);
    if (!dc) return;
    DrawTextA(dc.Get(), text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  }
  const LONG grow = needed.bottom - box.bottom;
  if (grow <= 0) return;
  RECT itemRect{};
  RECT own{};
  GetWindowRect(item, &itemRect);
  GetWindowRect(popup, &own);
  SetWindowPos(item, nullptr, 0, 0, itemRect.right - itemRect.left,
               itemRect.bottom - itemRect.top + grow, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(popup, nullptr, 0, 0, own.right - own.left, own.bottom - own.top + grow,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

HWND ShowInfoPopup(HWND owner, int stringId, const RECT& anchor) {
  if (stringId == 0) return nullptr;
  char text[256] = {};
  if (LoadStringA(ModuleInstance(), stringId, text, sizeof text) <= 0) return nullptr;
  HWND popup = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_INFO_POPUP), owner,
                                  DialogProc<"InfoPopupProc", InfoPopupMessage>, 0);
  if (popup == nullptr) return nullptr;
  SetDlgItemTextA(popup, IDC_INFO_POPUP_TEXT, text);
  FitTextHeight(popup, text);
  RECT own{};
  GetWindowRect(popup, &own);
  const LONG width = own.right - own.left;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  LONG left = anchor.right;
  if (left + width > work.right) left = anchor.left - width;
  SetWindowPos(popup, HWND_TOP, left, anchor.top, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return popup;
}

void DestroyWindowIfAny(HWND window) {
  if (window != nullptr) DestroyWindow(window);
}

bool SetCursorResource(int cursorId) {
  HCURSOR cursor = cursorId == kSystemNoCursorId
                       ? LoadCursorA(nullptr, IDC_NO)
                       : LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(cursorId));
  if (cursor == nullptr) return false;
  SetCursor(cursor);
  return true;
}

}  // namespace vq

#include "ui/text_dialog.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>

#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr int kTextCapacity = 256;

struct TextDialogState {
  RECT target{};
  char text[kTextCapacity] = {};
  bool enterToField = false;
  HWND dialog = nullptr;
  HHOOK hook = nullptr;
};
TextDialogState g_textDialog;

LRESULT CALLBACK TextDialogFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code >= 0 && message) {
    HACCEL accelerators = Shell().mainAccelerators ? Shell().mainAccelerators() : nullptr;
    HWND main = Shell().mainWindow ? Shell().mainWindow() : nullptr;
    if (accelerators && main && TranslateAcceleratorA(main, accelerators, message)) return 1;
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && g_textDialog.dialog) {
      const bool keypad = (message->lParam & (1L << 24)) != 0;
      PostMessageA(g_textDialog.dialog, WM_COMMAND, IDC_TEXT_EDIT_OK, 0);
      if (!keypad && !g_textDialog.enterToField) return 1;
    }
  }
  return CallNextHookEx(g_textDialog.hook, code, wParam, lParam);
}

// The desktop less the taskbar, on whichever edge the shell reports it.
RECT WorkArea() {
  RECT desktop{};
  GetDesktopRect(&desktop);
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  if (!SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) return desktop;
  switch (bar.uEdge) {
    case ABE_LEFT:
      desktop.left = std::max(desktop.left, bar.rc.right);
      break;
    case ABE_TOP:
      desktop.top = std::max(desktop.top, bar.rc.bottom);
      break;
    case ABE_RIGHT:
      desktop.right = std::min(desktop.right, bar.rc.left);
      break;
    case ABE_BOTTOM:
      desktop.bottom = std::min(desktop.bottom, bar.rc.top);
      break;
    default:
      break;
  }
  return desktop;
}

void LayoutTextDialog(HWND dialog) {
  const RECT& target = g_textDialog.target;
  if (RectWidth(target) > 0 && RectHeight(target) > 0) {
    const RECT field = ItemRectInParent(dialog, IDC_TEXT_EDIT_FIELD);
    const RECT ok = ItemRectInParent(dialog, IDC_TEXT_EDIT_OK);
    const RECT cancel = ItemRectInParent(dialog, IDC_TEXT_EDIT_CANCEL);
    const LONG buttonSpan = std::max(ok.right, cancel.right) - std::min(ok.left, cancel.left);
    RECT newField = field;
    newField.right = field.left + std::max(RectWidth(target), buttonSpan);
    newField.bottom = field.top + RectHeight(target);
    MoveItemToRect(dialog, IDC_TEXT_EDIT_FIELD, newField, true, false);
    const int dx = newField.right - field.right;
    const int dy = newField.bottom - field.bottom;
    MoveItemBy(dialog, IDC_TEXT_EDIT_OK, dx, dy);
    RECT newCancel = cancel;
    OffsetRect(&newCancel, dx, 0);
    OffsetRect(&newCancel, 0, ok.top + dy - cancel.top);
    MoveItemToRect(dialog, IDC_TEXT_EDIT_CANCEL, newCancel, true, false);
    GrowWindowBy(dialog, dx, dy);
    // Put the field's top-left corner on the target's.
    POINT fieldCorner{newField.left, newField.top};
    ClientToScreen(dialog, &fieldCorner);
    RECT window;
    GetWindowRect(dialog, &window);
    OffsetRect(&window, target.left - fieldCorner.x, target.top - fieldCorner.y);
    const RECT work = WorkArea();
    if (window.left < work.left) OffsetRect(&window, work.left - window.left, 0);
    if (window.right > work.right) OffsetRect(&window, work.right - window.right, 0);
    if (window.bottom > work.bottom) OffsetRect(&window, 0, work.bottom - window.bottom);
    if (window.top < work.top) OffsetRect(&window, 0, work.top - window.top);
    SetWindowPos(dialog, nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  } else {
    CenterOnParent(dialog, GetParent(dialog));
  }
  SetDlgItemTextA(dialog, IDC_TEXT_EDIT_FIELD, g_textDialog.text);
  FocusAndSelectItem(dialog, IDC_TEXT_EDIT_FIELD, 0, -1);
}

INT_PTR CALLBACK TextDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_textDialog.dialog = dialog;
      LayoutTextDialog(dialog);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_TEXT_EDIT_OK:
        case IDOK:
          GetDlgItemTextA(dialog, IDC_TEXT_EDIT_FIELD, g_textDialog.text, kTextCapacity);
          EndDialog(dialog, 1);
          return TRUE;
        case IDC_TEXT_EDIT_CANCEL:
        case IDCANCEL:
        case IDM_ACCEL_CLOSE:
          EndDialog(dialog, 0);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

bool RunTextDialog(HWND owner, const RECT& target, char* text, bool enterToField) {
  g_textDialog = TextDialogState{};
  g_textDialog.target = target;
  g_textDialog.enterToField = enterToField;
  std::snprintf(g_textDialog.text, kTextCapacity, "%s", text ? text : "");
  g_textDialog.hook =
      SetWindowsHookExA(WH_MSGFILTER, TextDialogFilter, nullptr, GetCurrentThreadId());
  const INT_PTR result =
      DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_TEXT_EDIT), owner, TextDialogProc, 0);
  if (g_textDialog.hook) UnhookWindowsHookEx(g_textDialog.hook);
  g_textDialog.hook = nullptr;
  g_textDialog.dialog = nullptr;
  if (result != 1) return false;
  if (text) std::snprintf(text, kTextCapacity, "%s", g_textDialog.text);
  return true;
}

}  // namespace vq

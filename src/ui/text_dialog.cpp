/*
 * Runs a modal dialog for editing one short text, laid over a given screen rectangle.
 * RunTextDialog puts its state on the stack, publishes it through t_running and installs a message
 * filter for as long as the dialog runs. The filter sees messages ahead of the dialog: it offers
 * them to the main window's accelerators and turns Return into a posted OK command. The dialog
 * procedure places the controls, and on OK it copies the field into the state, from which the
 * caller's buffer is filled.
 */
#include "ui/text_dialog.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_items.h"
#include "ui/dialog_state.h"
#include "ui/message_ids.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

// Counts the terminator, so the text holds at most 255 characters.
constexpr int kTextCapacity = 256;

struct TextDialogState {
  RECT target{};
  char text[kTextCapacity] = {};
  bool enterToField = false;
  HWND dialog = nullptr;
};

// A hook procedure has no user data: the filter finds the thread's running dialog here.
thread_local TextDialogState* t_running = nullptr;

LRESULT TextDialogFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  const TextDialogState* state = t_running;
  // A hook must pass negative codes on untouched. The state is null when no text dialog runs on
  // this thread.
  if (code >= 0 && message && state) {
    HACCEL accelerators = Shell().mainAccelerators ? Shell().mainAccelerators() : nullptr;
    HWND main = Shell().mainWindow ? Shell().mainWindow() : nullptr;
    // Returning 1 tells the dialog's message loop that the message is dealt with, so a key used as
    // an accelerator does not reach the field as well.
    if (accelerators && main && TranslateAcceleratorA(main, accelerators, message)) return 1;
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && state->dialog) {
      // Bit 24 marks an extended key, which for VK_RETURN means the Enter key of the numeric
      // keypad.
      const bool keypad = (message->lParam & (1L << 24)) != 0;
      PostMessageA(state->dialog, WM_COMMAND, IDC_TEXT_EDIT_OK, 0);
      // The OK command is posted in either case. The main Return key is swallowed here unless
      // enterToField is set; keypad Enter always travels on.
      if (!keypad && !state->enterToField) return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The desktop less the taskbar, on whichever edge the shell reports it.
RECT WorkArea() {
  RECT desktop{};
  GetDesktopRect(&desktop);
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  // If the shell reports no taskbar, the whole desktop counts as usable.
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
      // A desktop 1080 high with a bottom taskbar starting at 1040 leaves 1040. Taking the minimum
      // means the bar can only shrink the area.
      desktop.bottom = std::min(desktop.bottom, bar.rc.top);
      break;
    default:
      break;
  }
  return desktop;
}

// The target is in screen coordinates. An empty one leaves the controls as the template has them
// and centres the dialog on its parent.
void LayoutTextDialog(HWND dialog, const TextDialogState& state) {
  const RECT& target = state.target;
  if (RectWidth(target) > 0 && RectHeight(target) > 0) {
    // All three rectangles are read before anything moves, since the later offsets are measured
    // from the original positions.
    const RECT field = ItemRectInParent(dialog, IDC_TEXT_EDIT_FIELD);
    const RECT ok = ItemRectInParent(dialog, IDC_TEXT_EDIT_OK);
    const RECT cancel = ItemRectInParent(dialog, IDC_TEXT_EDIT_CANCEL);
    const LONG buttonSpan = std::max(ok.right, cancel.right) - std::min(ok.left, cancel.left);
    RECT newField = field;
    // The field never gets narrower than the span of the two buttons: a target 50 wide with
    // buttons spanning 160 gives 160.
    newField.right = field.left + std::max(RectWidth(target), buttonSpan);
    newField.bottom = field.top + RectHeight(target);
    MoveItemToRect(dialog, IDC_TEXT_EDIT_FIELD, newField, true, false);
    // Either difference can be negative, in which case the buttons move inward and the window
    // shrinks.
    const int dx = newField.right - field.right;
    const int dy = newField.bottom - field.bottom;
    MoveItemBy(dialog, IDC_TEXT_EDIT_OK, dx, dy);
    RECT newCancel = cancel;
    OffsetRect(&newCancel, dx, 0);
    // Sets Cancel's top to OK's new top, so the buttons line up even if they did not before.
    OffsetRect(&newCancel, 0, ok.top + dy - cancel.top);
    MoveItemToRect(dialog, IDC_TEXT_EDIT_CANCEL, newCancel, true, false);
    GrowWindowBy(dialog, dx, dy);
    // Put the field's top-left corner on the target's.
    POINT fieldCorner{newField.left, newField.top};
    ClientToScreen(dialog, &fieldCorner);
    // Read after the window has been resized, so the tests against the work area use its final
    // size.
    RECT window;
    GetWindowRect(dialog, &window);
    OffsetRect(&window, target.left - fieldCorner.x, target.top - fieldCorner.y);
    const RECT work = WorkArea();
    if (window.left < work.left) OffsetRect(&window, work.left - window.left, 0);
    if (window.right > work.right) OffsetRect(&window, work.right - window.right, 0);
    if (window.bottom > work.bottom) OffsetRect(&window, 0, work.bottom - window.bottom);
    // The top is corrected last, so a window taller than the work area keeps its upper edge in
    // view.
    if (window.top < work.top) OffsetRect(&window, 0, work.top - window.top);
    SetWindowPos(dialog, nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  } else {
    CenterOnParent(dialog, GetParent(dialog));
  }
  SetDlgItemTextA(dialog, IDC_TEXT_EDIT_FIELD, state.text);
  // Done after the text is set, so that the selection applies to the new text.
  FocusAndSelectItem(dialog, IDC_TEXT_EDIT_FIELD, 0, -1);
}

INT_PTR TextDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = DialogStateOf<TextDialogState>(dialog, message, lParam);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      // Stored before the layout; until then the filter has no window to post the OK command to.
      state->dialog = dialog;
      LayoutTextDialog(dialog, *state);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        // Reached by the button and also by the command that the filter posts for Return.
        case IDC_TEXT_EDIT_OK:
        case IDOK:
          GetDlgItemTextA(dialog, IDC_TEXT_EDIT_FIELD, state->text, kTextCapacity);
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

// A non-null `text` serves as input and output and must have room for 256 characters; longer input
// is cut to 255. It is written only after OK.
bool RunTextDialog(HWND owner, const RECT& target, char* text, bool enterToField) {
  TextDialogState state;
  state.target = target;
  state.enterToField = enterToField;
  std::snprintf(state.text, kTextCapacity, "%s", text ? text : "");
  // The previous pointer is kept and put back at the end, so a text dialog opened while another
  // runs on this thread does not cut the outer one off from its filter.
  TextDialogState* const outer = std::exchange(t_running, &state);
  INT_PTR result = 0;
  {
    // The inner block ends the hook's life before t_running changes back, so the filter does not
    // outlast the state it reads.
    const UniqueHook hook(SetWindowsHookExA(WH_MSGFILTER,
                                            HookProc<"TextDialogFilter", TextDialogFilter>, nullptr,
                                            GetCurrentThreadId()));
    result = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_TEXT_EDIT), owner,
                             DialogProc<"TextDialogProc", TextDialogMessage>,
                             DialogStateParameter(state));
  }
  t_running = outer;
  // Cancel gives 0 and a dialog that could not be created gives -1; both leave the caller's text
  // as it was.
  if (result != 1) return false;
  if (text) std::snprintf(text, kTextCapacity, "%s", state.text);
  return true;
}

}  // namespace vq

/*
 * Runs a modal dialog whose state lives on the stack of RunExifInfoDialog and reaches the message
 * procedure through the creation parameter. Initialising builds the pane on a dialog control, sets
 * up the spin control and shows the first picture; later spin changes come in as WM_VSCROLL and go
 * through ShowPicture, which updates labels and rows together. A message hook on the thread sees
 * keys before the dialog does. WM_DESTROY takes down the timer, tooltips, hook and pane while the
 * window still exists.
 */
#include "lighttable/exif_info_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "lighttable/light_table_pane.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/resource_ids.h"
#include "ui/dialog_state.h"
#include "ui/help_line.h"
#include "ui/module_resources.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// Restoring and saving the position must use the same slot.
constexpr int kSavedPositionSlot = 38;

struct ExifInfoState {
  // Borrowed from the caller, whose list has to stay unchanged while the dialog runs.
  const std::vector<std::string>* paths = nullptr;
  ExifFieldReader reader;
  // Counts from 0, while the spin control and the label count from 1.
  int current = 0;
  std::unique_ptr<ExifPane> pane;  // on the dialog's control while it lives
  UniqueHook hook;                 // the main window's keys while the dialog is in front
};

INT_PTR ExifInfoMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// In front, the dialog takes the main window's keys (Ctrl+W closes it), and Enter is OK.
LRESULT ExifInfoFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* const message = reinterpret_cast<MSG*>(lParam);
  // Keys usually go to a child control, so the dialog is found as the root of the message's
  // window.
  const HWND dialog = message != nullptr ? GetAncestor(message->hwnd, GA_ROOT) : nullptr;
  // The hook is called for other modal loops of the thread too, such as menus and message boxes.
  // These tests let only this dialog's own messages through.
  if (code == MSGF_DIALOGBOX && dialog != nullptr && GetForegroundWindow() == dialog &&
      DialogStateIfRunBy<ExifInfoState>(dialog, DialogProc<"ExifInfoDialog", ExifInfoMessage>)) {
    const LightTableShell& shell = LightTableShellOf();
    const HACCEL keys = shell.accelerators ? shell.accelerators() : nullptr;
    // A matching key arrives at the dialog as WM_COMMAND, where the close key ends it. Returning 1
    // keeps the message from being processed a second time.
    if (keys != nullptr && TranslateAcceleratorA(dialog, keys, message) != 0) return 1;
    if ((message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN) &&
        message->wParam == VK_RETURN) {
      // Posted, so the hook has returned before the dialog starts to close.
      PostMessageA(dialog, WM_COMMAND, IDC_EXIF_OK, 0);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void UpdateImageLabels(HWND dialog, const ExifInfoState& state) {
  char position[40];
  // The first of three pictures reads "#1/#3". Two numbers of the greatest length need 26 bytes
  // with the terminator, so 40 are enough.
  std::snprintf(position, sizeof position, "#%d/#%d", state.current + 1,
                static_cast<int>(state.paths->size()));
  SetDlgItemTextA(dialog, IDC_EXIF_POSITION, position);
  // The label cuts a long path in its middle.
  SetDlgItemTextA(dialog, IDC_EXIF_PATH,
                  (*state.paths)[static_cast<std::size_t>(state.current)].c_str());
}

void ShowPicture(HWND dialog, ExifInfoState& state) {
  const int count = static_cast<int>(state.paths->size());
  // Needs at least one path, or the upper limit would be -1; RunExifInfoDialog refuses an empty
  // list.
  state.current = std::clamp(state.current, 0, count - 1);
  UpdateImageLabels(dialog, state);
  (void)state.pane->SetExifFile((*state.paths)[static_cast<std::size_t>(state.current)], true);
  state.pane->Paint();
}

bool OnInitDialog(HWND dialog, ExifInfoState& state) {
  MoveToSavedPosition(dialog, kSavedPositionSlot);
  AddDialogTooltips(IDD_EXIF_INFO, dialog);
  SetWindowTextA(dialog, LoadModuleString(IDS_EXIF_TITLE).c_str());
  state.pane = std::make_unique<ExifPane>(dialog, IDC_EXIF_ROWS, PaneSubclassProc);
  // Must come before the first picture: without a reader SetExifFile would still remember the
  // path, read no rows, and then ignore the same path when given again.
  state.pane->SetExifReader(state.reader);
  state.pane->SetScrollBarIds(IDC_EXIF_SCROLL, 0);
  state.pane->EnableBackBuffer(true);
  const int count = static_cast<int>(state.paths->size());
  // The range is 1 to the number of pictures, so `current` is always one less than the control's
  // position.
  SendDlgItemMessageA(dialog, IDC_EXIF_SPIN, UDM_SETRANGE32, 1, count);
  SendDlgItemMessageA(dialog, IDC_EXIF_SPIN, UDM_SETPOS32, 0, state.current + 1);
  EnableWindow(GetDlgItem(dialog, IDC_EXIF_SPIN), count > 1);
  ShowPicture(dialog, state);
  SetTimer(dialog, kHelpLineTimer, kHelpLineTimerMs, nullptr);
  // Limited to this thread, so no module handle is needed.
  state.hook.Reset(SetWindowsHookExA(WH_MSGFILTER, HookProc<"ExifInfoFilter", ExifInfoFilter>,
                                     nullptr, GetCurrentThreadId()));
  return true;
}

INT_PTR ExifInfoMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ExifInfoState* const state = DialogStateOf<ExifInfoState>(dialog, message, lParam);
  // Messages that find no state are left to the default handling.
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      if (!OnInitDialog(dialog, *state)) EndDialog(dialog, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_EXIF_OK:
        case IDCANCEL:
        case IDC_LIGHT_TABLE_CLOSE_KEY:
          EndDialog(dialog, 1);
          return TRUE;
        case IDC_EXIF_ROWS:
        case IDC_EXIF_SCROLL:
          return TRUE;
        default:
          return FALSE;
      }
    case WM_VSCROLL: {
      const HWND bar = reinterpret_cast<HWND>(lParam);
      if (bar == GetDlgItem(dialog, IDC_EXIF_SCROLL)) {
        (void)state->pane->HandleScrollMessage(wParam, bar);
      } else if (bar == GetDlgItem(dialog, IDC_EXIF_SPIN) && LOWORD(wParam) == SB_THUMBPOSITION) {
        // The spin control acts when a change ends.
        state->current =
            static_cast<int>(SendDlgItemMessageA(dialog, IDC_EXIF_SPIN, UDM_GETPOS32, 0, 0)) - 1;
        ShowPicture(dialog, *state);
      }
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Saved on every move, not on closing; changes of size or stacking order alone carry
      // SWP_NOMOVE and are passed over.
      if ((pos->flags & SWP_NOMOVE) == 0) SetSavedPosition(kSavedPositionSlot, pos->x, pos->y);
      return FALSE;
    }
    case WM_NOTIFY:
      SupplyTooltipText(IDD_EXIF_INFO, dialog, reinterpret_cast<NMHDR*>(lParam));
      return FALSE;
    case WM_TIMER:
      // The timer keeps running behind other windows, but the help line follows the cursor only
      // while the dialog is active.
      if (wParam == kHelpLineTimer && GetActiveWindow() == dialog) {
        ShowHelpUnderCursor(dialog, IDD_EXIF_INFO, nullptr);
      }
      return TRUE;
    case WM_DESTROY:
      KillTimer(dialog, kHelpLineTimer);
      RemoveDialogTooltips(IDD_EXIF_INFO, dialog);
      state->hook.Reset();
      state->pane.reset();  // the control gets its own procedure back before it goes
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunExifInfoDialog(HWND owner, const std::vector<std::string>& paths, ExifFieldReader reader) {
  if (paths.empty() || !reader) return;
  // A local is enough, because DialogBoxParamA returns only after the dialog has ended.
  ExifInfoState state;
  state.paths = &paths;
  state.reader = std::move(reader);
  DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_EXIF_INFO), owner,
                  DialogProc<"ExifInfoDialog", ExifInfoMessage>, DialogStateParameter(state));
}

}  // namespace vq

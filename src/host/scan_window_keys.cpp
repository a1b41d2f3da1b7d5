#include "host/scan_window_keys.h"

#include <windows.h>

#include <utility>

#include "core/win32_callbacks.h"
#include "host/densitometer_panel.h"
#include "host/own_windows.h"
#include "host/scan_window_buttons.h"
#include "host/scan_window_menu.h"
#include "host/scan_window_state.h"
#include "host/scan_window_view.h"
#include "ui/dialog_items.h"
#include "ui/message_dialogs.h"

namespace vq {
namespace {

// Ctrl is taken here: the keys with Ctrl changed from earlier versions, which the user is
// told at the first press while one of the system's windows is active, once a run until
// the note's box is ticked: the note is modal, and shown at every press it would keep the
// keys from ever reaching a window.
bool HandleControlKey(ScanWindowKeys& keys, const MSG& message) {
  if (message.wParam != VK_CONTROL ||
      (message.message != WM_KEYDOWN && message.message != WM_KEYUP)) {
    return false;
  }
  if (message.message == WM_KEYUP) {
    keys.controlDown = false;
    return false;
  }
  if (!keys.controlDown && !keys.noticeShown && IsOwnWindowActive()) {
    keys.noticeShown = true;
    ShowKeyboardChangeNoticeOnce();
  }
  keys.controlDown = true;
  return true;
}

// Delete removes the current frame while the main window or this window is active and
// several frames exist. Inside an edit field the key edits the text and never a frame.
bool HandleDeleteKey(ScanControlWindow& state, const MSG& message) {
  if (message.wParam != VK_DELETE) {
    return false;
  }
  if (message.message == WM_KEYUP) {
    state.keys.deleteDown = false;
    return false;
  }
  char className[16] = {};
  GetClassNameA(message.hwnd, className, sizeof className);
  const HWND active = GetActiveWindow();
  const FrameList* frames = state.session.frames;
  if (message.message != WM_KEYDOWN || state.keys.deleteDown || lstrcmpiA(className, "Edit") == 0 ||
      (active != state.window && active != state.owner) || frames == nullptr ||
      frames->CountFrames() < 2 || !state.session.deleteCurrentFrame) {
    return false;
  }
  state.keys.deleteDown = true;
  state.session.deleteCurrentFrame();
  ResetScanWindowButtons();
  RefreshScanWindow();
  return true;
}

// Ctrl+C copies the current frame while the main window or this window is active. Inside an
// edit field the keys copy the text, and other dialogs keep them for themselves.
bool HandleCopyKey(ScanControlWindow& state, const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != 'C' ||
      (GetKeyState(VK_CONTROL) & 0x8000) == 0 || (GetKeyState(VK_MENU) & 0x8000) != 0) {
    return false;
  }
  char className[16] = {};
  GetClassNameA(message.hwnd, className, sizeof className);
  const HWND active = GetActiveWindow();
  if (lstrcmpiA(className, "Edit") == 0 || (active != state.window && active != state.owner) ||
      !state.session.copyFrame) {
    return false;
  }
  state.session.copyFrame();
  return true;
}

// F5 belongs to the job manager while that is active; its release ends either display, F6's
// only its own.
void HandleExtremeKeys(ScanControlWindow& state, const MSG& message) {
  const ScanWindowSession& s = state.session;
  ExtremeKey& shown = state.keys.extreme;
  const bool down = message.message == WM_KEYDOWN;
  const bool up = message.message == WM_KEYUP;
  if (message.wParam == VK_F5) {
    const HWND jobs = CurrentOwnWindows().workroster;
    if (down && shown == ExtremeKey::None && s.showExtremePoint &&
        (jobs == nullptr || GetActiveWindow() != jobs)) {
      shown = ExtremeKey::Darkest;
      s.showExtremePoint(false);
    } else if (up) {
      EndExtremeDisplay(state);
    }
  } else if (message.wParam == VK_F6) {
    if (down && shown == ExtremeKey::None && s.showExtremePoint) {
      shown = ExtremeKey::Brightest;
      s.showExtremePoint(true);
    } else if (up && shown == ExtremeKey::Brightest) {
      EndExtremeDisplay(state);
    }
  }
}

// The mask shows while one of the system's windows is active and in front.
void HandleMaskKey(ScanControlWindow& state, const MSG& message) {
  if (message.wParam != VK_F7) {
    return;
  }
  const ScanWindowSession& s = state.session;
  bool& shown = state.keys.maskShown;
  if (message.message == WM_KEYDOWN && !shown && s.showMaskOverlay && IsOwnWindowActive() &&
      GetForegroundWindow() == GetActiveWindow()) {
    EndExtremeDisplay(state);
    shown = s.showMaskOverlay();
  } else if (message.message == WM_KEYUP && shown) {
    shown = false;
    if (s.hideMaskOverlay) s.hideMaskOverlay();
  }
}

// Esc while one of the window's lists is open only closes that list: the dialog would take
// it for Cancel, which ends the run.
bool HandleEscapeKey(const ScanControlWindow& state, const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE) {
    return false;
  }
  const HWND open = OpenDropDownList(state.window);
  if (open == nullptr) {
    return false;
  }
  SendMessageA(open, CB_SHOWDROPDOWN, FALSE, 0);
  RefreshScanWindow();  // the list shows the frame's value again, not the one under the mouse
  return true;
}

// The hook passes the message on down the chain unless it returns TRUE.
LRESULT FilterMessage(int code, WPARAM wParam, LPARAM lParam) {
  ScanControlWindow* const running = RunningScanWindow();
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code != MSGF_DIALOGBOX || running == nullptr || running->window == nullptr ||
      message == nullptr) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  ScanControlWindow& state = *running;
  // Inside the densitometer its own page takes the keys: Ctrl+W docks or floats it.
  const HACCEL table = ScanAccelerators();
  const HWND page = DensitometerPage();
  const bool inPage = page != nullptr && (message->hwnd == page || IsChild(page, message->hwnd));
  if (table != nullptr &&
      TranslateAcceleratorA(inPage ? page : state.window, table, message) != 0) {
    return TRUE;
  }
  if (HandleEscapeKey(state, *message) || HandleDeleteKey(state, *message) ||
      HandleCopyKey(state, *message) || HandleControlKey(state.keys, *message)) {
    return TRUE;
  }
  HandleExtremeKeys(state, *message);
  HandleMaskKey(state, *message);
  if ((message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK) &&
      HitTestScanWindowButtons(state, message->hwnd, message->pt)) {
    return TRUE;
  }
  if (ShowsScanWindowMenuOver(state, *message)) {
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

UniqueHook InstallScanWindowFilter() {
  return UniqueHook(SetWindowsHookExA(WH_MSGFILTER, HookProc<"ScanWindowFilter", FilterMessage>,
                                      nullptr, GetCurrentThreadId()));
}

void EndExtremeDisplay(ScanControlWindow& state) {
  if (std::exchange(state.keys.extreme, ExtremeKey::None) != ExtremeKey::None &&
      state.session.hideExtremePoint) {
    state.session.hideExtremePoint();
  }
}

}  // namespace vq

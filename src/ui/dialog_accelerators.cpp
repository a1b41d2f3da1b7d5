/*
 * Hooks the thread's message filter so that a dialog's keys pass through the main accelerator
 * table. Each filter remembers the one before it in outer_, and the thread's pointer names the
 * newest, whose dialog gets the commands.
 */
#include "ui/dialog_accelerators.h"

#include "core/win32_callbacks.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

// A hook procedure has no user data: the thread's innermost filter is found here.
thread_local DialogAcceleratorFilter* innermost = nullptr;

}  // namespace

DialogAcceleratorFilter::DialogAcceleratorFilter() : outer_(innermost) {
  innermost = this;
  hook_.Reset(SetWindowsHookExA(WH_MSGFILTER, HookProc<"DialogAcceleratorFilter", &Filter>, nullptr,
                                GetCurrentThreadId()));
}

// Filters must end in the reverse order of their creation; otherwise innermost would be set back
// to the wrong one.
DialogAcceleratorFilter::~DialogAcceleratorFilter() {
  hook_.Reset();
  innermost = outer_;
}

void DialogAcceleratorFilter::SetDialog(HWND dialog) {
  if (innermost != nullptr) innermost->dialog_ = dialog;
}

LRESULT DialogAcceleratorFilter::Filter(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  const HWND dialog = innermost != nullptr ? innermost->dialog_ : nullptr;
  if (code == MSGF_DIALOGBOX && message != nullptr && dialog != nullptr && IsWindow(dialog)) {
    const HACCEL table = Shell().mainAccelerators ? Shell().mainAccelerators() : nullptr;
    // TRUE tells the dialog's message loop that the key is used up, so it is not handled a second
    // time.
    if (table != nullptr && TranslateAcceleratorA(dialog, table, message) != 0) return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace vq

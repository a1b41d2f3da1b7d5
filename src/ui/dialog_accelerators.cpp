#include "ui/dialog_accelerators.h"

#include "ui/shell_services.h"

namespace vq {
namespace {

DialogAcceleratorFilter* innermost = nullptr;

}  // namespace

DialogAcceleratorFilter::DialogAcceleratorFilter() : outer_(innermost) {
  innermost = this;
  hook_ = SetWindowsHookExA(WH_MSGFILTER, Filter, nullptr, GetCurrentThreadId());
}

DialogAcceleratorFilter::~DialogAcceleratorFilter() {
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  innermost = outer_;
}

void DialogAcceleratorFilter::SetDialog(HWND dialog) {
  if (innermost != nullptr) innermost->dialog_ = dialog;
}

LRESULT CALLBACK DialogAcceleratorFilter::Filter(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  const HWND dialog = innermost != nullptr ? innermost->dialog_ : nullptr;
  if (code == MSGF_DIALOGBOX && message != nullptr && dialog != nullptr && IsWindow(dialog)) {
    const HACCEL table = Shell().mainAccelerators ? Shell().mainAccelerators() : nullptr;
    if (table != nullptr && TranslateAcceleratorA(dialog, table, message) != 0) return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace vq

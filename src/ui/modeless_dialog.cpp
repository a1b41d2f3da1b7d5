#include "ui/modeless_dialog.h"

#include "core/callback_guard.h"
#include "core/module_instance.h"
#include "ui/dialog_items.h"

namespace vq {

ModelessDialog::ModelessDialog(HWND owner, std::uint16_t templateId, bool disableOwner)
    : owner_(owner), templateId_(templateId), disableOwner_(disableOwner) {}

void ModelessDialog::BeforeShow() {
  if (window_) CenterOnDesktop(window_);
}

bool ModelessDialog::OnCommand(WPARAM, WPARAM) { return false; }
bool ModelessDialog::OnNotify(WPARAM, NMHDR*) { return false; }
bool ModelessDialog::OnTimer(UINT_PTR) { return false; }
bool ModelessDialog::OnPositionChanged(WINDOWPOS*) { return false; }

void ModelessDialog::RunModelessDialog() {
  done_ = false;
  shown_ = false;
  HWND dialog = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(templateId_), owner_,
                                   DialogProc, reinterpret_cast<LPARAM>(this));
  if (!dialog) return;
  const bool disabled = disableOwner_ && owner_ && IsWindow(owner_);
  if (disabled) EnableWindow(owner_, FALSE);
  BeforeShow();
  shown_ = true;
  ShowWindow(dialog, SW_SHOWNORMAL);
  UpdateWindow(dialog);
  MSG message;
  // A dialog destroyed from outside (with its owner, say) can no longer set its flag, so its
  // end also ends the loop.
  while (!done_ && IsWindow(dialog)) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got < 0) continue;
    // A quit request is for the loop outside; this one ends only by its done flag.
    if (got == 0) continue;
    if (!IsDialogMessageA(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  if (disabled && IsWindow(owner_)) EnableWindow(owner_, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  window_ = nullptr;
}

INT_PTR CALLBACK ModelessDialog::DialogProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
  auto* self = reinterpret_cast<ModelessDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  if (!self) return 0;
  INT_PTR result = 0;
  bool dispatched = false;
  GuardCallback("ModelessDialog::DialogProc", [&] {
    result = self->Dispatch(window, message, wParam, lParam) ? 1 : 0;
    dispatched = true;
  });
  // A handler that failed may have left the dialog half changed: the dialog ends instead.
  if (!dispatched) self->done_ = true;
  return result;
}

bool ModelessDialog::Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      window_ = window;
      const bool result = OnInitDialog();
      if (result) AfterInit();
      return result;
    }
    case WM_COMMAND:
      return OnCommand(wParam, wParam);
    case WM_NOTIFY:
      return OnNotify(wParam, reinterpret_cast<NMHDR*>(lParam));
    case WM_TIMER:
      return OnTimer(wParam);
    case WM_WINDOWPOSCHANGED:
      return shown_ && OnPositionChanged(reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_DESTROY: {
      const bool result = OnDestroy();
      window_ = nullptr;
      SetWindowLongPtrA(window, DWLP_USER, 0);
      return result;
    }
    default:
      return false;
  }
}

}  // namespace vq

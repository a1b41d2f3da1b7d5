#pragma once
// The state of a dialog run by a plain procedure lives with its caller: the caller passes it
// as the dialog's initial parameter, and the procedure finds it again in the dialog's
// DWLP_USER for as long as the dialog lives.
#include <windows.h>

namespace vq {

// Binds the state at WM_INITDIALOG and returns it; null for the messages that come before.
template <class State>
[[nodiscard]] State* DialogStateOf(HWND dialog, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// The state of `dialog` when it is a live dialog of `procedure`; null for no window, or for a
// handle that now names some other window.
template <class State>
[[nodiscard]] State* DialogStateIfRunBy(HWND dialog, DLGPROC procedure) {
  if (dialog == nullptr ||
      GetWindowLongPtrA(dialog, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(procedure)) {
    return nullptr;
  }
  return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

template <class State>
[[nodiscard]] LPARAM DialogStateParameter(State& state) {
  return reinterpret_cast<LPARAM>(&state);
}

}  // namespace vq

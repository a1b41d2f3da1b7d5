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

template <class State>
[[nodiscard]] LPARAM DialogStateParameter(State& state) {
  return reinterpret_cast<LPARAM>(&state);
}

}  // namespace vq

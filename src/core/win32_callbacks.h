#pragma once
// Adapters that turn a plain function into a guarded Win32 callback of the same signature:
// `WindowProc<"ScanWindowProc", ScanWindowMessage>` is the procedure to register. What the
// body throws is logged under the name, and the callback returns its kind's safe value.
#include <windows.h>

#include "core/callback_guard.h"

namespace vq {

// Any callback: `Fallback` is returned after an exception.
template <CallbackName Name, auto Body, auto Fallback>
struct Guarded;

template <CallbackName Name, class R, class... Args, R (*Body)(Args...), auto Fallback>
struct Guarded<Name, Body, Fallback> {
  static R CALLBACK Proc(Args... args) noexcept {
    return GuardCallback(Name.View(), static_cast<R>(Fallback), [&] { return Body(args...); });
  }
};

// Window procedures and subclass procedures: 0 after an exception.
template <CallbackName Name, LRESULT (*Body)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return GuardCallback(Name.View(), LRESULT{0},
                       [&] { return Body(window, message, wParam, lParam); });
}

// Dialog procedures: FALSE (not handled) after an exception.
template <CallbackName Name, INT_PTR (*Body)(HWND, UINT, WPARAM, LPARAM)>
INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return GuardCallback(Name.View(), INT_PTR{FALSE},
                       [&] { return Body(dialog, message, wParam, lParam); });
}

// Hook procedures: after an exception the message goes on down the hook chain.
template <CallbackName Name, LRESULT (*Body)(int, WPARAM, LPARAM)>
LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  LRESULT result = 0;
  bool handled = false;
  GuardCallback(Name.View(), [&] {
    result = Body(code, wParam, lParam);
    handled = true;
  });
  return handled ? result : CallNextHookEx(nullptr, code, wParam, lParam);
}

// Thread entries: exit code 1 after an exception.
template <CallbackName Name, DWORD (*Body)(void*)>
DWORD WINAPI ThreadProc(void* parameter) noexcept {
  return GuardCallback(Name.View(), DWORD{1}, [&] { return Body(parameter); });
}

}  // namespace vq

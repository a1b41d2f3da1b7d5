#pragma once
// Adapters that turn a plain function into a guarded Win32 callback of the same signature:
// `WindowProc<"ScanWindowProc", ScanWindowMessage>` is the procedure to register. What the
// body throws is logged under the name, and the callback returns its kind's safe value.
#include <windows.h>

#include "core/callback_guard.h"
#include "core/win32_handles.h"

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

// A thread whose code lives in this module, holding a reference on the module from before
// it is created until its last instruction: a host that unloads the module while the thread
// still runs (or has not yet begun) leaves it on mapped code. Its exit code is 1 after an
// exception. Null when it cannot start.
template <CallbackName Name, DWORD (*Body)(void*)>
[[nodiscard]] KernelHandle StartModuleThread(void* parameter, DWORD flags = 0) {
  HMODULE pin = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&StartModuleThread<Name, Body>), &pin)) {
    return {};
  }
  UniqueModule reference(pin);
  struct Start {
    static DWORD WINAPI Proc(void* given) noexcept {
      const DWORD code = GuardCallback(Name.View(), DWORD{1}, [&] { return Body(given); });
      HMODULE self = nullptr;
      GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&Proc), &self);
      FreeLibraryAndExitThread(self, code);
    }
  };
  KernelHandle thread(CreateThread(nullptr, 0, &Start::Proc, parameter, flags, nullptr));
  if (thread) (void)reference.Release();  // the thread gives it back as it ends
  return thread;
}

}  // namespace vq

#pragma once
// The one guard of every entry the system does not call itself: window, dialog and hook
// procedures, thread entries, COM methods. No exception leaves it: whatever the body throws
// (std::bad_alloc included) becomes one line in the error log naming the callback, and the
// callback returns its safe value. The Win32 procedure adapters are in core/win32_callbacks.h.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <string_view>
#include <type_traits>

namespace vq {

// Writes "Callback <name> failed: <what>" to the error log; never throws.
void LogCallbackFailure(std::string_view name, std::string_view what) noexcept;

// Runs `body`; when it throws, logs the failure and returns `fallback` instead.
template <class R, class Body>
R GuardCallback(std::string_view name, R fallback, Body&& body) noexcept {
  try {
    if constexpr (std::is_void_v<R>) {
      body();
    } else {
      return body();
    }
  } catch (const std::exception& failure) {
    LogCallbackFailure(name, failure.what());
  } catch (...) {
    LogCallbackFailure(name, "unknown exception");
  }
  if constexpr (!std::is_void_v<R>) return fallback;
}

// For void callbacks: the same, with nothing to return.
template <class Body>
void GuardCallback(std::string_view name, Body&& body) noexcept {
  try {
    body();
  } catch (const std::exception& failure) {
    LogCallbackFailure(name, failure.what());
  } catch (...) {
    LogCallbackFailure(name, "unknown exception");
  }
}

// A callback's name as a template argument, so that an adapter can carry it.
template <std::size_t N>
struct CallbackName {
  // NOLINTNEXTLINE(google-explicit-constructor): written as a string literal.
  constexpr CallbackName(const char (&name)[N]) { std::copy_n(name, N, text); }
  [[nodiscard]] constexpr std::string_view View() const { return {text, N - 1}; }
  char text[N] = {};
};

}  // namespace vq

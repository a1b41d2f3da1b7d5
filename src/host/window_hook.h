/*
 * Holds at most one HHOOK and passes it to UnhookWindowsHookEx on destruction, on Reset or before
 * a move assignment takes another; a move empties its source, so two owners never share a handle.
 */
#pragma once
// Owner of a windows hook: unhooked when the owner goes.
#include <windows.h>

#include <utility>

namespace vq {

class WindowHook {
 public:
  WindowHook() = default;
  explicit WindowHook(HHOOK hook) : hook_(hook) {}
  ~WindowHook() { Reset(); }
  WindowHook(WindowHook&& other) noexcept : hook_(std::exchange(other.hook_, nullptr)) {}
  WindowHook& operator=(WindowHook&& other) noexcept {
    // Without this test a self-move would unhook the very handle it should keep.
    if (this != &other) {
      Reset();
      hook_ = std::exchange(other.hook_, nullptr);
    }
    return *this;
  }
  WindowHook(const WindowHook&) = delete;
  WindowHook& operator=(const WindowHook&) = delete;

  [[nodiscard]] HHOOK Get() const { return hook_; }
  void Reset() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    hook_ = nullptr;
  }

 private:
  HHOOK hook_ = nullptr;
};

}  // namespace vq

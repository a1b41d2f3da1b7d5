#pragma once
// The DC that drawing code draws into: the one a caller passed in, used as it is, or else the
// window's own, taken for the call. The owners of GDI objects and selections are in
// core/win32_handles.h.
#include <windows.h>

#include "core/win32_handles.h"

namespace vq {

class WindowDc {
 public:
  WindowDc(HWND window, HDC given) : given_(given) {
    if (given_ == nullptr && window != nullptr) owned_ = TakeWindowDc(window);
  }
  [[nodiscard]] HDC Get() const { return given_ != nullptr ? given_ : owned_.Get().dc; }
  [[nodiscard]] explicit operator bool() const { return Get() != nullptr; }

 private:
  HDC given_;
  UniqueWindowDc owned_;
};

}  // namespace vq

#pragma once
// The DC that drawing code draws into: the one a caller passed in, used as it is, or else the
// window's own, taken for the call; and a window's DC with a font selected, for measuring.
// The owners of GDI objects and selections are in core/win32_handles.h.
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

// A window's own DC (the screen's for null) with `font` selected, or the window's own font
// (WM_GETFONT) when `font` is null, so that text is measured as the window draws it.
class WindowFontDc {
 public:
  explicit WindowFontDc(HWND window, HGDIOBJ font = nullptr) : dc_(TakeWindowDc(window)) {
    if (font == nullptr && window != nullptr)
      font = reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0));
    font_ = SelectInto(Get(), font);
  }
  [[nodiscard]] HDC Get() const { return dc_.Get().dc; }
  [[nodiscard]] explicit operator bool() const { return Get() != nullptr; }

 private:
  UniqueWindowDc dc_;
  UniqueSelection font_;  // selected out before the DC is given back
};

}  // namespace vq

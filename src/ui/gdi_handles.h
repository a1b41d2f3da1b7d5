#pragma once
// Move-only owners of the GDI resources that drawing code takes for one call: a window's
// device context, an object (bitmap, brush, pen, font, region) and the selection of an
// object into a context. Memory contexts with a bitmap are MemoryDcSelection's.
#include <windows.h>

#include <utility>

namespace vq {

// A context taken with GetDC and released with the object; or a context passed in by a
// caller, which is used as it is and not released.
class WindowDc {
 public:
  WindowDc(HWND window, HDC given) : window_(window), dc_(given) {
    if (dc_ == nullptr && window_ != nullptr) {
      dc_ = GetDC(window_);
      owned_ = dc_ != nullptr;
    }
  }
  ~WindowDc() {
    if (owned_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  [[nodiscard]] HDC Get() const { return dc_; }
  [[nodiscard]] explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
  bool owned_ = false;
};

template <class Handle>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(Handle handle) : handle_(handle) {}
  ~GdiObject() { Reset(); }
  GdiObject(GdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  GdiObject& operator=(GdiObject&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  [[nodiscard]] Handle Get() const { return handle_; }
  [[nodiscard]] explicit operator bool() const { return handle_ != nullptr; }
  [[nodiscard]] Handle Release() { return std::exchange(handle_, nullptr); }
  void Reset(Handle handle = nullptr) {
    if (handle_) DeleteObject(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

// Selects an object into a context and puts the previous one back with the object.
class ObjectSelection {
 public:
  ObjectSelection(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
  ~ObjectSelection() {
    if (previous_) SelectObject(dc_, previous_);
  }
  ObjectSelection(const ObjectSelection&) = delete;
  ObjectSelection& operator=(const ObjectSelection&) = delete;
  [[nodiscard]] explicit operator bool() const { return previous_ != nullptr; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace vq

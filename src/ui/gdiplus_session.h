#pragma once
// The process's one start of the GDI+ flat interface. The library is bound at run time from
// the system folder; drawing code looks up the further flat functions it needs through
// FindGdiPlus once the interface is started.
#include <windows.h>

#include <cstdint>

namespace vq {

// Starts GDI+ once (version 1, no debug callback, background thread, no external codecs);
// true when it is running. A failed start is tried again by the next call.
bool StartGdiPlus();
[[nodiscard]] bool GdiPlusStarted();
// Shuts GDI+ down and unloads it; for the module's detach and for tests.
void StopGdiPlus();
// A flat function of the started library, null when not started or missing.
[[nodiscard]] FARPROC FindGdiPlusProc(const char* name);
template <class Fn>
[[nodiscard]] Fn FindGdiPlus(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(FindGdiPlusProc(name)));
}

// A GDI+ pen in world units; deleting the object deletes the pen.
class GdiPlusPen {
 public:
  // `argb`: alpha in the top byte, then red, green and blue.
  GdiPlusPen(std::uint32_t argb, float width);
  ~GdiPlusPen();
  GdiPlusPen(const GdiPlusPen&) = delete;
  GdiPlusPen& operator=(const GdiPlusPen&) = delete;
  [[nodiscard]] explicit operator bool() const { return pen_ != nullptr; }
  [[nodiscard]] void* Native() const { return pen_; }  // the flat interface's GpPen*

 private:
  void* pen_ = nullptr;
};

}  // namespace vq

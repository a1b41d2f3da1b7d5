#pragma once
// A start of the GDI+ flat interface. The library is bound at run time from the system
// folder; drawing code looks up the further flat functions it needs through the session
// once it is started. The shell's application objects hold the application's one, from a
// start call to its finish.
#include <windows.h>

#include <cstdint>
#include <memory>

namespace vq {

class GdiPlusSession {
 public:
  GdiPlusSession();
  // Shuts GDI+ down and unloads it.
  ~GdiPlusSession();
  GdiPlusSession(const GdiPlusSession&) = delete;
  GdiPlusSession& operator=(const GdiPlusSession&) = delete;

  // Starts GDI+ once (version 1, no debug callback, background thread, no external codecs);
  // true when it is running. A failed start is tried again by the next call.
  bool Start();
  [[nodiscard]] bool Started() const { return library_ != nullptr; }
  void Stop();
  // Users that end GDI+ when they go (the light table's panes) count themselves in; the
  // last one out stops the session, so one of them never ends it under the others. The
  // next drawing starts it again.
  void Retain() { ++uses_; }
  void Release();
  // A flat function of the started library, null when not started or missing.
  [[nodiscard]] FARPROC FindProc(const char* name) const;
  template <class Fn>
  [[nodiscard]] Fn Find(const char* name) const {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(FindProc(name)));
  }

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  int uses_ = 0;
};

// A GDI+ pen in world units; deleting the object deletes the pen.
class GdiPlusPen {
 public:
  // `argb`: alpha in the top byte, then red, green and blue. No pen unless `session` runs.
  GdiPlusPen(const GdiPlusSession& session, std::uint32_t argb, float width);
  ~GdiPlusPen();
  GdiPlusPen(const GdiPlusPen&) = delete;
  GdiPlusPen& operator=(const GdiPlusPen&) = delete;
  [[nodiscard]] explicit operator bool() const { return pen_ != nullptr; }
  [[nodiscard]] void* Native() const { return pen_; }  // the flat interface's GpPen*

 private:
  const GdiPlusSession& session_;
  void* pen_ = nullptr;
};

}  // namespace vq

#include "ui/gdiplus_session.h"

#include <objidl.h>
// objidl.h first: the GDI+ headers need the stream interfaces.
#include <gdiplus.h>

#include <memory>

#include "core/system_library.h"

namespace vq {
namespace {

using StartupFn = decltype(&Gdiplus::GdiplusStartup);
using ShutdownFn = decltype(&Gdiplus::GdiplusShutdown);
using CreatePenFn = decltype(&Gdiplus::DllExports::GdipCreatePen1);
using DeletePenFn = decltype(&Gdiplus::DllExports::GdipDeletePen);

struct Session {
  SystemLibrary library{"gdiplus.dll"};
  ULONG_PTR token = 0;
};
std::unique_ptr<Session> session;

}  // namespace

bool StartGdiPlus() {
  if (session) return true;
  auto started = std::make_unique<Session>();
  const auto startup = started->library.Find<StartupFn>("GdiplusStartup");
  if (!startup) return false;
  const Gdiplus::GdiplusStartupInput input(nullptr, FALSE, FALSE);
  if (startup(&started->token, &input, nullptr) != Gdiplus::Ok) return false;
  session = std::move(started);
  return true;
}

bool GdiPlusStarted() { return session != nullptr; }

void StopGdiPlus() {
  if (!session) return;
  if (const auto shutdown = session->library.Find<ShutdownFn>("GdiplusShutdown"))
    shutdown(session->token);
  session.reset();
}

FARPROC FindGdiPlusProc(const char* name) {
  return session ? GetProcAddress(session->library.Module(), name) : nullptr;
}

GdiPlusPen::GdiPlusPen(std::uint32_t argb, float width) {
  if (const auto create = FindGdiPlus<CreatePenFn>("GdipCreatePen1")) {
    Gdiplus::GpPen* pen = nullptr;
    if (create(argb, width, Gdiplus::UnitWorld, &pen) == Gdiplus::Ok) pen_ = pen;
  }
}

GdiPlusPen::~GdiPlusPen() {
  if (!pen_) return;
  if (const auto destroy = FindGdiPlus<DeletePenFn>("GdipDeletePen"))
    destroy(static_cast<Gdiplus::GpPen*>(pen_));
}

}  // namespace vq

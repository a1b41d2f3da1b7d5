#include "ui/gdiplus_session.h"

#include <objidl.h>
// objidl.h first: the GDI+ headers need the stream interfaces.
#include <gdiplus.h>

#include "core/system_library.h"

namespace vq {
namespace {

using StartupFn = decltype(&Gdiplus::GdiplusStartup);
using ShutdownFn = decltype(&Gdiplus::GdiplusShutdown);
using CreatePenFn = decltype(&Gdiplus::DllExports::GdipCreatePen1);
using DeletePenFn = decltype(&Gdiplus::DllExports::GdipDeletePen);

}  // namespace

struct GdiPlusSession::Library {
  SystemLibrary module{"gdiplus.dll"};
  ULONG_PTR token = 0;
};

GdiPlusSession::GdiPlusSession() = default;

GdiPlusSession::~GdiPlusSession() { Stop(); }

bool GdiPlusSession::Start() {
  if (library_) return true;
  auto started = std::make_unique<Library>();
  const auto startup = started->module.Find<StartupFn>("GdiplusStartup");
  if (!startup) return false;
  const Gdiplus::GdiplusStartupInput input(nullptr, FALSE, FALSE);
  if (startup(&started->token, &input, nullptr) != Gdiplus::Ok) return false;
  library_ = std::move(started);
  return true;
}

void GdiPlusSession::Stop() {
  if (!library_) return;
  if (const auto shutdown = library_->module.Find<ShutdownFn>("GdiplusShutdown"))
    shutdown(library_->token);
  library_.reset();
}

void GdiPlusSession::Release() {
  if (uses_ > 0 && --uses_ == 0) Stop();
}

FARPROC GdiPlusSession::FindProc(const char* name) const {
  return library_ ? GetProcAddress(library_->module.Module(), name) : nullptr;
}

GdiPlusPen::GdiPlusPen(const GdiPlusSession& session, std::uint32_t argb, float width)
    : session_(session) {
  if (const auto create = session_.Find<CreatePenFn>("GdipCreatePen1")) {
    Gdiplus::GpPen* pen = nullptr;
    if (create(argb, width, Gdiplus::UnitWorld, &pen) == Gdiplus::Ok) pen_ = pen;
  }
}

GdiPlusPen::~GdiPlusPen() {
  if (!pen_) return;
  if (const auto destroy = session_.Find<DeletePenFn>("GdipDeletePen"))
    destroy(static_cast<Gdiplus::GpPen*>(pen_));
}

}  // namespace vq

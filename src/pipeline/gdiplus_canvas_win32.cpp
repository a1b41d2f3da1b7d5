#include "pipeline/gdiplus_canvas.h"

#include <objidl.h>
// objidl.h first: the GDI+ headers need the stream interfaces.
#include <gdiplus.h>

namespace vq {
namespace {

namespace flat = Gdiplus::DllExports;

constexpr std::uint32_t kOpaqueBlack = 0xff000000;
constexpr float kPenWidth = 1.5f;

Gdiplus::GpGraphics* Graphics(void* g) { return static_cast<Gdiplus::GpGraphics*>(g); }
Gdiplus::GpPen* Pen(const std::unique_ptr<GdiPlusPen>& pen) {
  return pen ? static_cast<Gdiplus::GpPen*>(pen->Native()) : nullptr;
}

// Calls a flat function of the started library; a missing one counts as a failure.
template <class Fn, class... Args>
int Call(const char* name, Args... args) {
  const auto fn = FindGdiPlus<Fn>(name);
  return fn ? static_cast<int>(fn(args...)) : static_cast<int>(Gdiplus::GdiplusNotInitialized);
}

}  // namespace

GdiplusCanvas::GdiplusCanvas(HDC dc) : dc_(dc) {
  if (!GdiPlusStarted()) StartGdiPlus();
  pen_ = std::make_unique<GdiPlusPen>(kOpaqueBlack, kPenWidth);
}

GdiplusCanvas::~GdiplusCanvas() {
  if (graphics_)
    (void)Call<decltype(&flat::GdipDeleteGraphics)>("GdipDeleteGraphics", Graphics(graphics_));
  pen_.reset();
}

void GdiplusCanvas::Keep(int status) {
  if (status != 0) lastStatus_ = status;
}

bool GdiplusCanvas::EnsureCanvasGraphics() {
  if (graphics_) return true;
  if (!dc_) return false;
  Gdiplus::GpGraphics* g = nullptr;
  const int status = Call<decltype(&flat::GdipCreateFromHDC)>("GdipCreateFromHDC", dc_, &g);
  if (status != 0 || !g) {
    Keep(status);
    return false;
  }
  graphics_ = g;
  Keep(Call<decltype(&flat::GdipSetSmoothingMode)>("GdipSetSmoothingMode", g,
                                                   Gdiplus::SmoothingModeHighQuality));
  Keep(Call<decltype(&flat::GdipSetPageUnit)>("GdipSetPageUnit", g, Gdiplus::UnitPixel));
  return true;
}

void GdiplusCanvas::SetCanvasClip(const RECT& r) {
  if (!EnsureCanvasGraphics()) return;
  Keep(Call<decltype(&flat::GdipSetClipRect)>(
      "GdipSetClipRect", Graphics(graphics_), static_cast<float>(r.left), static_cast<float>(r.top),
      static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top),
      Gdiplus::CombineModeReplace));
}

void GdiplusCanvas::RotateCanvas(float x, float y, double degrees) {
  if (!EnsureCanvasGraphics()) return;
  Gdiplus::GpGraphics* g = Graphics(graphics_);
  Keep(Call<decltype(&flat::GdipResetWorldTransform)>("GdipResetWorldTransform", g));
  using Translate = decltype(&flat::GdipTranslateWorldTransform);
  Keep(Call<Translate>("GdipTranslateWorldTransform", g, -x, -y, Gdiplus::MatrixOrderAppend));
  Keep(Call<decltype(&flat::GdipRotateWorldTransform)>(
      "GdipRotateWorldTransform", g, static_cast<float>(degrees), Gdiplus::MatrixOrderAppend));
  Keep(Call<Translate>("GdipTranslateWorldTransform", g, x, y, Gdiplus::MatrixOrderAppend));
}

void GdiplusCanvas::DrawBitmapOnCanvas(HBITMAP bitmap, const RECT& r) {
  if (!EnsureCanvasGraphics()) return;
  Gdiplus::GpBitmap* image = nullptr;
  const int made = Call<decltype(&flat::GdipCreateBitmapFromHBITMAP)>("GdipCreateBitmapFromHBITMAP",
                                                                      bitmap, HPALETTE{}, &image);
  if (made != 0 || !image) {
    Keep(made);
    return;
  }
  Keep(Call<decltype(&flat::GdipDrawImageRect)>(
      "GdipDrawImageRect", Graphics(graphics_), image, static_cast<float>(r.left),
      static_cast<float>(r.top), static_cast<float>(r.right - r.left),
      static_cast<float>(r.bottom - r.top)));
  Keep(Call<decltype(&flat::GdipDisposeImage)>("GdipDisposeImage", image));
}

void GdiplusCanvas::MoveTo(float x, float y) {
  x_ = x;
  y_ = y;
}

void GdiplusCanvas::LineTo(float x, float y) {
  if (EnsureCanvasGraphics() && Pen(pen_)) {
    Keep(Call<decltype(&flat::GdipDrawLine)>("GdipDrawLine", Graphics(graphics_), Pen(pen_), x_, y_,
                                             x, y));
  }
  MoveTo(x, y);
}

void GdiplusCanvas::DrawRectangle(const RECT& r) {
  if (!EnsureCanvasGraphics() || !Pen(pen_)) return;
  Keep(Call<decltype(&flat::GdipDrawRectangle)>(
      "GdipDrawRectangle", Graphics(graphics_), Pen(pen_), static_cast<float>(r.left),
      static_cast<float>(r.top), static_cast<float>(r.right - r.left),
      static_cast<float>(r.bottom - r.top)));
}

bool DrawItemRotated(HDC given, HWND window, const RotatedPicture& item, HBITMAP bitmap,
                     const RECT* rect) {
  WindowDc dc(window, given);
  if (!dc) return false;
  GdiObject<HBITMAP> made;
  if (!bitmap) {
    made = item.CreatePicture();
    bitmap = made.Get();
  }
  if (!bitmap) return false;
  const RECT picture = rect ? *rect : item.PictureRect();
  const RECT clip = rect ? *rect : item.FrameRect();
  GdiplusCanvas canvas(dc.Get());
  canvas.RotateCanvas(static_cast<float>((clip.left + clip.right) * 0.5),
                      static_cast<float>((clip.top + clip.bottom) * 0.5), item.RotationDegrees());
  canvas.SetCanvasClip(clip);
  canvas.DrawBitmapOnCanvas(bitmap, picture);
  return true;
}

}  // namespace vq

/*
 * Draws through the flat GDI+ functions, which are looked up by name in the session's library.
 * Each drawing method first calls EnsureCanvasGraphics, which makes the graphics object once, and
 * passes the status of its calls to Keep. The world transform and the clip stay in the graphics
 * object and act on whatever is drawn later, so they have to be set before the drawing.
 * DrawItemRotated shows the full sequence: rotate, clip, then draw the bitmap.
 */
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
int Call(const GdiPlusSession& session, const char* name, Args... args) {
  // Callers use decltype on the declared function, which yields its pointer type without calling
  // it. The status returned for a missing function is nonzero, so Keep records it like a failure
  // of the call itself.
  const auto fn = session.Find<Fn>(name);
  return fn ? static_cast<int>(fn(args...)) : static_cast<int>(Gdiplus::GdiplusNotInitialized);
}

}  // namespace

GdiplusCanvas::GdiplusCanvas(GdiPlusSession& session, HDC dc) : session_(session), dc_(dc) {
  session_.Start();
  pen_ = std::make_unique<GdiPlusPen>(session_, kOpaqueBlack, kPenWidth);
}

GdiplusCanvas::~GdiplusCanvas() {
  // The session is held by reference and must outlive the canvas, since this call still looks its
  // function up there.
  if (graphics_)
    (void)Call<decltype(&flat::GdipDeleteGraphics)>(session_, "GdipDeleteGraphics",
                                                    Graphics(graphics_));
  pen_.reset();
}

void GdiplusCanvas::Keep(int status) {
  // A success does not clear the status, so an earlier failure stays visible after later calls
  // have worked.
  if (status != 0) lastStatus_ = status;
}

bool GdiplusCanvas::EnsureCanvasGraphics() {
  if (graphics_) return true;
  if (!dc_) return false;
  Gdiplus::GpGraphics* g = nullptr;
  const int status =
      Call<decltype(&flat::GdipCreateFromHDC)>(session_, "GdipCreateFromHDC", dc_, &g);
  // graphics_ stays null here, so the next drawing call tries again.
  if (status != 0 || !g) {
    Keep(status);
    return false;
  }
  graphics_ = g;
  Keep(Call<decltype(&flat::GdipSetSmoothingMode)>(session_, "GdipSetSmoothingMode", g,
                                                   Gdiplus::SmoothingModeHighQuality));
  Keep(Call<decltype(&flat::GdipSetPageUnit)>(session_, "GdipSetPageUnit", g, Gdiplus::UnitPixel));
  return true;
}

void GdiplusCanvas::SetCanvasClip(const RECT& r) {
  if (!EnsureCanvasGraphics()) return;
  Keep(Call<decltype(&flat::GdipSetClipRect)>(
      session_, "GdipSetClipRect", Graphics(graphics_), static_cast<float>(r.left),
      static_cast<float>(r.top), static_cast<float>(r.right - r.left),
      static_cast<float>(r.bottom - r.top), Gdiplus::CombineModeReplace));
}

void GdiplusCanvas::RotateCanvas(float x, float y, double degrees) {
  if (!EnsureCanvasGraphics()) return;
  Gdiplus::GpGraphics* g = Graphics(graphics_);
  // The reset keeps successive rotations from adding up. The appended steps move the pivot to the
  // origin, turn, and move back: with pivot (100, 50) and 90 degrees, (110, 50) becomes (10, 0),
  // then (0, 10), then (100, 60).
  Keep(Call<decltype(&flat::GdipResetWorldTransform)>(session_, "GdipResetWorldTransform", g));
  using Translate = decltype(&flat::GdipTranslateWorldTransform);
  Keep(Call<Translate>(session_, "GdipTranslateWorldTransform", g, -x, -y,
                       Gdiplus::MatrixOrderAppend));
  Keep(Call<decltype(&flat::GdipRotateWorldTransform)>(session_, "GdipRotateWorldTransform", g,
                                                       static_cast<float>(degrees),
                                                       Gdiplus::MatrixOrderAppend));
  Keep(Call<Translate>(session_, "GdipTranslateWorldTransform", g, x, y,
                       Gdiplus::MatrixOrderAppend));
}

void GdiplusCanvas::DrawBitmapOnCanvas(HBITMAP bitmap, const RECT& r) {
  if (!EnsureCanvasGraphics()) return;
  Gdiplus::GpBitmap* image = nullptr;
  const int made = Call<decltype(&flat::GdipCreateBitmapFromHBITMAP)>(
      session_, "GdipCreateBitmapFromHBITMAP", bitmap, HPALETTE{}, &image);
  if (made != 0 || !image) {
    Keep(made);
    return;
  }
  // The flat call takes a width and height, so the edges are subtracted: left 10 and right 110
  // give 100.
  Keep(Call<decltype(&flat::GdipDrawImageRect)>(
      session_, "GdipDrawImageRect", Graphics(graphics_), image, static_cast<float>(r.left),
      static_cast<float>(r.top), static_cast<float>(r.right - r.left),
      static_cast<float>(r.bottom - r.top)));
  Keep(Call<decltype(&flat::GdipDisposeImage)>(session_, "GdipDisposeImage", image));
}

void GdiplusCanvas::MoveTo(float x, float y) {
  x_ = x;
  y_ = y;
}

void GdiplusCanvas::LineTo(float x, float y) {
  if (EnsureCanvasGraphics() && Pen(pen_)) {
    Keep(Call<decltype(&flat::GdipDrawLine)>(session_, "GdipDrawLine", Graphics(graphics_),
                                             Pen(pen_), x_, y_, x, y));
  }
  // The position advances even when nothing could be drawn, so the next segment still starts at
  // the right point.
  MoveTo(x, y);
}

void GdiplusCanvas::SetPenColour(std::uint32_t argb) {
  auto pen = std::make_unique<GdiPlusPen>(session_, argb, kPenWidth);
  // Pen and colour_ change together or not at all, so lines and fills keep matching after a
  // failure.
  if (!*pen) return;
  pen_ = std::move(pen);
  colour_ = argb;
}

void GdiplusCanvas::FillCanvasRect(const RECT& r) {
  if (!EnsureCanvasGraphics()) return;
  Gdiplus::GpSolidFill* brush = nullptr;
  const int made =
      Call<decltype(&flat::GdipCreateSolidFill)>(session_, "GdipCreateSolidFill", colour_, &brush);
  Keep(made);
  if (made != Gdiplus::Ok || brush == nullptr) return;
  Keep(Call<decltype(&flat::GdipFillRectangleI)>(session_, "GdipFillRectangleI",
                                                 Graphics(graphics_), brush, r.left, r.top,
                                                 r.right - r.left, r.bottom - r.top));
  Keep(Call<decltype(&flat::GdipDeleteBrush)>(session_, "GdipDeleteBrush", brush));
}

bool DrawItemRotated(GdiPlusSession& session, HDC given, HWND window, const RotatedPicture& item,
                     HBITMAP bitmap, const RECT* rect) {
  WindowDc dc(window, given);
  if (!dc) return false;
  // Owns only a picture created here and frees it on return; a bitmap passed in stays the
  // caller's.
  GdiObject<HBITMAP> made;
  if (!bitmap) {
    made = item.CreatePicture();
    bitmap = made.Get();
  }
  if (!bitmap) return false;
  const RECT picture = rect ? *rect : item.PictureRect();
  const RECT clip = rect ? *rect : item.FrameRect();
  // Declared after dc, so it is destroyed first and the graphics object is gone before dc is.
  GdiplusCanvas canvas(session, dc.Get());
  // Multiplying by 0.5 keeps half pixels: edges 0 and 101 give 50.5.
  canvas.RotateCanvas(static_cast<float>((clip.left + clip.right) * 0.5),
                      static_cast<float>((clip.top + clip.bottom) * 0.5), item.RotationDegrees());
  // GDI+ takes clip rectangles in world coordinates, so setting the clip after the rotation makes
  // it turn with the picture.
  canvas.SetCanvasClip(clip);
  canvas.DrawBitmapOnCanvas(bitmap, picture);
  // Failures inside the canvas do not reach this result; they end in its status, which goes away
  // with it.
  return true;
}

}  // namespace vq

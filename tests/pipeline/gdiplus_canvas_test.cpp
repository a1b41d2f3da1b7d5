/*
 * Draws a half red, half blue picture on a quarter-turned canvas over an in-memory bitmap and
 * reads single pixels back to prove which way it turned. Source and target are both Surface
 * objects. The picture goes first through the canvas calls directly, then through DrawItemRotated,
 * with an Item supplying the same angle and rectangle. The last case makes similar calls with a
 * null context.
 */
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdint>

#include "pipeline/gdiplus_canvas.h"
#include "ui/gdi_handles.h"

namespace {

constexpr int kSize = 60;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A top-down 32-bit section selected into a memory context.
struct Surface {
  vq::UniqueCreatedDc memory{CreateCompatibleDC(nullptr)};
  HDC dc = memory.Get();
  std::uint32_t* bits = nullptr;
  vq::GdiObject<HBITMAP> bitmap;
  vq::UniqueSelection selected;  // goes first: the bitmap is deselected before it is deleted
  Surface(int width, int height) {
    BITMAPINFO info{};
    // The negative height puts row 0 first in memory, and 32-bit rows need no padding, so At can
    // index with y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* raw = nullptr;
    bitmap.Reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0));
    REQUIRE(bitmap);
    bits = static_cast<std::uint32_t*>(raw);
    selected = vq::SelectInto(dc, bitmap.Get());
    this->width = width;
  }
  int width = 0;
  void Fill(const RECT& r, COLORREF c) {
    vq::GdiObject<HBRUSH> brush(CreateSolidBrush(c));
    FillRect(dc, &r, brush.Get());
  }
  // The section keeps blue in the low byte, while a COLORREF keeps red there: a stored 0x00FF0000
  // comes back as 0x000000FF, which is kRed.
  COLORREF At(int x, int y) const {
    const std::uint32_t p = bits[y * width + x];
    return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
  }
};

class Item final : public vq::RotatedPicture {
 public:
  explicit Item(HBITMAP picture) : picture_(picture) {}
  double RotationDegrees() const override { return 90.0; }
  vq::GdiObject<HBITMAP> CreatePicture() const override {
    // Zero sizes keep the picture's own size. The returned handle owns the copy, so picture_ stays
    // with the caller.
    return vq::GdiObject<HBITMAP>(
        static_cast<HBITMAP>(CopyImage(picture_, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  }
  RECT PictureRect() const override { return {10, 20, 50, 40}; }
  RECT FrameRect() const override { return {0, 0, kSize, kSize}; }

 private:
  HBITMAP picture_;
};

}  // namespace

TEST_CASE("a picture drawn on a quarter-turned canvas turns clockwise about the point") {
  vq::GdiPlusSession session;
  Surface source(40, 20);
  source.Fill({0, 0, 20, 20}, kRed);
  source.Fill({20, 0, 40, 20}, kBlue);
  Surface target(kSize, kSize);
  target.Fill({0, 0, kSize, kSize}, RGB(255, 255, 255));
  source.selected.Reset();  // the picture must not stay selected while drawn
  {
    vq::GdiplusCanvas canvas(session, target.dc);
    REQUIRE(canvas.EnsureCanvasGraphics());
    canvas.RotateCanvas(30.0f, 30.0f, 90.0);
    canvas.DrawBitmapOnCanvas(source.bitmap.Get(), {10, 20, 50, 40});
    CHECK(canvas.LastStatus() == 0);
  }
  // GDI may still hold drawing calls in its batch, and At reads the memory directly.
  GdiFlush();
  // Left half (red) above the centre, right half (blue) below it.
  CHECK(target.At(30, 15) == kRed);
  // Clockwise with y pointing down, an offset (dx, dy) becomes (-dy, dx): blue at (45, 30), offset
  // (15, 0), lands at (30, 45).
  CHECK(target.At(30, 45) == kBlue);
  CHECK(target.At(15, 30) == RGB(255, 255, 255));

  // Through the item's own rectangles.
  target.Fill({0, 0, kSize, kSize}, RGB(255, 255, 255));
  const Item item(source.bitmap.Get());
  CHECK(vq::DrawItemRotated(session, target.dc, nullptr, item));
  GdiFlush();
  CHECK(target.At(30, 15) == kRed);
  CHECK(target.At(30, 45) == kBlue);
}

TEST_CASE("a canvas without a context draws nothing and does not fail") {
  vq::GdiPlusSession session;
  vq::GdiplusCanvas canvas(session, nullptr);
  CHECK_FALSE(canvas.EnsureCanvasGraphics());
  canvas.RotateCanvas(1.0f, 1.0f, 10.0);
  canvas.LineTo(5.0f, 5.0f);
  CHECK_FALSE(vq::DrawItemRotated(session, nullptr, nullptr, Item(nullptr)));
}

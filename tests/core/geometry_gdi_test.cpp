/*
 * Checks the GDI side of the geometry code: the world transform for a rotation, and the drawing of
 * a quadrilateral's outline. The outline is drawn into a bitmap in memory, whose pixels are then
 * read directly.
 */
#include <doctest/doctest.h>

#include "core/geometry_gdi.h"
#include "core/win32_handles.h"

using namespace vq;

namespace {

// Maps scan units to pixels one to one, so the expected pixels equal the scan coordinates.
// ShortRect is filled as top, left, bottom, right, which is why y comes before x.
class UnitPreview final : public PreviewMapping {
 public:
  ShortRect ScanToPreview(const RectD& s) const override {
    return {static_cast<std::int16_t>(s.y), static_cast<std::int16_t>(s.x),
            static_cast<std::int16_t>(s.y + s.height), static_cast<std::int16_t>(s.x + s.width)};
  }
  RectD PreviewToScan(const ShortRect& p) const override {
    return {double(p.left), double(p.top), double(p.right - p.left), double(p.bottom - p.top)};
  }
};

}  // namespace

TEST_CASE("a world transform for a quarter turn") {
  const XFORM x = MakeRotation(90.0f, 5.0f, 6.0f);
  CHECK(x.eM11 == doctest::Approx(0.0f).epsilon(1e-6));
  // GDI computes x' = eM11 * x + eM21 * y + eDx, and y' likewise from eM12, eM22 and eDy, so (1,
  // 0) goes to (5, 7): clockwise on a screen whose y grows downwards.
  CHECK(x.eM12 == doctest::Approx(1.0f));
  CHECK(x.eM21 == doctest::Approx(-1.0f));
  CHECK(x.eDx == 5.0f);
  CHECK(x.eDy == 6.0f);
}

TEST_CASE("corners are drawn as a closed outline") {
  const UniqueCreatedDc memory(CreateCompatibleDC(nullptr));
  REQUIRE(memory);
  HDC dc = memory.Get();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 20;
  // A negative height stores the top row first, so pixel (x, y) is element y * 20 + x.
  info.bmiHeader.biHeight = -20;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const GdiObject<HBITMAP> dib(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  REQUIRE(dib);
  // Declared after memory and dib, so the selections are destroyed first; GDI does not delete a
  // bitmap that is still selected.
  const UniqueSelection bitmap = SelectInto(dc, dib.Get());
  const UniqueSelection pen = SelectInto(dc, GetStockObject(WHITE_PEN));

  const UnitPreview preview;
  CHECK(DrawCorners(dc, RectToCorners({2, 3, 10, 8}, false, false, false), preview));
  CHECK_FALSE(DrawCorners(nullptr, CornerQuad{}, preview));
  // GDI may batch drawing calls, so they must be flushed before the bits are read.
  GdiFlush();
  const auto pixel = [&](int x, int y) {
    return static_cast<const DWORD*>(bits)[y * 20 + x] & 0xFFFFFF;
  };
  CHECK(pixel(2, 3) != 0);   // corner 0
  CHECK(pixel(7, 3) != 0);   // top edge
  CHECK(pixel(12, 7) != 0);  // right edge
  CHECK(pixel(7, 11) != 0);  // bottom edge
  CHECK(pixel(2, 8) != 0);   // left edge, closing the outline
  CHECK(pixel(7, 7) == 0);   // inside stays clear
}

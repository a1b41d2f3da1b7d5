#include "host/button_faces.h"

#include <doctest/doctest.h>

#include "host/resource_ids.h"

using namespace vq;

namespace {

// A screen-compatible canvas filled with one colour, read back pixel by pixel.
struct Canvas {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 30);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  Canvas() {
    RECT all{0, 0, 60, 30};
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
  }
  ~Canvas() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  int Count(COLORREF colour) const {
    int n = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) n += GetPixel(dc, x, y) == colour;
    return n;
  }
};

}  // namespace

TEST_CASE("a bitmap button face covers its rectangle and keeps a given bitmap") {
  Canvas canvas;
  const RECT rect{0, 0, 60, 30};
  HBITMAP own = static_cast<HBITMAP>(LoadImageA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_MAIN_ZOOM_BUTTON), IMAGE_BITMAP, 0, 0, 0));
  REQUIRE(own != nullptr);
  DrawAlphaBitmap(canvas.dc, rect, 0, 0, nullptr, POINT{}, own);
  CHECK(canvas.Count(RGB(255, 0, 255)) == 0);  // the face was drawn over all of it
  BITMAP info{};
  CHECK(GetObjectA(own, sizeof info, &info) != 0);  // still ours
  DeleteObject(own);

  Canvas zoom;
  DrawZoomButtonFace(nullptr, 0, zoom.dc, rect, 0);
  CHECK(zoom.Count(RGB(255, 0, 255)) == 0);
}

/*
 * Draws the button faces into a small bitmap filled with magenta and counts how many magenta
 * pixels are left. None left means that the face covered its whole rectangle.
 */
#include "host/button_faces.h"

#include <doctest/doctest.h>

#include "core/win32_handles.h"
#include "host/resource_ids.h"

using namespace vq;

namespace {

// A screen-compatible canvas filled with one colour, read back pixel by pixel.
struct Canvas {
  UniqueWindowDc screen = TakeWindowDc(nullptr);
  UniqueCreatedDc owned{CreateCompatibleDC(screen.Get())};
  HDC dc = owned.Get();
  GdiObject<HBITMAP> bitmap{CreateCompatibleBitmap(screen.Get(), 60, 30)};
  // Declared last so that it is destroyed first, which takes the bitmap out of the device context
  // before either is deleted.
  UniqueSelection selection = SelectInto(dc, bitmap.Get());
  Canvas() {
    RECT all{0, 0, 60, 30};
    // Magenta serves as the marker, so a face that used this exact colour would be taken for a
    // gap.
    const GdiObject<HBRUSH> magenta(CreateSolidBrush(RGB(255, 0, 255)));
    FillRect(dc, &all, magenta.Get());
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
  const GdiObject<HBITMAP> ownBitmap(static_cast<HBITMAP>(LoadImageA(
      GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_MAIN_ZOOM_BUTTON), IMAGE_BITMAP, 0, 0, 0)));
  HBITMAP own = ownBitmap.Get();
  REQUIRE(own != nullptr);
  DrawAlphaBitmap(canvas.dc, rect, 0, 0, nullptr, POINT{}, own);
  CHECK(canvas.Count(RGB(255, 0, 255)) == 0);  // the face was drawn over all of it
  BITMAP info{};
  // GetObjectA fails on a deleted bitmap, so this shows that drawing did not free the caller's
  // handle.
  CHECK(GetObjectA(own, sizeof info, &info) != 0);  // still ours

  Canvas zoom;
  DrawZoomButtonFace(nullptr, 0, zoom.dc, rect, 0);
  CHECK(zoom.Count(RGB(255, 0, 255)) == 0);
}

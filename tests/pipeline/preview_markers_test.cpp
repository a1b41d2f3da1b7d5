// Markers of the measuring points and mid-tone pipettes drawn over the preview item.
#include "pipeline/preview_harness.h"
#include "ui/gdi_handles.h"

using vq::test::Harness;

namespace {

COLORREF ScreenAt(HWND item, int x, int y) {
  const vq::WindowDc dc(item, nullptr);
  return GetPixel(dc.Get(), x, y);
}

// Five pixels above its centre every marker has ink (the ring or the cross): black in the
// bitmap, so the pixel shows the image shifted by half the range; its bottom-right corner is
// white in the bitmap and shows the image unchanged.
void CheckMarkerAt(HWND item, COLORREF before, COLORREF cornerBefore, int x, int y) {
  const COLORREF ink = ScreenAt(item, x, y - 5);
  CHECK(GetRValue(ink) == std::uint8_t(GetRValue(before) + 128));
  CHECK(GetBValue(ink) == std::uint8_t(GetBValue(before) + 128));
  CHECK(ScreenAt(item, x + 7, y + 7) == cornerBefore);
}

}  // namespace

TEST_CASE("measuring-point and pipette markers show over any image and leave the rest alone") {
  Harness h(0);
  h.PaintOriented();
  GdiFlush();
  vq::PreviewMarkers& m = h.view.markers;
  m.set[1] = 1;
  m.pixel[1] = {200, 150};
  const COLORREF before = ScreenAt(h.item, 200, 145);
  const COLORREF besideBefore = ScreenAt(h.item, 207, 157);
  vq::DrawPreviewMarkers(h.preview, 1);
  GdiFlush();
  CheckMarkerAt(h.item, before, besideBefore, 200, 150);
  RECT r{};
  REQUIRE(vq::GetMarkerRect(h.preview, 1, true, nullptr, &r));
  CHECK((r.left == 193 && r.top == 143 && r.right == 207 && r.bottom == 157));

  // A grey point of the current frame, kept as fractions of the 5 x 4 inch source, at
  // (3.0, 1.0) inches: pixel (300, 100).
  h.frames.Head().greyPoints[0][0] = 0.6;
  h.frames.Head().greyPoints[0][1] = 0.25;
  const COLORREF pipetteBefore = ScreenAt(h.item, 300, 95);
  const COLORREF pipetteBeside = ScreenAt(h.item, 307, 107);
  vq::DrawGreyPointMarkers(h.preview, vq::kAllMarkers);
  GdiFlush();
  CheckMarkerAt(h.item, pipetteBefore, pipetteBeside, 300, 100);
}

/*
 * Checks where a marker overlay places its markers on a preview and what it draws there. A fake
 * preview stands for the image, so sizes, orientation and colours are known. Places are given in
 * preview pixels, kept as fractions of the image, and turned back into rectangles for a preview.
 * The last test draws into a real window and reads a pixel back from the screen.
 */
#include "tone/marker_overlay.h"

#include <doctest/doctest.h>

#include <array>

#include "pipeline/resource_ids.h"
#include "core/win32_handles.h"
#include "ui/gdi_bitmaps.h"

namespace vq {
namespace {

// A shown preview of 100 x 60 pixels whose image is one colour everywhere; with `turned`,
// displayed a quarter turned (the axes exchanged).
class FakePreview final : public MarkerPreview {
 public:
  explicit FakePreview(HWND control, bool turned = false) : control_(control), turned_(turned) {}
  HWND Control() const override { return control_; }
  // This is the size before the quarter turn, so the turned preview still shows as 100 x 60.
  SIZE UnorientedSize() const override { return turned_ ? SIZE{60, 100} : SIZE{100, 60}; }
  // Exchanging the axes swaps left with top and right with bottom; width and height change places
  // too.
  RECT OrientToDisplay(const RECT& r) const override {
    return turned_ ? RECT{r.top, r.left, r.bottom, r.right} : r;
  }
  // The requested area can be ignored, because the image has the same colour everywhere. Only the
  // size of the section matters.
  bool RenderArea(const RECT&, HBITMAP section) const override {
    const auto view = ViewDibSection(section);
    if (!view) return false;
    for (std::int32_t y = 0; y < view->height; ++y) {
      std::uint8_t* row = view->Row(y);
      for (std::int32_t x = 0; x < view->width; ++x) {
        // A pixel has four bytes in the order blue, green, red; the fourth is not written.
        row[x * 4] = 255;      // blue
        row[x * 4 + 1] = 0;    // green
        row[x * 4 + 2] = 128;  // red
      }
    }
    return true;
  }

 private:
  HWND control_;
  bool turned_;
};

// One bitmap per marker, so this overlay has room for two markers.
constexpr std::array<std::uint16_t, 2> kCrosses = {IDB_GREY_POINT_1, IDB_GREY_POINT_2};

}  // namespace

TEST_CASE("markers take their places from preview pixels and keep them on a failed fill") {
  const FakePreview preview(nullptr);
  MarkerOverlay overlay(kCrosses);
  const std::array<std::uint8_t, 2> flags = {1, 0};
  // On 100 x 60 pixels the point 50, 15 becomes the fractions 0.5 and 0.25.
  const std::array<POINT, 2> at = {POINT{50, 15}, POINT{0, 0}};
  REQUIRE(overlay.SetMarkersFromPixels(preview, flags, at, 2));
  CHECK(overlay.Marker(0).visible);
  CHECK(overlay.Marker(0).x == doctest::Approx(0.5));
  CHECK(overlay.Marker(0).y == doctest::Approx(0.25));
  CHECK_FALSE(overlay.Marker(1).visible);
  const std::array<std::uint8_t, 3> more = {1, 1, 1};
  const std::array<POINT, 3> elsewhere = {POINT{1, 1}, POINT{2, 2}, POINT{3, 3}};
  // Three markers do not fit an overlay with two bitmaps. The call must fail before it changes
  // anything: marker 0 would otherwise move to 0.01.
  CHECK_FALSE(overlay.SetMarkersFromPixels(preview, more, elsewhere, 3));
  CHECK(overlay.Marker(0).x == doctest::Approx(0.5));

  // At the top left corner the marker lies half outside; turned, its rectangle turns too.
  RECT r{};
  // Marker 1 is not visible, yet its rectangle can be asked for. Its centre is at 0, 0, so half
  // its width lies left of the image.
  REQUIRE(overlay.MarkerRect(preview, 1, false, nullptr, &r));
  const int w = r.right - r.left;
  CHECK(r.left == -(w / 2));
  CHECK(overlay.MarkerHalfWidth() == w / 2);
  const FakePreview turned(nullptr, true);
  RECT shown{};
  REQUIRE(overlay.SetMarkersFromPixels(turned, flags, at, 2));
  REQUIRE(overlay.MarkerRect(turned, 0, true, nullptr, &shown));
  REQUIRE(overlay.MarkerRect(turned, 0, false, nullptr, &r));
  CHECK(shown.left == r.top);
  CHECK(shown.top == r.left);
}

TEST_CASE("a marker's black pixels show the image half the range away") {
  // The window has to be visible and on top, since the test reads pixels from its device context
  // and covered ones cannot be read.
  const HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 100,
                                      60, nullptr, nullptr, nullptr, nullptr);
  REQUIRE(window != nullptr);
  // Paints the window now, so that a pending paint does not wipe out the markers drawn later.
  UpdateWindow(window);
  const FakePreview preview(window);
  MarkerOverlay overlay(kCrosses);
  const std::array<std::uint8_t, 1> flags = {1};
  const std::array<POINT, 1> at = {POINT{50, 30}};
  REQUIRE(overlay.SetMarkersFromPixels(preview, flags, at, 1));
  RECT r{};
  REQUIRE(overlay.MarkerRect(preview, 0, true, nullptr, &r));
  overlay.DrawMarkers(preview, -1);
  // The cross's vertical bar runs down the marker's middle column.
  const COLORREF bar = GetPixel(TakeWindowDc(window).Get(), (r.left + r.right) / 2, r.bottom - 1);
  DestroyWindow(window);
  CHECK(GetRValue(bar) == 0);    // 128 + 128
  CHECK(GetGValue(bar) == 128);  // 0 + 128
  CHECK(GetBValue(bar) == 127);  // 255 + 128
}

}  // namespace vq

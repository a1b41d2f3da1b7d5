// The colour slider in a real window: the field and bar are painted from their back
// buffers, the background is rendered once per hue view, and markers are hit and dragged
// in screen coordinates. With VQ_UI_HOLD_MS set the window stays up that long.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>

#include "core/win32_handles.h"
#include "ui/slider_control.h"

using namespace vq;

namespace {

constexpr int kFieldId = 101;
constexpr int kBarId = 102;
constexpr int kWheelId = 103;
constexpr int kVerticalBarId = 104;

// PaintingProc gets no context of its own and reaches the sliders through these globals. It uses
// them unchecked, so both must be set before the first WM_PAINT is dispatched.
SliderControl* g_slider = nullptr;
SliderControl* g_wheelSlider = nullptr;
WNDPROC g_staticProc = nullptr;

// Painting is done wholly by the slider that belongs to the control id; BeginPaint and EndPaint
// validate the area, without which WM_PAINT would keep coming. Other messages go to the original
// procedure.
LRESULT CALLBACK PaintingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    switch (GetDlgCtrlID(w)) {
      case kFieldId:
        g_slider->RepaintField(dc);
        break;
      case kBarId:
        g_slider->RepaintBar(dc);
        break;
      case kWheelId:
        g_wheelSlider->RepaintField(dc);
        break;
      case kVerticalBarId:
        g_wheelSlider->RepaintBar(dc);
        break;
      default:
        break;
    }
    EndPaint(w, &ps);
    return 0;
  }
  return CallWindowProcA(g_staticProc, w, m, wp, lp);
}

HWND AddStatic(HWND parent, int id, int x, int y, int w, int h) {
  HWND item = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // Each call overwrites g_staticProc, which works because the items share one window class and so
  // the same original procedure.
  g_staticProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(item, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintingProc)));
  return item;
}

void Pump(HWND window) {
  // RDW_UPDATENOW paints the window and its children before the call returns, so pixels and render
  // counts can be checked right after Pump.
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Reads what is on the window itself and not a back buffer, so the item must be visible and
// already painted.
COLORREF PixelOf(HWND item, int x, int y) { return GetPixel(vq::TakeWindowDc(item).Get(), x, y); }

// The right and bottom edges lie outside the rectangle, hence the - 1: edges 10 and 15 cover
// pixels 10 to 14, with the centre at 12.
POINT CentreOnScreen(HWND item, const SliderRect& r) {
  POINT p{(r.left + r.right - 1) / 2, (r.top + r.bottom - 1) / 2};
  ClientToScreen(item, &p);
  return p;
}

void Hold() {
  if (const char* hold = std::getenv("VQ_UI_HOLD_MS")) Sleep(static_cast<DWORD>(std::atoi(hold)));
}

}  // namespace

TEST_CASE("the slider paints its field and bar and follows drags") {
  HWND window = CreateWindowExA(0, "Static", "Slider", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 200,
                                200, 560, 300, nullptr, nullptr, nullptr, nullptr);
  REQUIRE(window);
  HWND field = AddStatic(window, kFieldId, 10, 10, 240, 120);
  HWND bar = AddStatic(window, kBarId, 10, 140, 240, 22);
  HWND wheel = AddStatic(window, kWheelId, 280, 10, 150, 150);
  AddStatic(window, kVerticalBarId, 440, 10, 22, 150);

  SliderControl slider;
  SliderControl wheelSlider;
  g_slider = &slider;
  g_wheelSlider = &wheelSlider;
  slider.Attach(window, kFieldId, kBarId, 1.0, false, false);
  slider.SetColour(0.8, 0.3, 0.2);
  wheelSlider.Attach(window, kWheelId, kVerticalBarId, 2.0, false, true);
  wheelSlider.SetColour(0.2, 0.4, 0.9);
  CHECK_FALSE(slider.Model().vertical);
  CHECK(wheelSlider.Model().vertical);
  // Both subcases need a painted window: one reads pixels, the other expects exactly one
  // background render so far.
  Pump(window);

  SUBCASE("the field shows grey at the bottom and the full hue at the top") {
    const int middle = 120;  // the hue at the field's centre column: the colour's own
    // Row 2 and row 117 of the 120 rows each lie two pixels inside the item's edge.
    const COLORREF top = PixelOf(field, middle, 2);
    const COLORREF bottom = PixelOf(field, middle, 117);
    CHECK(GetRValue(top) > 200);
    CHECK(GetGValue(top) < 160);
    CHECK(std::abs(GetRValue(bottom) - GetGValue(bottom)) < 20);
    CHECK(GetRValue(PixelOf(wheel, 75, 75)) + GetGValue(PixelOf(wheel, 75, 75)) >
          0);                                   // the wheel was drawn
    CHECK(PixelOf(bar, 0, 0) == RGB(0, 0, 0));  // framed
  }

  // doctest runs the test case anew for each subcase, so the window and sliders are fresh here and
  // the render count starts from one paint.
  SUBCASE("dragging repaints from the kept background; zooming renders it anew") {
    REQUIRE(slider.FieldRenderCount() == 1);
    // The rectangle repeats the size given to AddStatic; a borderless static's client area is as
    // large as its window.
    const SliderRect marker = slider.Model().FieldThumbRect({0, 0, 240, 120});
    const POINT at = CentreOnScreen(field, marker);
    CHECK(slider.HitFieldThumb(at.x, at.y));
    CHECK_FALSE(slider.HitFieldThumb(at.x + 30, at.y));
    // Screen y grows downwards, so each step goes 8 pixels right and 4 up, ending 40 right and 20
    // up. Pumping after each step would raise the count if a drag discarded the background.
    for (int step = 1; step <= 5; ++step) {
      slider.TrackFieldPoint({at.x + 8 * step, at.y - 4 * step});
      Pump(window);
    }
    CHECK(slider.FieldRenderCount() == 1);
    double r = 0;
    double g = 0;
    double b = 0;
    slider.GetColour(&r, &g, &b);
    // The extra parentheses are needed because doctest cannot take apart an expression with || in
    // it.
    CHECK((r != doctest::Approx(0.8) || g != doctest::Approx(0.3)));
    const auto barMarker = slider.Model().BarThumbRect({0, 0, 240, 22});
    REQUIRE(barMarker);
    const POINT onBar = CentreOnScreen(bar, *barMarker);
    CHECK(slider.HitBarThumb(onBar.x, onBar.y));
    slider.TrackBarPoint({onBar.x + 40, onBar.y});
    // The bar drag and the zoom share one Pump, and the count grows by one only, for the new hue
    // view.
    slider.ZoomIn();
    Pump(window);
    CHECK(slider.FieldRenderCount() == 2);
    Hold();
  }

  // The globals point to locals of this test, so they are cleared before those go out of scope.
  g_slider = nullptr;
  g_wheelSlider = nullptr;
  DestroyWindow(window);
}

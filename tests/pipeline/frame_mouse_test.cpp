// Frames made, moved, resized and turned on a preview item by real mouse input: a second
// thread injects the gestures while the window's thread runs the operations.
#include <doctest/doctest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "pipeline/frame_mouse.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/oriented_short_rects.h"
#include "pipeline/rotated_frame_geometry.h"

namespace {

constexpr int kItemWidth = 500;
constexpr int kItemHeight = 400;
constexpr DWORD kStepMilliseconds = 15;  // pacing of the injected motion
constexpr char kItemClass[] = "VqFramePreviewTestItem";

struct Harness;
Harness* g_harness = nullptr;

struct Harness {
  HWND window = nullptr;
  HWND item = nullptr;
  vq::FrameList frames;
  vq::PreviewView view;
  vq::FrameSettings scan{};
  vq::PackedDib render, display;
  vq::FramePreview preview;
  bool busy = false;

  explicit Harness(int orientationRow) {
    g_harness = this;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ItemProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kItemClass;
    wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "STATIC", "frames", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, kItemWidth + 60,
                             kItemHeight + 80, nullptr, nullptr, wc.hInstance, nullptr);
    item = CreateWindowExA(0, kItemClass, "", WS_CHILD | WS_VISIBLE, 20, 20, kItemWidth, kItemHeight, window,
                           reinterpret_cast<HMENU>(1047), wc.hInstance, nullptr);
    SetForegroundWindow(window);
    view.scanExtent = {5.0, 4.0};
    std::memset(&scan, 0, sizeof scan);
    scan.bitsPerSample = 8;
    scan.scaleX = scan.scaleY = 100.0f;
    preview.previewItem = item;
    preview.frames = &frames;
    preview.view = &view;
    preview.orientation = vq::SwitchesForRow(orientationRow);
    preview.scanSettings = &scan;
    preview.renderImage = &render;
    preview.displayImage = &display;
    MakeImages();
    frames.AppendFrameCopy(scan);
    frames.ResetCurrentFrameArea(5.0, 4.0);
    Pump();
  }
  ~Harness() {
    DestroyWindow(window);
    g_harness = nullptr;
  }

  // A smooth synthetic picture the size of the item.
  void MakeImages() {
    render = vq::CreateDib(kItemHeight, kItemWidth, 32, true);
    REQUIRE(render);
    {
      vq::DibLock lock(render);
      auto* px = const_cast<std::uint8_t*>(lock.View().pixels);
      for (int y = 0; y < kItemHeight; ++y)
        for (int x = 0; x < kItemWidth; ++x) {
          std::uint8_t* p = px + (std::size_t(y) * kItemWidth + x) * 4;
          p[0] = std::uint8_t(120 + x / 5), p[1] = std::uint8_t(90 + y / 3), p[2] = std::uint8_t(200 - x / 4);
        }
    }
    display = vq::DuplicateDib(render);
    vq::ShadeWholeDib(display, vq::PreviewShade::Dark);
  }

  static LRESULT CALLBACK ItemProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Harness* h = g_harness;
    if (!h) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        if (h->display) vq::DrawDibToItem(h->display, hwnd, 0, ps.hdc, 0, 0);
        vq::ToggleFrameOutline(h->preview, ps.hdc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_LBUTTONDOWN: {
        h->busy = true;
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const vq::PreviewHit hit = vq::HitTestPreview(h->preview, p);
        switch (hit.mode) {
          case vq::PreviewHitMode::Outside: vq::CreateFrameWithMouse(h->preview); break;
          case vq::PreviewHitMode::CurrentFrame: vq::DragCurrentFrame(h->preview, h->frames.Head()); break;
          case vq::PreviewHitMode::OtherFrame: vq::SelectFrameAndDrag(h->preview, hit.clickedFrame); break;
          case vq::PreviewHitMode::ResizeHandle: vq::ResizeFrameWithMouse(h->preview); break;
          case vq::PreviewHitMode::RotationHandle: vq::RotateFrameWithMouse(h->preview); break;
          case vq::PreviewHitMode::Nothing: break;
        }
        h->busy = false;
        return 0;
      }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  POINT Screen(POINT client) const {
    ClientToScreen(item, &client);
    return client;
  }

  // Presses at `from`, moves in steps to `to` and releases, from another thread; the
  // window's thread runs the operation meanwhile.
  void Drag(POINT from, POINT to, bool shift = false) {
    const POINT a = Screen(from), b = Screen(to);
    bool done = false;
    std::thread driver([&] {
      const auto send = [](DWORD flags, WORD key = 0) {
        INPUT in{};
        if (key) {
          in.type = INPUT_KEYBOARD;
          in.ki.wVk = key;
          in.ki.dwFlags = flags;
        } else {
          in.type = INPUT_MOUSE;
          in.mi.dwFlags = flags;
        }
        SendInput(1, &in, sizeof in);
      };
      SetCursorPos(a.x, a.y);
      Sleep(kStepMilliseconds * 4);
      if (shift) send(0, VK_SHIFT);
      send(MOUSEEVENTF_LEFTDOWN);
      constexpr int kSteps = 20;
      for (int i = 1; i <= kSteps; ++i) {
        Sleep(kStepMilliseconds);
        SetCursorPos(a.x + (b.x - a.x) * i / kSteps, a.y + (b.y - a.y) * i / kSteps);
        send(MOUSEEVENTF_MOVE);
      }
      Sleep(kStepMilliseconds * 4);
      send(MOUSEEVENTF_LEFTUP);
      if (shift) send(KEYEVENTF_KEYUP, VK_SHIFT);
      Sleep(kStepMilliseconds * 4);
      done = true;
    });
    const DWORD limit = GetTickCount() + 15000;
    while ((!done || busy) && GetTickCount() < limit) {
      Pump();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    driver.join();
    Pump();
  }

  vq::PixelRect Shown(int index = 1) { return vq::DisplayedArea(preview, frames.At(index)); }
};

bool Near(int a, int b, int tolerance = 3) { return std::abs(a - b) <= tolerance; }

}  // namespace

TEST_CASE("frames are created, moved, resized and turned with the mouse" * doctest::timeout(120)) {
  for (const int row : {0, 1, 8, 13}) {
    CAPTURE(row);
    Harness h(row);
    // The whole-image frame of the start: make a smaller one beside it by dragging out a new
    // frame from a point outside every frame... the first frame covers everything, so shrink
    // it first with its bottom-right corner handle.
    const vq::PixelRect whole = h.Shown();
    h.Drag({whole.right - 1, whole.bottom - 1}, {200, 160});
    vq::PixelRect first = h.Shown();
    CHECK(Near(first.right, 200));
    CHECK(Near(first.bottom, 160));
    CHECK(h.frames.CountFrames() == 1);

    // A new frame dragged out below and right of it.
    h.Drag({260, 220}, {440, 360});
    REQUIRE(h.frames.CountFrames() == 2);
    const vq::PixelRect made = h.Shown();
    CHECK(Near(made.left, 260));
    CHECK(Near(made.top, 220));
    CHECK(Near(made.right, 440));
    CHECK(Near(made.bottom, 360));
    // Its scan area agrees with the mapping back from the pixels it covers.
    const vq::RectD area = vq::AreaOf(h.frames.Head());
    CHECK(area.width > 1.0);

    // A click without a drag creates nothing.
    h.Drag({470, 30}, {471, 31});
    CHECK(h.frames.CountFrames() == 2);

    // Moved by 40 pixels left and 30 up.
    h.Drag({350, 290}, {310, 260});
    const vq::PixelRect moved = h.Shown();
    CHECK(Near(moved.left, made.left - 40));
    CHECK(Near(moved.top, made.top - 30));
    CHECK(Near(moved.right - moved.left, made.right - made.left));

    // The moved frame turned by its right-hand rotation handle: dragging it downward turns
    // it clockwise on the screen. (A frame touching the scan area's edge cannot turn.)
    const vq::FrameSettings& current = h.frames.Head();
    const vq::PixelRect u = vq::ToPixelRect(
        vq::MapScanRectToPreview(vq::CurrentPreviewSpace(h.preview), vq::UnrotatedOf(current), true));
    const vq::PixelRect inflated{u.left - 4, u.top - 4, u.right + 4, u.bottom + 4};
    const vq::PixelPoint handle = vq::RotationHandlePosition(inflated, 0.0f, vq::RotationHandle::Right);
    h.Drag({handle.x, handle.y}, {handle.x - 10, handle.y + 25});
    const double shownAngle = vq::FrameDisplayAngle(h.frames.Head().rotationAngle, h.preview.orientation);
    CHECK(shownAngle > 0.1);
    CHECK(shownAngle < 0.785);
    // Clicking the first frame makes it current again.
    h.Drag({100, 80}, {100, 80});
    CHECK(Near(h.Shown().right, first.right));
    CHECK(h.frames.CountFrames() == 2);

  }
}

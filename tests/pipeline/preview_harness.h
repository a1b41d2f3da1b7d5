/*
 * Feeds real mouse and key input to a preview item and lets the frame operations work on it as
 * they would in a running window. The constructor makes the windows, pictures and first frame;
 * Drag injects a gesture while pumping messages, ItemProc turns the press into an operation, and a
 * test then reads frames or Shown. The window procedure of the item reaches the object through
 * g_harness, so a second Harness must not exist while one is alive.
 */
#pragma once
// A window with a preview item of 500 x 400 pixels showing a synthetic picture, its frames and
// what the frame code needs, the item's presses dispatched to the frame operations, and
// gestures of real mouse input injected from a second thread.
#include <doctest/doctest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "pipeline/frame_mouse.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/oriented_drawing.h"
#include "pipeline/oriented_short_rects.h"
#include "pipeline/rotated_frame_geometry.h"

namespace vq::test {

inline constexpr int kItemWidth = 500;
inline constexpr int kItemHeight = 400;
inline constexpr DWORD kStepMilliseconds = 15;  // pacing of the injected motion
inline constexpr char kItemClass[] = "VqFramePreviewTestItem";
inline constexpr char kWindowClass[] = "VqFramePreviewTestWindow";

struct Harness;
inline Harness* g_harness = nullptr;

// preview holds pointers to the members beside it and a callback that captures this, so a Harness
// has to stay where it was built.
struct Harness {
  HWND window = nullptr;
  HWND item = nullptr;
  FrameList frames;
  PreviewView view;
  FrameSettings scan{};
  PackedDib render, display;
  FramePreview preview;
  bool busy = false;
  // Replaces the frame operations of a press, for tests of other mouse operations.
  std::function<void(POINT)> pressHandler;
  void OnPress(std::function<void(POINT)> handler) { pressHandler = std::move(handler); }

  explicit Harness(int orientationRow) {
    // Set before the windows are created, because CreateWindowEx already sends messages to
    // ItemProc.
    g_harness = this;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ItemProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kItemClass;
    wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
    // From the second Harness of a process on, registering fails because the class exists; the
    // result is ignored and the existing class serves.
    RegisterClassA(&wc);
    WNDCLASSA frameClass = wc;
    frameClass.lpfnWndProc = &FrameProc;
    frameClass.lpszClassName = kWindowClass;
    frameClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    RegisterClassA(&frameClass);
    window =
        CreateWindowExA(0, kWindowClass, "frames", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                        kItemWidth + 60, kItemHeight + 80, nullptr, nullptr, wc.hInstance, nullptr);
    item =
        CreateWindowExA(0, kItemClass, "", WS_CHILD | WS_VISIBLE, 20, 20, kItemWidth, kItemHeight,
                        window, reinterpret_cast<HMENU>(1047), wc.hInstance, nullptr);
    REQUIRE(window != nullptr);
    REQUIRE(item != nullptr);
    SetForegroundWindow(window);
    // 5 x 4 inches over 500 x 400 pixels gives 100 pixels to the inch.
    view.scanExtent = {5.0, 4.0};
    std::memset(&scan, 0, sizeof scan);
    scan.bitsPerSample = 8;
    scan.scaleX = scan.scaleY = 100.0f;
    preview.previewItem = item;
    preview.frames = &frames;
    preview.view = &view;
    preview.orientation = SwitchesForRow(orientationRow);
    preview.scanSettings = &scan;
    preview.renderImage = &render;
    preview.displayImage = &display;
    // Needs the orientation set above, which decides the picture's width and height.
    MakeImages();
    preview.calls.paintPreviewBackground = [this] { PaintOriented(); };
    frames.AppendFrameCopy(scan);
    frames.ResetCurrentFrameArea(5.0, 4.0);
    // Handles what window creation queued, so the first paint is done before a gesture starts.
    Pump();
  }
  ~Harness() {
    // Destroying the window also destroys the item and sends last messages to ItemProc, so the
    // pointer is cleared afterwards.
    DestroyWindow(window);
    g_harness = nullptr;
  }

  // The display image shown in the item with the preview's orientation.
  void PaintOriented() {
    const RECT client{0, 0, kItemWidth, kItemHeight};
    (void)StretchDibOriented(display, client, item, client, preview.orientation, false);
  }

  // A smooth synthetic picture the size of the item in the image's own axes.
  void MakeImages() {
    // With exchanged axes the image is 400 x 500, and drawing it turned fills the 500 x 400 item.
    const bool exchange = preview.orientation.exchange;
    const int width = exchange ? kItemHeight : kItemWidth,
              height = exchange ? kItemWidth : kItemHeight;
    render = CreateDib(height, width, 32, true);
    REQUIRE(render);
    {
      DibLock lock(render);
      auto* px = const_cast<std::uint8_t*>(lock.View().pixels);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          std::uint8_t* p = px + (std::size_t(y) * width + x) * 4;
          p[0] = std::uint8_t(120 + x / 5), p[1] = std::uint8_t(90 + y / 3),
          p[2] = std::uint8_t(200 - x / 4);
        }
    }
    display = DuplicateDib(render);
    ShadeWholeDib(display, PreviewShade::Dark);
  }

  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  static LRESULT CALLBACK ItemProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Harness* h = g_harness;
    if (!h) return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        if (h->display) h->PaintOriented();
        ToggleFrameOutline(h->preview, ps.hdc);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_LBUTTONDOWN: {
        h->busy = true;
        // The halves of lParam are signed: 65535 means -1, a point left of or above the item.
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (h->pressHandler) {
          h->pressHandler(p);
          h->busy = false;
          return 0;
        }
        // This procedure handles neither moves nor the release, so following the mouse is up to
        // the operation chosen here; busy stays set until it returns.
        const PreviewHit hit = HitTestPreview(h->preview, p);
        switch (hit.mode) {
          case PreviewHitMode::Outside:
            CreateFrameWithMouse(h->preview);
            break;
          case PreviewHitMode::CurrentFrame:
            DragCurrentFrame(h->preview, h->frames.Head());
            break;
          case PreviewHitMode::OtherFrame:
            SelectFrameAndDrag(h->preview, hit.clickedFrame);
            break;
          case PreviewHitMode::ResizeHandle:
            ResizeFrameWithMouse(h->preview);
            break;
          case PreviewHitMode::RotationHandle:
            RotateFrameWithMouse(h->preview);
            break;
          case PreviewHitMode::Nothing:
            break;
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
        // A key code of 0 selects the mouse; for a key, flags 0 is the press and KEYEVENTF_KEYUP
        // the release.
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
      // Shift goes down before the button and up after it, so it is held for the whole gesture.
      if (shift) send(0, VK_SHIFT);
      send(MOUSEEVENTF_LEFTDOWN);
      constexpr int kSteps = 20;
      for (int i = 1; i <= kSteps; ++i) {
        Sleep(kStepMilliseconds);
        // Multiplying before dividing makes step 20 land exactly on the target: over 50 pixels,
        // step 1 is at 2 and step 20 at 50.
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
      // The end of the driver posts no message, so the wait is cut into pieces of 10 ms to notice
      // it; after 15 seconds the loop gives up.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    // The thread uses locals of this function by reference and has to end before they do.
    driver.join();
    Pump();
  }

  IntRect Shown(int index = 1) { return DisplayedArea(preview, frames.At(index)); }
};

}  // namespace vq::test

/*
 * Shows one image at a time in a topmost popup over the primary screen and runs a message loop of
 * its own until the user leaves. RunFullScreenView keeps a ViewState on its stack and hands its
 * address to the window, so input, stepping and painting all work on the same state. Handlers
 * change that state and invalidate the window; Paint then works out the image's place afresh.
 * ShowCurrent is where the preview gets replaced, and a failed load leaves the previous one
 * showing. The loop ends on the done flag, on WM_QUIT or on a message error, and the window is
 * destroyed before the state goes.
 */
#include "lighttable/full_screen_view.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "ui/dib_section.h"

namespace vq {
namespace {

constexpr char kClassName[] = "FullScreenWindow";
constexpr int kSmallSide = 512;
// The height is tied to the shading in DrawWaiting: 11 rows less a one-pixel frame above and below
// leave 9, one for each shade.
constexpr SIZE kProgressBar{170, 11};

// Lives only as long as RunFullScreenView runs. The show and the cache belong to the caller, while
// the shared pointer keeps the preview alive for as long as it is on screen.
struct ViewState {
  FullScreenShow* show = nullptr;
  ZoomPreviewCache* cache = nullptr;
  std::shared_ptr<const ZoomPreview> preview;
  POINT pan{};  // full size: the image's point at the screen's top-left when larger than it
  bool dragging = false;
  POINT dragFrom{};
  bool done = false;
};

COLORREF BackgroundColour(PreviewBackground background, COLORREF custom) {
  switch (background) {
    case PreviewBackground::White:
      return RGB(255, 255, 255);
    case PreviewBackground::MiddleGrey:
      return RGB(128, 128, 128);
    case PreviewBackground::Custom:
      return custom;
    default:
      return RGB(0, 0, 0);
  }
}

// Left and top of a client rectangle are zero, which is why ClampPan and DrawWaiting take right
// and bottom as width and height.
RECT ClientRect(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

// Where the preview lands on the screen: at 1:1 for the full size (centred when smaller,
// else moved by the pan), otherwise centred and shrunk to fit, never enlarged.
RECT ImageRect(const ViewState& s, const RECT& client) {
  const int cw = client.right - client.left;
  const int ch = client.bottom - client.top;
  PixelSize size = ShownZoomSize(*s.preview);
  if (s.show->size != FullScreenSize::FullSize && (size.width > cw || size.height > ch)) {
    size = FitSizeInRect(size, {cw, ch});
  }
  // Each axis is placed on its own. At full size a 3000 x 800 image on a 1920 x 1080 client starts
  // at -pan.x across and at (1080 - 800) / 2 = 140 down.
  const int left = size.width > cw ? -s.pan.x : (cw - size.width) / 2;
  const int top = size.height > ch ? -s.pan.y : (ch - size.height) / 2;
  return {left, top, left + size.width, top + size.height};
}

void ClampPan(ViewState& s, const RECT& client) {
  if (!s.preview) return;
  const PixelSize size = ShownZoomSize(*s.preview);
  // The inner max keeps the upper bound from falling below zero, since std::clamp needs its bounds
  // in order. A 3000 pixel wide image on a 1920 pixel client can pan from 0 to 1080; a smaller
  // image is held at 0.
  s.pan.x = std::clamp<LONG>(s.pan.x, 0, std::max<LONG>(0, size.width - client.right));
  s.pan.y = std::clamp<LONG>(s.pan.y, 0, std::max<LONG>(0, size.height - client.bottom));
}

// What a preview kept on disk gives the screen: the part the screen shows at 1:1, or the
// whole reduced towards the fitted size (every n-th pixel, n the whole part of the factor),
// and where it goes (`target`, in: the image's place).
ThumbnailPixels ReadFilePart(const ZoomPreview& preview, const RECT& client, RECT* target) {
  const PixelSize size = ShownZoomSize(preview);
  const RECT image = *target;
  // An unchanged width means ImageRect did not shrink the image, so only the visible part has to
  // be read, and the target is narrowed to it.
  if (image.right - image.left == size.width) {
    RECT visible{};
    if (!IntersectRect(&visible, &image, &client)) return {};
    *target = visible;
    // Turns screen coordinates into image coordinates: with the image's left edge at -400, the
    // visible left edge 0 is image column 400.
    return ReadZoomRect(preview, {visible.left - image.left, visible.top - image.top,
                                  visible.right - image.left, visible.bottom - image.top});
  }
  const int shown = std::max<int>(1, image.right - image.left);
  // The whole-number step leaves the rest of the shrinking to StretchDIBits: 6000 pixels shown on
  // 1620 give 6000 / 1620 = 3, so about 2000 columns are read. The step is at least 1.
  return ReadZoomReduced(preview, std::max(1, size.width / shown));
}

void Paint(HWND window, ViewState& s) {
  PAINTSTRUCT ps{};
  const HDC dc = BeginPaint(window, &ps);
  const RECT client = ClientRect(window);
  const GdiObject<HBRUSH> brush(
      CreateSolidBrush(BackgroundColour(s.show->background, s.show->custom)));
  if (!s.preview) {
    FillRect(dc, &client, brush.Get());
    EndPaint(window, &ps);
    return;
  }
  const RECT image = ImageRect(s, client);
  // The background is filled only around the image, so the image's area does not flash. The saved
  // state must come back before the image is drawn, or the exclusion would clip it away.
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, image.left, image.top, image.right, image.bottom);
  FillRect(dc, &client, brush.Get());
  RestoreDC(dc, saved);
  RECT target = image;
  ThumbnailPixels read;
  if (s.preview->file) read = ReadFilePart(*s.preview, client, &target);
  const ThumbnailPixels& p = s.preview->file ? read : s.preview->pixels;
  const BITMAPINFO info = TopDownBitmapInfo(p.width, p.height);
  // At 1:1 the pixels are copied as they are; HALFTONE averages them when the target has another
  // width.
  const bool scaled = target.right - target.left != p.width;
  SetStretchBltMode(dc, scaled ? HALFTONE : COLORONCOLOR);
  // Win32 asks for the brush origin to be set again once HALFTONE is chosen.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  if (!p.Empty()) {
    StretchDIBits(dc, target.left, target.top, target.right - target.left,
                  target.bottom - target.top, 0, 0, p.width, p.height, p.pixels.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }
  EndPaint(window, &ps);
}

// The bar shown while an image that is not built yet is being read: pale and framed, the
// part done shaded from top to bottom in nine lines of blue.
void DrawWaiting(HWND window, int percent) {
  // Draws straight to the window instead of waiting for WM_PAINT, so the bar shows while
  // ShowCurrent is still held up in the load.
  const UniqueWindowDc dc = TakeWindowDc(window);
  if (!dc) return;
  const RECT client = ClientRect(window);
  const RECT bar{(client.right - kProgressBar.cx) / 2, (client.bottom - kProgressBar.cy) / 2,
                 (client.right + kProgressBar.cx) / 2, (client.bottom + kProgressBar.cy) / 2};
  const GdiObject<HBRUSH> fill(CreateSolidBrush(RGB(206, 206, 255)));
  const GdiObject<HBRUSH> frame(CreateSolidBrush(RGB(0, 0, 0)));
  FillRect(dc.Get().dc, &bar, fill.Get());
  FrameRect(dc.Get().dc, &bar, frame.Get());
  static constexpr COLORREF kShades[] = {RGB(99, 99, 206),   RGB(156, 156, 255), RGB(206, 206, 255),
                                         RGB(239, 239, 239), RGB(206, 206, 255), RGB(156, 156, 255),
                                         RGB(99, 99, 206),   RGB(49, 49, 156),   RGB(0, 0, 140)};
  const int inside = kProgressBar.cx - 2;
  // The inside is 168 pixels wide, so 50 percent shades 84 of them. At 0 percent the loop below
  // draws nothing and only the pale bar shows.
  const int done = inside * std::clamp(percent, 0, 100) / 100;
  for (int line = 0; line < static_cast<int>(std::size(kShades)) && done > 0; ++line) {
    const GdiObject<HBRUSH> shade(CreateSolidBrush(kShades[line]));
    const RECT row{bar.left + 1, bar.top + 1 + line, bar.left + 1 + done, bar.top + 2 + line};
    FillRect(dc.Get().dc, &row, shade.Get());
  }
}

// Shows the current image: from the cache when built ahead, else read now; its
// neighbours are asked for next.
bool ShowCurrent(HWND window, ViewState& s) {
  FullScreenShow& show = *s.show;
  const ZoomRequest request = FullScreenRequest(show.images[show.current], show.size);
  std::shared_ptr<const ZoomPreview> preview = s.cache->Get(request, false);
  if (!preview) {
    // The first image is loaded before the window exists, hence the null test in the callback.
    preview = s.cache->Await(request, [window](int percent) {
      if (window != nullptr) DrawWaiting(window, percent);
    });
  }
  // The neighbours are requested with this request's extent and full-size flag, so that what is
  // built ahead fits a later step. This happens even when the current image failed.
  if (show.stepping) {
    s.cache->Want(NeighbourRequests(show.images, show.current, request.screen, request.fullSize));
  }
  if (!preview) return false;
  s.preview = std::move(preview);
  // A large image at full size opens on its centre.
  const PixelSize screen = FullScreenExtent();
  const PixelSize shown = ShownZoomSize(*s.preview);
  // A 4000 pixel wide image on a 1920 pixel screen gets 1040. A smaller image gets a negative pan,
  // which ClampPan lifts to 0 here or, for the first image, once RunFullScreenView has a window.
  s.pan = {(shown.width - screen.width) / 2, (shown.height - screen.height) / 2};
  if (window != nullptr) {
    ClampPan(s, ClientRect(window));
    InvalidateRect(window, nullptr, FALSE);
  }
  return true;
}

// The next or previous image that can be shown; the current one stays when none can.
void Step(HWND window, ViewState& s, bool forward) {
  FullScreenShow& show = *s.show;
  if (!show.stepping || show.images.size() < 2) return;
  const std::size_t from = show.current;
  // Tries each other image at most once: with four images, going forward from 2, these are 3, 0
  // and 1. The index moves before the call because ShowCurrent reads it from the show.
  for (std::size_t tries = 1; tries < show.images.size(); ++tries) {
    show.current = NeighbourIndex(show.current, show.images.size(), forward);
    if (ShowCurrent(window, s)) return;
  }
  show.current = from;
  (void)ShowCurrent(window, s);
}

bool OnKey(HWND window, ViewState& s, WPARAM key) {
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (key == VK_ESCAPE) {
    s.done = true;
  } else if (key == VK_RIGHT || key == VK_DOWN) {
    Step(window, s, true);
  } else if (key == VK_LEFT || key == VK_UP) {
    Step(window, s, false);
  } else if (ctrl && key >= '5' && key <= '8') {
    // Maps '5' to 1 and '8' to 4, so the numbering of PreviewBackground has to keep to the order
    // of the keys.
    const auto chosen = static_cast<PreviewBackground>(key - '5' + 1);
    if (chosen != s.show->background) {
      s.show->background = chosen;
      InvalidateRect(window, nullptr, FALSE);
    }
  } else {
    // Unhandled keys go on to DefWindowProcA, which keeps Alt+F4 working.
    return false;
  }
  return true;
}

LRESULT ViewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer to the state arrives with creation. Messages sent before this one find no state
  // and get the default handling; this one goes on to DefWindowProcA too, whose result lets the
  // creation continue.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* s = reinterpret_cast<ViewState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (s == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  // The casts keep the sign: during a captured drag the pointer can lie left of or above the
  // client area, and 0xFFFB must be read as -5.
  const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT:
      Paint(window, *s);
      return 0;
    // Claims the erasing as done, since Paint fills the background itself.
    case WM_ERASEBKGND:
      return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKey(window, *s, wParam)) return 0;
      break;
    case WM_LBUTTONDOWN:
      if (s->show->size == FullScreenSize::FullSize && (wParam & MK_SHIFT) != 0) {
        s->dragging = true;
        s->dragFrom = at;
        SetCapture(window);
      } else {
        s->done = true;
      }
      return 0;
    case WM_MOUSEMOVE:
      if (s->dragging) {
        // The pan runs against the pointer: 10 pixels to the right lower pan.x by 10, which moves
        // the image's left edge, -pan.x, 10 to the right.
        s->pan.x -= at.x - s->dragFrom.x;
        s->pan.y -= at.y - s->dragFrom.y;
        s->dragFrom = at;
        ClampPan(*s, ClientRect(window));
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->dragging) {
        s->dragging = false;
        ReleaseCapture();
      }
      return 0;
    // Kept from DefWindowProcA, which would destroy the window while the loop still runs.
    case WM_CLOSE:
      s->done = true;
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The class for the view's life.
class ViewClass {
 public:
  ViewClass() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = WindowProc<"FullScreenWindow", ViewMessage>;
    wc.hInstance = ModuleInstance();
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    registered_ = RegisterClassExA(&wc) != 0;
  }
  ~ViewClass() {
    // Windows refuses to unregister a class that still has windows, so the view's window must be
    // gone by now.
    if (registered_) UnregisterClassA(kClassName, ModuleInstance());
  }
  ViewClass(const ViewClass&) = delete;
  ViewClass& operator=(const ViewClass&) = delete;
  [[nodiscard]] bool Registered() const { return registered_; }

 private:
  bool registered_ = false;
};

}  // namespace

PixelSize FullScreenExtent() {
  return {std::max(1, GetSystemMetrics(SM_CXSCREEN)), std::max(1, GetSystemMetrics(SM_CYSCREEN))};
}

ZoomRequest FullScreenRequest(const ZoomImage& image, FullScreenSize size) {
  ZoomRequest request{image.path, image.orientation, FullScreenExtent(), false};
  if (size == FullScreenSize::Small) request.screen = {kSmallSide, kSmallSide};
  if (size == FullScreenSize::FullSize) request.fullSize = true;
  return request;
}

bool RunFullScreenView(HWND owner, FullScreenShow& show, ZoomPreviewCache& cache) {
  if (show.images.empty() || show.current >= show.images.size()) return false;
  ViewState state;
  state.show = &show;
  state.cache = &cache;
  // Loading before any window is made means an unreadable first image never blanks the screen.
  if (!ShowCurrent(nullptr, state)) return false;
  const ViewClass viewClass;
  if (!viewClass.Registered()) return false;
  const HWND focus = GetFocus();
  const PixelSize screen = FullScreenExtent();
  const HWND window = CreateWindowExA(WS_EX_TOPMOST, kClassName, "", WS_POPUP, 0, 0, screen.width,
                                      screen.height, owner, nullptr, ModuleInstance(), &state);
  if (window == nullptr) return false;
  ClampPan(state, ClientRect(window));
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(window);
  UpdateWindow(window);
  MSG message{};
  while (!state.done) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop above this one
      break;
    }
    // GetMessageA returns -1 on an error, and the message then holds nothing to dispatch.
    if (got < 0) break;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // Clicks that left the view do not reach the window below.
  for (int n = 0; n < 10 && PeekMessageA(&message, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE);
       ++n) {
  }
  DestroyWindow(window);
  // Keys go where they went before.
  if (owner != nullptr) SetForegroundWindow(owner);
  // The window that had the focus may have been destroyed while the loop ran.
  if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
  return true;
}

}  // namespace vq

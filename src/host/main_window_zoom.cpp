#include "host/main_window_zoom.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "host/main_window_frames.h"
#include "host/main_window_layout.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_view.h"
#include "host/zoom_menu.h"
#include "host/zoom_steps.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_store.h"
#include "raw/navigator_panel.h"
#include "raw/picture_settings_window.h"
#include "ui/gdi_handles.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr int kDragThreshold = 10;    // pixels a press moves before it is a drag
constexpr DWORD kInputWaitMs = 100;   // a lost capture is noticed within this
constexpr int kSmallestZoomRect = 2;  // a dragged rectangle thinner than this is a click
constexpr int kDibBits = 32;
constexpr DWORD kZoomFlashMs = 300;  // how long a dragged zoom box stays on the old view

HWND PreviewOf(HWND window) {
  return window != nullptr ? GetDlgItem(window, IDC_MAIN_PREVIEW) : nullptr;
}

RECT PreviewClient(HWND window) {
  RECT client{};
  GetClientRect(PreviewOf(window), &client);
  return client;
}

POINT CursorInPreview(HWND window) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(PreviewOf(window), &p);
  return p;
}

// The source rectangle (scan units) that the control shows at `scale`, centred on a source
// point and moved inside the source.
RectD ViewAt(HWND window, double scale, PointD centre) {
  const RECT client = PreviewClient(window);
  const double resolution = CurrentSourceImage().Info().xResolution;
  const PointD extent = CurrentSourceImage().ScanExtent();
  RectD r{0, 0, client.right / (resolution * scale), client.bottom / (resolution * scale)};
  r.x = std::clamp(centre.x - r.width / 2, 0.0, std::max(0.0, extent.x - r.width));
  r.y = std::clamp(centre.y - r.height / 2, 0.0, std::max(0.0, extent.y - r.height));
  return r;
}

// Control pixels to scan units through the frame code's mapping, which knows the view and
// the preview's orientation.
RectD SourceRectOf(const RECT& pixels) {
  const FramePreviewMapping mapping(*CurrentFramePreview());  // called by the main window
  const ShortRect r{static_cast<std::int16_t>(pixels.top), static_cast<std::int16_t>(pixels.left),
                    static_cast<std::int16_t>(pixels.bottom),
                    static_cast<std::int16_t>(pixels.right)};
  return mapping.PreviewToScan(r);
}

PointD SourcePointAt(POINT inControl) {
  const RectD r = SourceRectOf(RECT{inControl.x, inControl.y, inControl.x, inControl.y});
  return {r.x, r.y};
}

PointD CentreOf(const RectD& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

void AfterViewChange(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  g->previewScale = CurrentPreviewScale(window);
  RebuildZoomMenu();
}

// An inverted outline that is drawn and taken away again by drawing it a second time.
class RubberRectangle {
 public:
  explicit RubberRectangle(HWND control) : dc_(control, nullptr) {}
  ~RubberRectangle() { Hide(); }
  RubberRectangle(const RubberRectangle&) = delete;
  RubberRectangle& operator=(const RubberRectangle&) = delete;

  // Redraws only when the rectangle changed.
  void Show(const RECT& r) {
    if (shown_ && EqualRect(&r, &rect_)) {
      return;
    }
    Hide();
    rect_ = r;
    Draw();
    shown_ = true;
  }
  void Hide() {
    if (shown_) {
      Draw();
      shown_ = false;
    }
  }

 private:
  void Draw() {
    if (!dc_) {
      return;
    }
    const int oldMode = SetROP2(dc_.Get(), R2_NOT);
    const HGDIOBJ oldBrush = SelectObject(dc_.Get(), GetStockObject(NULL_BRUSH));
    Rectangle(dc_.Get(), rect_.left, rect_.top, rect_.right, rect_.bottom);
    SelectObject(dc_.Get(), oldBrush);
    SetROP2(dc_.Get(), oldMode);
  }

  WindowDc dc_;
  RECT rect_{};
  bool shown_ = false;
};

RECT Normalised(POINT a, POINT b, const RECT& client) {
  RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  IntersectRect(&r, &r, &client);
  return r;
}

enum class MouseWait { Release, Press };

// Follows the mouse over the captured control, reading its messages in order (so a quick
// drag is seen as it was made), until the left button is released or pressed as asked:
// true then, false when Escape or a lost capture gave up. `moved` gets every position in
// the control's pixels, the last one included. Other messages wait in the queue.
template <class Moved>
bool FollowMouse(HWND control, MouseWait until, Moved moved) {
  SetCapture(control);
  const UINT ends = until == MouseWait::Release ? WM_LBUTTONUP : WM_LBUTTONDOWN;
  bool done = false;
  bool cancelled = false;
  while (!done && !cancelled) {
    MSG msg{};
    if (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
      cancelled = msg.wParam == VK_ESCAPE;
      continue;
    }
    if (!PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      if (GetCapture() != control) {
        cancelled = true;
      } else {
        // Only input wakes the wait: the other messages stay queued for afterwards.
        (void)MsgWaitForMultipleObjects(0, nullptr, FALSE, kInputWaitMs, QS_MOUSE | QS_KEY);
      }
      continue;
    }
    POINT at{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    if (msg.hwnd != control) {
      MapWindowPoints(msg.hwnd, control, &at, 1);
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == ends) {
      moved(at);
    }
    done = msg.message == ends;
  }
  if (GetCapture() == control) {
    ReleaseCapture();
  }
  return done;
}

// The part of the picture on the screen that the new view shows, kept there while the
// prescan reads the new one.
PackedDib KeptPictureFor(const PreviewImageStore& store, const RectD& area) {
  const RectD shown = ShownSourceArea();
  if (!store.displayImage || shown.width <= 0.0 || shown.height <= 0.0) {
    return {};
  }
  const DibRect part{
      static_cast<std::int32_t>((area.x - shown.x) / shown.width * store.width),
      static_cast<std::int32_t>((area.y - shown.y) / shown.height * store.height),
      static_cast<std::int32_t>((area.x + area.width - shown.x) / shown.width * store.width),
      static_cast<std::int32_t>((area.y + area.height - shown.y) / shown.height * store.height)};
  // Only a view inside the old one has its picture on the screen already.
  if (part.left < 0 || part.top < 0 || part.right > store.width || part.bottom > store.height ||
      part.right <= part.left || part.bottom <= part.top) {
    return {};
  }
  PackedDib kept = CreateDib(part.bottom - part.top, part.right - part.left, kDibBits, true);
  if (!kept || !StretchDibIntoDib(store.displayImage, part, kept, DibBounds(kept))) {
    return {};
  }
  return kept;
}

// The new view shown for a moment as the current frame's outline over the old one, so that
// the eye follows where the zoom goes.
void FlashZoomBox(HWND window, const RectD& area) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  HWND preview = PreviewOf(window);
  if (g->frames.Empty() || preview == nullptr) {
    return;
  }
  FrameSettings& frame = MainCurrentFrame();
  const FrameSettings kept = frame;
  frame.areaLeft = area.x;
  frame.areaTop = area.y;
  frame.areaWidth = area.width;
  frame.areaHeight = area.height;
  const double rect[4] = {area.x, area.y, area.width, area.height};
  std::copy(std::begin(rect), std::end(rect), std::begin(frame.unrotatedRect));
  frame.rotationAngle = 0.0F;
  InvalidateRect(preview, nullptr, FALSE);
  UpdateWindow(preview);
  // A wait that takes no messages but lets the system put the painting on the screen.
  (void)MsgWaitForMultipleObjectsEx(0, nullptr, kZoomFlashMs, 0, 0);
  frame = kept;
  InvalidateRect(preview, nullptr, FALSE);
}

// The window takes the shape of a view before the view is read at the preview's new size;
// the size change itself reads nothing.
void FitWindowToView(HWND window, const RectD& view) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  PreviewEnvironment& env = g->preview.env;
  const bool wasZoomed = env.zoomed;
  const RectD shown = env.zoomBox.box;
  env.zoomed = true;
  env.zoomBox.box = view;
  g->fittingToZoom = true;
  FitMainWindowToImage(window, true);
  g->fittingToZoom = false;
  env.zoomed = wasZoomed;
  env.zoomBox.box = shown;
}

}  // namespace

double NextZoomInStep() {
  const MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return 0.0;
  return vq::NextZoomInStep(ZoomPercentOfScale(g->previewScale), g->largestZoomPercent);
}

double NextZoomOutStep() {
  const MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return 0.0;
  return vq::NextZoomOutStep(ZoomPercentOfScale(g->previewScale), g->smallestZoomPercent);
}

void ZoomToSourceRect(HWND window, const RectD& rect, bool animate) {
  const SourceImageState& source = CurrentSourceImage();
  PreviewContext* const preview = RunningPreview();
  if (!source.HasSource() || preview == nullptr || PreviewClient(window).right <= 0 ||
      PreviewClient(window).bottom <= 0) {
    MessageBeep(MB_OK);
    return;
  }
  // The part of the source asked for, moved inside it; the window takes its shape.
  const RectD asked = FitRectToShape(rect, 0.0, source.ScanExtent());
  if (asked.width <= 0.0 || asked.height <= 0.0) {
    MessageBeep(MB_OK);
    return;
  }
  if (animate) {
    FlashZoomBox(window, asked);
  }
  PluginStateBlock& state = PluginState();
  const OriginalSituation situation = CurrentOriginalSituation();
  // The window sizes kept for the zoomed state belong to the view they were made for.
  DeleteZoomedMainWindowSizes(state.preferencesStore, situation);
  DeleteCurrentZoomFile(*preview);
  const PackedDib kept = KeptPictureFor(preview->store, asked);
  FitWindowToView(window, asked);
  const RECT client = PreviewClient(window);
  // What the fitted preview shows: the box, widened only where the window could not take
  // its shape (its least size, the screen).
  const RectD area =
      FitRectToShape(asked, static_cast<double>(client.bottom) / std::max<LONG>(1, client.right),
                     source.ScanExtent());
  const double stored[4] = {area.x, area.y, area.width, area.height};
  (void)SaveZoomInfo(state.preferencesStore, situation.quarterTurn, stored, client.right,
                     client.bottom);
  preview->env.keptPicture = kept ? &kept : nullptr;
  const bool shown = ShowSourceArea(window, area);
  preview->env.keptPicture = nullptr;
  if (!shown) {
    FitWindowToView(window, ShownSourceArea());  // back to the view that stays
  }
  AfterViewChange(window);
  RefreshScanWindow();
  if (PreviewZoomed()) {
    ShowNavigatorPanel(PictureSettingsWindow());
    RefreshNavigatorPanel();
  }
}

void LeaveZoom(HWND window) {
  if (!PreviewZoomed()) {
    return;
  }
  // The whole picture comes back at the old size, and then the window takes its shape.
  (void)ShowWholeSource(window);
  FitMainWindowToZoom(window);
  CloseNavigatorPanel();
  ResetZoomMenuCache();
  AfterViewChange(window);
  RefreshScanWindow();
}

void ZoomInAtPoint(HWND window, POINT controlPoint) {
  const double step = NextZoomInStep();
  if (!CurrentSourceImage().HasSource() || step == 0.0) {
    MessageBeep(MB_OK);
    return;
  }
  ZoomToSourceRect(window, ViewAt(window, step, SourcePointAt(controlPoint)));
}

void ZoomToPercent(HWND window, int percent) {
  if (!CurrentSourceImage().HasSource() || percent <= 0) {
    MessageBeep(MB_OK);
    return;
  }
  ZoomToSourceRect(window, ViewAt(window, percent / 100.0, CentreOf(ShownSourceArea())));
}

void ZoomOutToScale(HWND window, double scale) {
  const double s = scale == 0.0 ? NextZoomOutStep() : scale;
  if (s == 0.0 || !CurrentSourceImage().HasSource()) {
    LeaveZoom(window);
    return;
  }
  const RectD view = ViewAt(window, s, CentreOf(ShownSourceArea()));
  const PointD extent = CurrentSourceImage().ScanExtent();
  if (view.width >= extent.x || view.height >= extent.y) {
    LeaveZoom(window);  // the whole source is smaller than that view
    return;
  }
  ZoomToSourceRect(window, view);
}

void ClickOrDragZoom(HWND window) {
  // Where the button went down: the press message's position, not the cursor's by now.
  const DWORD at = GetMessagePos();
  POINT press{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  ScreenToClient(PreviewOf(window), &press);
  const RECT client = PreviewClient(window);
  bool dragging = false;
  RECT r{};
  {
    RubberRectangle band(PreviewOf(window));
    (void)FollowMouse(PreviewOf(window), MouseWait::Release, [&](POINT now) {
      dragging = dragging || std::abs(now.x - press.x) >= kDragThreshold ||
                 std::abs(now.y - press.y) >= kDragThreshold;
      if (dragging) {
        r = Normalised(press, now, client);
        band.Show(r);
      }
    });
  }
  if (!dragging || r.right - r.left < kSmallestZoomRect || r.bottom - r.top < kSmallestZoomRect) {
    ZoomInAtPoint(window, press);
    return;
  }
  ZoomToSourceRect(window, SourceRectOf(r), true);
}

void ZoomToPercentAtCursor(HWND window, int percent) {
  MainWindowSession* const g = RunningMainWindow();
  const RECT client = PreviewClient(window);
  const double scale = g != nullptr ? g->previewScale : 0.0;
  if (!CurrentSourceImage().HasSource() || percent <= 0 || client.right <= 0 || scale <= 0.0) {
    MessageBeep(MB_OK);
    return;
  }
  // What the percent shows, in pixels of the view as it is now.
  const double shrink = scale * 100.0 / percent;
  const LONG width =
      std::max<LONG>(1, std::min<LONG>(client.right, static_cast<LONG>(client.right * shrink)));
  const LONG height =
      std::max<LONG>(1, std::min<LONG>(client.bottom, static_cast<LONG>(client.bottom * shrink)));
  const auto centredOn = [&](POINT p) {
    const LONG left = std::clamp<LONG>(p.x - width / 2, 0, client.right - width);
    const LONG top = std::clamp<LONG>(p.y - height / 2, 0, client.bottom - height);
    return RECT{left, top, left + width, top + height};
  };
  RECT r = centredOn(CursorInPreview(window));
  bool placed = false;
  {
    RubberRectangle band(PreviewOf(window));
    band.Show(r);
    placed = FollowMouse(PreviewOf(window), MouseWait::Press, [&](POINT now) {
      r = centredOn(now);
      band.Show(r);
    });
  }
  if (placed) {
    // The press placed the rectangle; its release belongs to it too.
    (void)FollowMouse(PreviewOf(window), MouseWait::Release, [](POINT) {});
    g->pendingAction = PendingAction::ZoomIn;
    ZoomToSourceRect(window, SourceRectOf(r));
  }
}

}  // namespace vq

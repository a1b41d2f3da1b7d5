#include "host/main_window_layout.h"

#include <algorithm>

#include <commctrl.h>

#include "core/win32_callbacks.h"

#include "host/frame_contexts.h"
#include "host/main_window_frames.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_view.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_geometry.h"
#include "pipeline/frame_list.h"
#include "pipeline/frame_recompute.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_coordinates.h"
#include "pipeline/preview_store.h"
#include "raw/navigator_panel.h"
#include "raw/picture_settings_window.h"
#include "host/tool_palette.h"
#include "ui/visual_styles.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr int kFrameInset = 4;  // the frame item around the preview
constexpr int kHelpLineLeftGap = 1;
constexpr int kHelpLineRightGap = 9;
constexpr int kDefaultExtraWidth = 16;
constexpr int kDefaultExtraHeight = 24;
constexpr int kMinimumPreviewWidth = 64;
constexpr int kMinimumPreviewHeight = 10;
constexpr int kInvalidateAboveLeft = 2;  // the frame item's edge left of and above the preview

RECT ItemRect(HWND window, int id) {
  RECT r{};
  if (HWND item = GetDlgItem(window, id)) {
    GetWindowRect(item, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  }
  return r;
}

void MoveItem(HWND window, int id, const RECT& r) {
  if (HWND item = GetDlgItem(window, id)) {
    MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  }
}

bool PreviewSwapsAxes() {
  const PreviewContext* const preview = RunningPreview();
  return preview != nullptr && preview->env.orientation.Switches().exchange;
}

// Height per width of what the preview shows, as it shows it: the zoom box or the whole
// source; a 3 by 4 landscape until an image gives its own. A zoomed window resized by its
// fitting or by a drag takes the shape of the zoom that was stored for it.
double ShownRatio(int edge) {
  RectD shown = ShownSourceArea();
  double stored[4] = {};
  if (PreviewZoomed() && edge != 0 &&
      LoadZoomInfo(PluginState().preferencesStore, PreviewSwapsAxes(), stored, nullptr, nullptr) &&
      stored[2] > 0.0 && stored[3] > 0.0) {
    shown = RectD{stored[0], stored[1], stored[2], stored[3]};
  }
  if (shown.width > 0.0 && shown.height > 0.0) {
    return PreviewSwapsAxes() ? shown.width / shown.height : shown.height / shown.width;
  }
  return 3.0 / 4.0;
}

RECT MonitorWorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

// The least preview: a width that still shows a picture, and the height of the palette
// beside it.
SIZE LeastPreviewSize(HWND window) {
  return SIZE{kMinimumPreviewWidth,
              std::max<LONG>(kMinimumPreviewHeight,
                             CurrentPaletteBottom() - ItemRect(window, IDC_MAIN_PREVIEW).top)};
}

// A window rectangle moved into the work area, and cut to it where it is larger.
RECT KeptInside(const RECT& r, const RECT& work) {
  const LONG width = std::min(r.right - r.left, work.right - work.left);
  const LONG height = std::min(r.bottom - r.top, work.bottom - work.top);
  const LONG left = std::clamp(r.left, work.left, work.right - width);
  const LONG top = std::clamp(r.top, work.top, work.bottom - height);
  return RECT{left, top, left + width, top + height};
}

// After a size change the frames, the settings that new frames are made from and the fixed
// measuring points are brought into line with the source as it is now.
void KeepFramesInsideSource() {
  const SourceImageState& source = CurrentSourceImage();
  if (!source.HasSource()) {
    return;
  }
  const PointD extent = source.ScanExtent();
  PluginStateBlock& state = PluginState();
  for (FrameSettings* scan : {&state.settings.defaultSettings, &state.settings.prescanSettings}) {
    FrameArea area{scan->areaLeft, scan->areaTop, scan->areaWidth, scan->areaHeight};
    if (ClampAreaToSource(&area, extent.x, extent.y)) {
      scan->areaLeft = area.x;
      scan->areaTop = area.y;
      scan->areaWidth = area.width;
      scan->areaHeight = area.height;
    }
  }
  if (MainWindowSession* g = RunningMainWindow())
    ValidateFrameList(&g->frames, CurrentFrameValidationContext());
  FramePreview* const preview = CurrentFramePreview();
  if (preview != nullptr && preview->view != nullptr && preview->view->markers.active &&
      preview->previewItem != nullptr) {
    MapMarkersToPreview(CurrentPreviewSpace(*preview), &preview->view->markers, -1);
  }
}

// The preview and its frame item with the margins around them, to be painted anew.
void InvalidatePreviewArea(HWND window) {
  const MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  RECT area = ItemRect(window, IDC_MAIN_PREVIEW);
  const RECT frame = ItemRect(window, IDC_MAIN_PREVIEW_FRAME);
  UnionRect(&area, &area, &frame);
  area.left -= kInvalidateAboveLeft;
  area.top -= kInvalidateAboveLeft;
  area.right += g->extraWidth;
  area.bottom += g->extraHeight;
  InvalidateRect(window, &area, TRUE);
}

// The preview corrected anew for one frame and its neighbours, painted at once.
void RecomputeShownFrames(const FrameSettings& frame) {
  RecomputeFlags flags;
  flags.neighbours = NeighbourFrames::All;
  if (FramePreview* const preview = CurrentFramePreview()) {
    (void)RecomputePreview(*preview, frame, flags);
  }
}

constexpr UINT_PTR kPreviewFrameSubclass = 1;

// The frame item around the preview is a hole in the window: the window does not paint under
// its children, and an etched frame paints only its edge. Its whole face is painted here, so
// the gap between the edge and the preview never shows what the screen held before.
LRESULT PreviewFrameMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                            DWORD_PTR);
constexpr SUBCLASSPROC kPreviewFrameProc =
    &Guarded<"PreviewFrameProc", PreviewFrameMessage, LRESULT{0}>::Proc;

LRESULT PreviewFrameMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                            DWORD_PTR) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(item, &paint);
      RECT r{};
      GetClientRect(item, &r);
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      EndPaint(item, &paint);
      return 0;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(item, kPreviewFrameProc, id);
      break;
    default:
      break;
  }
  return DefSubclassProc(item, message, wParam, lParam);
}

}  // namespace

void PaintPreviewFrameWhole(HWND window) {
  if (HWND frame = GetDlgItem(window, IDC_MAIN_PREVIEW_FRAME)) {
    SetWindowSubclass(frame, kPreviewFrameProc, kPreviewFrameSubclass, 0);
    InvalidateRect(frame, nullptr, FALSE);
  }
}

void LayoutMainWindow(HWND window) {
  if (IsIconic(window)) {
    return;
  }
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  RECT client{};
  GetClientRect(window, &client);
  // The margins are measured from the window's outer edges, whatever its frame is.
  RECT outer{};
  GetWindowRect(window, &outer);
  POINT corner{outer.right - g->extraWidth, outer.bottom - g->extraHeight};
  ScreenToClient(window, &corner);
  RECT p = ItemRect(window, IDC_MAIN_PREVIEW);
  p.right = corner.x;
  p.bottom = corner.y;
  p.right = std::max(p.right, p.left + 1);
  p.bottom = std::max(p.bottom, p.top + 1);
  MoveItem(window, IDC_MAIN_PREVIEW, p);
  // A smaller control exposes nothing new, yet its picture is scaled to the new size.
  InvalidateRect(GetDlgItem(window, IDC_MAIN_PREVIEW), nullptr, FALSE);
  RECT frame = p;
  InflateRect(&frame, kFrameInset, kFrameInset);
  MoveItem(window, IDC_MAIN_PREVIEW_FRAME, frame);

  const RECT oldLine = ItemRect(window, IDC_MAIN_HELP_LINE);
  const int lineHeight = oldLine.bottom - oldLine.top;
  const RECT zoom{client.left, client.bottom - lineHeight - 2, frame.left + kHelpLineLeftGap + 5,
                  client.bottom - (VisualStylesActive() ? 0 : 1)};
  MoveItem(window, IDC_MAIN_ZOOM, zoom);
  const RECT line{zoom.right, frame.bottom, frame.right - kHelpLineRightGap,
                  frame.bottom + lineHeight};
  MoveItem(window, IDC_MAIN_HELP_LINE, line);

  const int gw = GetSystemMetrics(SM_CXVSCROLL);
  const int gh = GetSystemMetrics(SM_CYHSCROLL);
  MoveItem(window, IDC_MAIN_SIZE_GRIP,
           RECT{client.right - gw, client.bottom - gh, client.right, client.bottom});
  InvalidateRect(window, nullptr, TRUE);
  KeepFramesInsideSource();
}

void ConstrainMainWindowRect(HWND window, int edge, RECT* r) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  RECT windowRect{};
  GetWindowRect(window, &windowRect);
  RECT p = ItemRect(window, IDC_MAIN_PREVIEW);
  // The preview in screen coordinates, and its smallest extent.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&p), 2);
  const RECT work = MonitorWorkAreaOf(window);
  // The palette's height is the least the preview may have, but never more than the screen
  // holds from where the preview starts.
  const SIZE least = LeastPreviewSize(window);
  const int minWidth =
      std::max<int>(1, std::min<int>(least.cx, work.right - p.left - kDefaultExtraWidth));
  const int minHeight =
      std::max<int>(1, std::min<int>(least.cy, work.bottom - p.top - kDefaultExtraHeight));
  const int mr = p.left + minWidth;
  const int mb = p.top + minHeight;
  const double c = ShownRatio(edge);
  int right = 0;
  int bottom = 0;
  const auto fromWidth = [&](int rightEdge) {
    right = std::max(rightEdge, mr);
    bottom = p.top + static_cast<int>((right - p.left) * c);
  };
  const auto fromHeight = [&](int bottomEdge) {
    bottom = std::max(bottomEdge, mb);
    right = p.left + static_cast<int>((bottom - p.top) / c);
  };
  switch (edge) {
    case WMSZ_RIGHT:
      fromWidth(r->right - kDefaultExtraWidth);
      break;
    case WMSZ_BOTTOM:
      fromHeight(r->bottom - kDefaultExtraHeight);
      break;
    case WMSZ_BOTTOMRIGHT:
    case 0:
    case -1:
      if (c > 1.0 && r->bottom - kDefaultExtraHeight > mb) {
        fromHeight(r->bottom - kDefaultExtraHeight);
      } else {
        fromWidth(r->right - kDefaultExtraWidth);
      }
      break;
    default:
      *r = windowRect;  // the left and top edges stay where they are
      return;
  }
  if (bottom + kDefaultExtraHeight > work.bottom) {
    bottom = work.bottom - kDefaultExtraHeight;
    right = p.left + static_cast<int>((bottom - p.top) / c);
  }
  if (right + kDefaultExtraWidth > work.right) {
    right = work.right - kDefaultExtraWidth;
    bottom = p.top + static_cast<int>((right - p.left) * c);
  }
  // A preview below the palette's minimum keeps its ratio; the window keeps its minimum.
  g->extraWidth = right < mr ? mr - right + kDefaultExtraWidth : kDefaultExtraWidth;
  g->extraHeight = bottom < mb ? mb - bottom + kDefaultExtraHeight : kDefaultExtraHeight;
  r->right = right + g->extraWidth;
  r->bottom = bottom + g->extraHeight;
}

void FitMainWindowToImage(HWND window, bool resize, bool ignoreStored) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  PluginStateBlock& state = PluginState();
  const RECT work = MonitorWorkAreaOf(window);
  RECT current{};
  GetWindowRect(window, &current);
  RECT preview{};
  GetWindowRect(GetDlgItem(window, IDC_MAIN_PREVIEW), &preview);
  // The fit grows the preview from where the window stands. One that stands so near the
  // screen's edge that not even the least preview fits is moved back far enough; a fit to a
  // new picture first brings the whole window onto the screen, so the picture has room.
  const SIZE least = LeastPreviewSize(window);
  LONG dx = std::min<LONG>(0, work.right - (preview.left + least.cx + kDefaultExtraWidth));
  LONG dy = std::min<LONG>(0, work.bottom - (preview.top + least.cy + kDefaultExtraHeight));
  if (resize) {
    const RECT onScreen = KeptInside(current, work);
    dx = std::min(dx, onScreen.left - current.left);
    dy = std::min(dy, onScreen.top - current.top);
  }
  dx = std::max(dx, work.left - current.left);
  dy = std::max(dy, work.top - current.top);
  if (dx != 0 || dy != 0) {
    SetWindowPos(window, nullptr, current.left + dx, current.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    OffsetRect(&current, dx, dy);
    OffsetRect(&preview, dx, dy);
  }
  const bool zoomed = PreviewZoomed();
  const OriginalSituation situation = CurrentOriginalSituation();
  if (ignoreStored && zoomed) {
    DeleteZoomedMainWindowSizes(state.preferencesStore, situation);
  }
  // The size the user left for this kind of picture (or for this zoom) comes back when the
  // picture still has that shape and the size fits the screen.
  MainWindowSize stored;
  const RectD shown = ShownSourceArea();
  const bool known =
      !ignoreStored && LoadMainWindowSize(state.preferencesStore, window, situation,
                                          SourceArea{shown.width, shown.height}, zoomed, &stored);
  RECT r{};
  if (known && preview.left + stored.width + stored.rightMargin <= work.right &&
      preview.top + stored.height + stored.bottomMargin <= work.bottom) {
    g->extraWidth = stored.rightMargin;
    g->extraHeight = stored.bottomMargin;
    r = RECT{current.left, current.top, preview.left + stored.width + stored.rightMargin,
             preview.top + stored.height + stored.bottomMargin};
  } else if (resize && zoomed) {
    // A new zoom keeps the preview as large as it is along its leading side and gives it
    // the zoom box's shape.
    r = current;
    ConstrainMainWindowRect(window, -1, &r);
  } else {
    // Fitting anew grows the preview as far as the work area allows; otherwise the window's
    // own size is kept as near as the picture's shape allows.
    r = resize ? work : current;
    ConstrainMainWindowRect(window, 0, &r);
  }
  r.left = current.left;
  r.top = current.top;
  // A window that still reaches past the screen (its least size, a stored size from a
  // larger screen) is moved back onto it.
  r = KeptInside(r, work);
  SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutMainWindow(window);
}

void FitMainWindowToZoom(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  if (window == nullptr || g->fittingToZoom || g->frames.Empty()) {
    return;
  }
  FrameSettings& frame = MainCurrentFrame();
  const FrameSettings remembered = frame;
  const RECT before = ItemRect(window, IDC_MAIN_PREVIEW);
  g->heldFrameArea.Hold(frame);
  g->fittingToZoom = true;
  InvalidatePreviewArea(window);
  const bool zoomed = PreviewZoomed();
  if (zoomed) {
    // While the window takes the zoom box's shape the box stands for the frame; tools that
    // read the frame's area meanwhile get it from the held copy.
    const RectD box = ShownSourceArea();
    frame.areaLeft = box.x;
    frame.areaTop = box.y;
    frame.areaWidth = box.width;
    frame.areaHeight = box.height;
  }
  FitMainWindowToImage(window, true);
  if (zoomed) {
    RecomputeShownFrames(frame);
    frame.areaLeft = remembered.areaLeft;
    frame.areaTop = remembered.areaTop;
    frame.areaWidth = remembered.areaWidth;
    frame.areaHeight = remembered.areaHeight;
    RecomputeShownFrames(frame);
  }
  RefreshNavigatorPanel();
  g->heldFrameArea.Release();
  g->fittingToZoom = false;
  // A preview of another size is read again at it, as after a drag of the border.
  const RECT after = ItemRect(window, IDC_MAIN_PREVIEW);
  if (after.right - after.left != before.right - before.left ||
      after.bottom - after.top != before.bottom - before.top) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_MAIN_RESIZE_ENDED, 0), 0);
  }
}

// The built-in places put the scan-control and picture-settings windows left of the main
// window; when one is wider than the room there, the main window moves right of it, so that
// the palette and the picture stay in view, and is fitted to the room that is left.
void KeepPaletteUncovered(HWND window) {
  RECT m{};
  if (!GetWindowRect(window, &m)) {
    return;
  }
  LONG left = m.left;
  for (HWND beside : {ScanWindowHandle(), PictureSettingsWindow()}) {
    RECT s{};
    if (beside == nullptr || !IsWindowVisible(beside) || !GetWindowRect(beside, &s)) {
      continue;
    }
    const bool sideBySide = s.top < m.bottom && m.top < s.bottom;
    if (sideBySide && s.left < m.left && s.right > left) {
      left = s.right;
    }
  }
  if (left != m.left) {
    SetWindowPos(window, nullptr, left, m.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FitMainWindowToImage(window, false);
  }
}

void SaveWindowPlaces() {
  if (const DialogPositionTable* positions = DialogPositions()) {
    (void)SaveDialogPositions(*positions, PluginState().preferencesStore);
  }
}

void FollowFrameOrientation(HWND window) {
  const PreviewContext* const preview = RunningPreview();
  const bool exchanged = preview != nullptr && preview->env.orientation.SwapsAxes();
  PreviewTakesFrameOrientation(MainCurrentFrame());
  if (preview != nullptr && preview->env.orientation.SwapsAxes() != exchanged) {
    // The window takes the turned picture's shape (the size kept for it, else as large as
    // the screen allows); the preview follows from its cache.
    FitMainWindowToImage(window, true);
  }
  (void)FitPreviewToControl(window);
  // The Frame page lists the sizes in the order the preview shows them; the dust-removal
  // work files were made for the other orientation.
  RefreshScanWindow();
  if (preview != nullptr) DeleteDustCacheFiles(*preview);
}

}  // namespace vq

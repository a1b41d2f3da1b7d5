#include "host/main_window_layout.h"

#include <algorithm>

#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_store.h"
#include "raw/picture_settings_window.h"
#include "host/tool_palette.h"
#include "ui/visual_styles.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr int kFrameInset = 4;      // the frame item around the preview
constexpr int kHelpLineLeftGap = 1;
constexpr int kHelpLineRightGap = 9;
constexpr int kDefaultExtraWidth = 16;
constexpr int kDefaultExtraHeight = 24;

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

bool PreviewSwapsAxes() { return PreviewEnv().orientation.Switches().exchange; }

// Height per width of what the preview shows, as it shows it: the zoom box or the whole
// source; a 3 by 4 landscape until an image gives its own.
double ShownRatio() {
  const RectD shown = ShownSourceArea();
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

}  // namespace

OriginalSituation CurrentOriginalSituation() {
  const PluginStateBlock& state = PluginState();
  const PointD extent = CurrentSourceImage().ScanExtent();
  OriginalSituation s;
  s.transparency = state.transparencyMode != 0;
  s.quarterTurn = PreviewSwapsAxes();
  s.wideSource = extent.y < extent.x;
  return s;
}

void LayoutMainWindow(HWND window) {
  if (IsIconic(window)) {
    return;
  }
  MainWindowGlobals& g = MainWindowState();
  RECT client{};
  GetClientRect(window, &client);
  // The margins are measured from the window's outer edges, whatever its frame is.
  RECT outer{};
  GetWindowRect(window, &outer);
  POINT corner{outer.right - g.extraWidth, outer.bottom - g.extraHeight};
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
  const RECT line{zoom.right, frame.bottom, frame.right - kHelpLineRightGap, frame.bottom + lineHeight};
  MoveItem(window, IDC_MAIN_HELP_LINE, line);

  const int gw = GetSystemMetrics(SM_CXVSCROLL);
  const int gh = GetSystemMetrics(SM_CYHSCROLL);
  MoveItem(window, IDC_MAIN_SIZE_GRIP, RECT{client.right - gw, client.bottom - gh, client.right, client.bottom});
  InvalidateRect(window, nullptr, TRUE);
}

void ConstrainMainWindowRect(HWND window, int edge, RECT* r) {
  MainWindowGlobals& g = MainWindowState();
  RECT windowRect{};
  GetWindowRect(window, &windowRect);
  RECT p = ItemRect(window, IDC_MAIN_PREVIEW);
  // The preview in screen coordinates, and its smallest extent.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&p), 2);
  const int minWidth = 64;
  const int minHeight = std::max<int>(10, CurrentPaletteBottom() - ItemRect(window, IDC_MAIN_PREVIEW).top);
  const int mr = p.left + minWidth;
  const int mb = p.top + minHeight;
  const double c = ShownRatio();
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
  const RECT work = MonitorWorkAreaOf(window);
  if (bottom + kDefaultExtraHeight > work.bottom) {
    bottom = work.bottom - kDefaultExtraHeight;
    right = p.left + static_cast<int>((bottom - p.top) / c);
  }
  if (right + kDefaultExtraWidth > work.right) {
    right = work.right - kDefaultExtraWidth;
    bottom = p.top + static_cast<int>((right - p.left) * c);
  }
  // A preview below the palette's minimum keeps its ratio; the window keeps its minimum.
  g.extraWidth = right < mr ? mr - right + kDefaultExtraWidth : kDefaultExtraWidth;
  g.extraHeight = bottom < mb ? mb - bottom + kDefaultExtraHeight : kDefaultExtraHeight;
  r->right = right + g.extraWidth;
  r->bottom = bottom + g.extraHeight;
}

void FitMainWindowToImage(HWND window, bool resize, bool ignoreStored) {
  MainWindowGlobals& g = MainWindowState();
  PluginStateBlock& state = PluginState();
  RECT current{};
  GetWindowRect(window, &current);
  RECT preview{};
  GetWindowRect(GetDlgItem(window, IDC_MAIN_PREVIEW), &preview);
  const RECT work = MonitorWorkAreaOf(window);
  const bool zoomed = PreviewZoomed();
  const OriginalSituation situation = CurrentOriginalSituation();
  if (ignoreStored && zoomed) {
    DeleteZoomedMainWindowSizes(state.preferencesStore, situation);
  }
  // The size the user left for this kind of picture comes back when the picture still has
  // that shape and the size fits the screen.
  MainWindowSize stored;
  const PointD extent = CurrentSourceImage().ScanExtent();
  const bool known = !ignoreStored && LoadMainWindowSize(state.preferencesStore, window, situation,
                                                         SourceArea{extent.x, extent.y}, zoomed, &stored);
  RECT r{};
  if (known && preview.left + stored.width + stored.rightMargin <= work.right &&
      preview.top + stored.height + stored.bottomMargin <= work.bottom) {
    g.extraWidth = stored.rightMargin;
    g.extraHeight = stored.bottomMargin;
    r = RECT{current.left, current.top, preview.left + stored.width + stored.rightMargin,
             preview.top + stored.height + stored.bottomMargin};
  } else {
    // Fitting anew grows the preview as far as the work area allows; otherwise the window's
    // own size is kept as near as the picture's shape allows.
    r = resize ? work : current;
    ConstrainMainWindowRect(window, 0, &r);
  }
  SetWindowPos(window, nullptr, 0, 0, r.right - current.left, r.bottom - current.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutMainWindow(window);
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

}  // namespace vq

#include "host/main_window_layout.h"

#include <algorithm>

#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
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

// The window's frame adds this much on each side and at the bottom to the client area.
int FrameBorder(HWND window) {
  RECT w{};
  RECT c{};
  GetWindowRect(window, &w);
  GetClientRect(window, &c);
  return std::max<LONG>(0, ((w.right - w.left) - (c.right - c.left)) / 2);
}

// Height per width of what the preview shows; a square until an image gives its own.
double ShownRatio() {
  const FrameSettings& f = MainCurrentFrame();
  if (f.areaWidth > 0.0 && f.areaHeight > 0.0) {
    return f.quarterTurns % 2 != 0 ? f.areaWidth / f.areaHeight : f.areaHeight / f.areaWidth;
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
  const FrameSettings& f = MainCurrentFrame();
  OriginalSituation s;
  s.transparency = state.transparencyMode != 0;
  s.quarterTurn = f.quarterTurns % 2 != 0;
  s.wideSource = f.areaWidth >= f.areaHeight;
  return s;
}

void LayoutMainWindow(HWND window) {
  if (IsIconic(window)) {
    return;
  }
  MainWindowGlobals& g = MainWindowState();
  RECT client{};
  GetClientRect(window, &client);
  const int border = FrameBorder(window);
  RECT p = ItemRect(window, IDC_MAIN_PREVIEW);
  p.right = client.right + border - g.extraWidth;
  p.bottom = client.bottom + border - g.extraHeight;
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
  const int border = FrameBorder(window);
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
  r->right = right + g.extraWidth - border + border;
  r->bottom = bottom + g.extraHeight;
}

void FitMainWindowToImage(HWND window, bool resize) {
  RECT current{};
  GetWindowRect(window, &current);
  // Fitting anew grows the preview as far as the work area allows; otherwise the window's
  // own size is kept as near as the picture's shape allows.
  RECT r = resize ? MonitorWorkAreaOf(window) : current;
  ConstrainMainWindowRect(window, 0, &r);
  SetWindowPos(window, nullptr, 0, 0, r.right - current.left, r.bottom - current.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutMainWindow(window);
}

}  // namespace vq

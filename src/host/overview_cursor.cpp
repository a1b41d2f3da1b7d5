#include "host/overview_cursor.h"

#include <optional>
#include <string>

#include "host/main_window_state.h"
#include "host/overview_hit_test.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/tool_palette.h"
#include "host/zoom_menu.h"
#include "ui/info_popup.h"

namespace vq {
namespace {

constexpr int kSizingZone = 4;  // pixels from a window corner where the platform sizes
constexpr int kDragThreshold = 10;
constexpr UINT kDragPollMs = 10;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

HWND PreviewOf(HWND window) { return window != nullptr ? GetDlgItem(window, IDC_MAIN_PREVIEW) : nullptr; }

struct OverviewGeometry {
  HitFrame current;
};

// The current frame in the preview control's pixels; none while the preview shows no image
// to place it on.
std::optional<OverviewGeometry> CurrentGeometry(HWND) { return std::nullopt; }

struct CursorChoice {
  int cursorId = 0;
  PendingAction action = PendingAction::None;
};

int CursorForBorder(FrameHandle border) {
  switch (border) {
    case FrameHandle::Top:
    case FrameHandle::Bottom:
      return IDCUR_TOP_BOTTOM;
    case FrameHandle::Left:
    case FrameHandle::Right:
      return IDCUR_LEFT_RIGHT;
    default:
      return IDCUR_CORNER;
  }
}

CursorChoice ChooseNormalCursor(HWND window, POINT inControl, bool ctrl, bool shift, bool alt) {
  MainWindowGlobals& g = MainWindowState();
  if (ctrl && shift) {
    return g.zoomed ? CursorChoice{IDCUR_ZOOM_OUT, PendingAction::ZoomOut} : CursorChoice{IDCUR_NO_ZOOM};
  }
  if (ctrl) {
    if (alt && g.zoomed) {
      return {IDCUR_FULL_VIEW, PendingAction::FullView};
    }
    return NextZoomInStep() != 0.0 ? CursorChoice{IDCUR_ZOOM_IN, PendingAction::ZoomIn} : CursorChoice{IDCUR_NO_ZOOM};
  }
  if (shift) {
    return {IDCUR_MEASURE_POINT};
  }
  const std::optional<OverviewGeometry> geometry = CurrentGeometry(window);
  if (!geometry) {
    return {};
  }
  RECT client{};
  GetClientRect(PreviewOf(window), &client);
  OverviewHitInput in;
  in.current = geometry->current;
  in.control = {client.left, client.top, client.right, client.bottom};
  in.zoomed = g.zoomed;
  const OverviewHit hit = HitTestOverview(in, PixelPoint{inControl.x, inControl.y});
  switch (hit.action) {
    case OverviewAction::RotateFrame:
      return {IDCUR_ROTATE, PendingAction::RotateFrame};
    case OverviewAction::ResizeFrame:
      return {CursorForBorder(hit.border), PendingAction::ResizeFrame};
    case OverviewAction::SelectFrame:
      g.frameUnderCursor = hit.otherFrame + 2;
      return {IDCUR_SELECT_FRAME, PendingAction::SelectFrame};
    case OverviewAction::MoveFrame:
      return {IDCUR_MOVE, PendingAction::MoveFrame};
    case OverviewAction::DrawFrame:
      return {IDCUR_NEW_FRAME, PendingAction::DrawFrame};
    case OverviewAction::None:
      break;
  }
  return {};
}

bool IsChildOfClass(HWND child, const char* className) {
  char name[32] = {};
  return child != nullptr && GetClassNameA(child, name, sizeof name) > 0 && lstrcmpiA(name, className) == 0;
}

bool InSizingZone(HWND window, POINT screen) {
  RECT r{};
  GetWindowRect(window, &r);
  const bool nearX = screen.x - r.left <= kSizingZone || r.right - screen.x <= kSizingZone;
  const bool nearY = screen.y - r.top <= kSizingZone || r.bottom - screen.y <= kSizingZone;
  return nearX && nearY;
}

}  // namespace

double NextZoomInStep() {
  const MainWindowGlobals& g = MainWindowState();
  return vq::NextZoomInStep(ZoomPercentOfScale(g.previewScale), g.largestZoomPercent);
}

double NextZoomOutStep() {
  const MainWindowGlobals& g = MainWindowState();
  return vq::NextZoomOutStep(ZoomPercentOfScale(g.previewScale), g.smallestZoomPercent);
}

bool UpdateOverviewCursor(HWND window) {
  MainWindowGlobals& g = MainWindowState();
  const HWND active = GetActiveWindow();
  if ((active != window && !IsOwnWindowActive()) || IsPopupMenuActive()) {
    return false;
  }
  POINT screen{};
  GetCursorPos(&screen);
  if (IsPointInOwnWindow(screen)) {
    return false;
  }
  g.pendingAction = PendingAction::None;
  CursorChoice choice;
  HWND preview = PreviewOf(window);
  RECT previewRect{};
  if (preview != nullptr && GetWindowRect(preview, &previewRect) && PtInRect(&previewRect, screen)) {
    POINT inControl = screen;
    ScreenToClient(preview, &inControl);
    if (g.mouseMode == MouseMode::Normal) {
      choice = ChooseNormalCursor(window, inControl, KeyDown(VK_CONTROL), KeyDown(VK_SHIFT), KeyDown(VK_MENU));
    }
  }
  g.pendingAction = choice.action;
  if (choice.cursorId != 0 && SetCursorResource(choice.cursorId)) {
    return true;
  }
  if (InSizingZone(window, screen)) {
    return false;
  }
  POINT inWindow = screen;
  ScreenToClient(window, &inWindow);
  const HWND child = ChildWindowFromPointEx(window, inWindow, CWP_SKIPINVISIBLE);
  if (IsChildOfClass(child, "Edit") || (child != nullptr && GetDlgCtrlID(child) == IDC_MAIN_SIZE_GRIP)) {
    return false;
  }
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return true;
}

void LeaveZoom(HWND window) {
  MainWindowGlobals& g = MainWindowState();
  if (!g.zoomed) {
    return;
  }
  g.zoomed = false;
  ResetZoomMenuCache();
  RebuildZoomMenu();
  InvalidateRect(PreviewOf(window), nullptr, TRUE);
}

void ZoomInAtPoint(HWND window, POINT) {
  // The zoomed view is read from the source by the preview; without an image shown there is
  // nothing to zoom into.
  if (CurrentGeometry(window)) {
    RebuildZoomMenu();
  } else {
    MessageBeep(MB_OK);
  }
}

void ZoomOutToScale(HWND window, double scale) {
  const double s = scale == 0.0 ? NextZoomOutStep() : scale;
  if (s == 0.0) {
    LeaveZoom(window);
    return;
  }
  RebuildZoomMenu();
}

namespace {

// A press that moves far enough is a drag of a zoom rectangle; otherwise a click.
void ClickOrDragZoom(HWND window) {
  POINT press{};
  GetCursorPos(&press);
  bool dragged = false;
  while (KeyDown(VK_LBUTTON) || (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
    POINT now{};
    GetCursorPos(&now);
    if (std::abs(now.x - press.x) >= kDragThreshold || std::abs(now.y - press.y) >= kDragThreshold) {
      dragged = true;
      break;
    }
    Sleep(kDragPollMs);
  }
  POINT inControl = press;
  ScreenToClient(PreviewOf(window), &inControl);
  (void)dragged;  // a dragged rectangle zooms onto the same centre until rubber bands are drawn
  ZoomInAtPoint(window, inControl);
}

}  // namespace

void HandleMainWindowClick(HWND window) {
  MainWindowGlobals& g = MainWindowState();
  if (g.busy != BusyState::Idle || g.mouseMode != MouseMode::Normal) {
    return;
  }
  switch (g.pendingAction) {
    case PendingAction::ZoomIn:
      ClickOrDragZoom(window);
      break;
    case PendingAction::ZoomOut:
      ZoomOutToScale(window, 0.0);
      break;
    case PendingAction::FullView:
      LeaveZoom(window);
      break;
    default:
      break;
  }
}

LRESULT CALLBACK PreviewControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_PAINT) {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(control, &paint);
      RECT client{};
      GetClientRect(control, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
      EndPaint(control, &paint);
      return 0;
    }
    if (message == WM_ERASEBKGND) {
      return 1;
    }
    const WNDPROC previous = MainWindowState().previewProc;
    return previous != nullptr ? CallWindowProcA(previous, control, message, wParam, lParam)
                               : DefWindowProcA(control, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

LRESULT CALLBACK FrameInfoButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    const WNDPROC previous = MainWindowState().frameInfoProc;
    return previous != nullptr ? CallWindowProcA(previous, button, message, wParam, lParam)
                               : DefWindowProcA(button, message, wParam, lParam);
  } catch (...) {
    return 0;
  }
}

}  // namespace vq

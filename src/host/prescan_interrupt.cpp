/*
 * Lets the user stop or redirect a prescan while the main window is busy with it.
 * CheckMainPrescanInterrupt handles waiting input, sets the cursor and, on a click into the
 * preview, notes the wanted zoom in the session. The zoom cannot run inside the prescan, so
 * ApplyPrescanZoomRequest carries it out afterwards. ForgetPrescanZoomRequest belongs before a new
 * prescan, or an old click could still take effect.
 */
#include "host/prescan_interrupt.h"

#include <utility>

#include "core/module_instance.h"
#include "host/main_window_state.h"
#include "host/main_window_zoom.h"
#include "host/overview_cursor.h"
#include "host/resource_ids.h"
#include "host/scan_window_options.h"
#include "host/scan_window_view.h"
#include "pipeline/prescan.h"
#include "pipeline/preview_store.h"

namespace vq {
namespace {

bool CancelRequested() {
  const MainWindowSession* const g = RunningMainWindow();
  return g != nullptr && g->busy == BusyState::PrescanCancelRequested;
}

HCURSOR CursorFor(PrescanZoomMode mode) {
  switch (mode) {
    case PrescanZoomMode::ZoomIn:
      return OverviewCursor(IDCUR_ZOOM_IN);
    case PrescanZoomMode::ZoomOut:
      return OverviewCursor(IDCUR_ZOOM_OUT);
    case PrescanZoomMode::LeaveZoom:
      return OverviewCursor(IDCUR_FULL_VIEW);
    case PrescanZoomMode::None:
      break;
  }
  return nullptr;
}

// The high bit tells that the key is down at this moment, whatever messages are still waiting.
bool ControlKeyDown() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

// One waiting mouse message of the scan-control window, so that its Cancel can be pressed
// while the main window is busy; the commands it sends find the window busy.
void ServeScanWindowMouse() {
  const HWND scan = ScanWindowHandle();
  MSG message;
  // The range ends at the middle button's double click, so wheel messages stay in the queue. At
  // most one message is taken per call.
  if (scan == nullptr ||
      !PeekMessageA(&message, scan, WM_MOUSEFIRST, WM_MBUTTONDBLCLK, PM_REMOVE)) {
    return;
  }
  const HACCEL table = ScanAccelerators();
  if (table == nullptr || TranslateAcceleratorA(scan, table, &message) == 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

bool CheckMainPrescanInterrupt() {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return false;  // only the main window's prescan asks
  PrescanInterruptState state;
  state.zoomStepAvailable = NextZoomInStep() != 0.0;
  state.cancelRequested = CancelRequested;
  // Served before the check, so that a Cancel pressed in that window can already count in this
  // round.
  ServeScanWindowMouse();
  const bool stop = CheckPrescanInterrupt(g->preview, state);
  // With Ctrl held but no zoom possible, the cursor says so; without Ctrl it is the arrow.
  HCURSOR cursor = CursorFor(state.zoomMode);
  if (cursor == nullptr) {
    cursor = ControlKeyDown() ? OverviewCursor(IDCUR_NO_ZOOM) : LoadCursorA(nullptr, IDC_ARROW);
  }
  SetCursor(cursor);
  // The position is kept in client coordinates of the preview item, as the zoom is applied only
  // after the prescan has stopped.
  if (state.previewClicked) {
    PrescanZoomRequest& request = g->prescanZoom;
    request.mode = state.zoomMode;
    GetCursorPos(&request.controlPoint);
    ScreenToClient(g->preview.env.previewItem, &request.controlPoint);
  }
  return stop;
}

void ForgetPrescanZoomRequest() {
  if (MainWindowSession* g = RunningMainWindow()) g->prescanZoom = PrescanZoomRequest{};
}

bool ApplyPrescanZoomRequest(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return false;
  // Taken out and cleared before acting, so one click zooms once and a request noted during the
  // zoom is not wiped afterwards.
  const PrescanZoomRequest request = std::exchange(g->prescanZoom, PrescanZoomRequest{});
  switch (request.mode) {
    case PrescanZoomMode::ZoomIn:
      ZoomInAtPoint(window, request.controlPoint);
      return true;
    case PrescanZoomMode::ZoomOut:
      ZoomOutToScale(window, 0.0);
      return true;
    case PrescanZoomMode::LeaveZoom:
      LeaveZoom(window);
      return true;
    case PrescanZoomMode::None:
      break;
  }
  return false;
}

}  // namespace vq

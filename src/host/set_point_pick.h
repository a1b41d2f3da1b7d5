#pragma once
// The highlight, shadow and neutral pipettes of the highlight-and-shadow tool: the mouse
// mode that the scan-control window's button switches, the cursor over the preview that
// shows which point a click sets, and the click that sets it on the current frame.
#include <windows.h>

#include <optional>

#include "host/main_window_state.h"
#include "host/scan_window_session.h"

namespace vq {

// Fills the scan-control window's calls that switch the tool and choose its pipette.
void ConnectSetPointPipettes(HWND mainWindow, ScanWindowSession& session);

// While the tool is on: the pipette a click sets (from the button zone the cursor last
// chose) and its cursor.
struct SetPointPick {
  PendingAction action = PendingAction::None;
  int cursorId = 0;
};
[[nodiscard]] std::optional<SetPointPick> SetPointPickUnderCursor(const MainWindowSession& g);

// The click on the preview: the colour under the cursor becomes the pending pipette's point;
// Shift gives the colour channels one common point. The tool stays on only while Alt is held.
void ApplySetPointPipette(HWND mainWindow);

}  // namespace vq

#pragma once
// The scan-control window: the floating tool window beside the main window with the tool
// buttons, the General and Frame pages and the Prescan, Scan, Cancel and Option buttons.
// It shows and edits the current frame (the head of the run's frame list); what it changes
// the run learns through the session's notifications.
#include <windows.h>

#include "host/scan_window_session.h"
#include "host/scan_window_view.h"

namespace vq {

// Creates the window modeless, owned by `owner` (the main window), and shows it; false when
// it could not be created. The window reads `session` itself, not a copy: the session must
// outlive the window, and what the caller changes in it the window sees.
[[nodiscard]] bool RunScanWindow(HWND owner, const ScanWindowSession& session);
// Destroys the window; true.
bool CloseScanWindow();

// A typed value that waits for its correction is shown now; true when none waited.
[[nodiscard]] bool FlushPendingCorrection();

// An open list that is refilled or reselected closes under the mouse: true while one of the
// window's lists is open, and the refresh asked for then runs when it closes.
[[nodiscard]] bool RefreshWaitsForOpenList();
// One of the pages' lists closed: a refresh that waited for it runs now.
void RefreshAfterListClosed();

// While raised, change notifications of the Frame page's fields are the window's own.
void SuppressControlNotifications(bool release);
[[nodiscard]] bool ControlNotificationsAllowed();

}  // namespace vq

#pragma once
// The mouse over the main window's preview: the cursor that shows what a click will do,
// the click itself, the preview control's painting and the two halves of
// the frame-information button.
#include <windows.h>

#include "host/frame_sorting.h"

namespace vq {

// The main window's WM_SETCURSOR: true when a cursor was set.
[[nodiscard]] bool UpdateOverviewCursor(HWND window);
void HandleMainWindowClick(HWND window);

// The module's cursor of the id, loaded once per main window; FreeOverviewCursors at its end.
[[nodiscard]] HCURSOR OverviewCursor(int cursorId);
void FreeOverviewCursors();

// Puts the frames into the order of the sort menu; the first one becomes current.
void SortFrames(HWND window, FrameSortOrder order);

LRESULT PreviewControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT FrameInfoButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace vq

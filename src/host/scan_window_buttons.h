#pragma once
// The scan-control window's buttons as drawn: the tool buttons' faces (greyed when their
// tool is not part of the run or cannot take the frame's data) and pushed state, the
// command buttons' labels, the Scan button's composed face, the pointer over the
// highlight-and-shadow button, and the pictures the window's items hold.
#include <windows.h>

#include "host/scan_tool_buttons.h"

namespace vq {

struct ScanControlWindow;

// Whether the tool a button opens is part of this run.
[[nodiscard]] bool ToolAvailable(const ScanControlWindow& state, ScanToolButton button);
// Shows the button's face for the current frame; `open` while its tool runs.
void UpdateScanWindowButton(const ScanControlWindow& state, ScanToolButton button, bool open);
// Draws a tool button (WM_DRAWITEM): its face, pushed or not, and the focus.
void DrawToolButton(const DRAWITEMSTRUCT& draw);
// The command buttons' labels for the frame, the options and the modifier keys held.
void UpdateScanWindowBottomButtons(ScanControlWindow& state);
// Over the highlight-and-shadow button the pointer shows which point a click will set;
// true when the pointer was set (WM_SETCURSOR).
[[nodiscard]] bool SetZoneCursor(ScanControlWindow& state, HWND under);
// The click filter of the tool buttons: a left press on one of them (the child under the
// cursor, at the screen point) sends its command at once, or is swallowed when the button's
// tool cannot take the frame's data. True when the click was taken.
[[nodiscard]] bool HitTestScanWindowButtons(const ScanControlWindow& state, HWND child,
                                            POINT screen);
// Takes every picture out of the window's items before they go (WM_DESTROY).
void ReleaseItemPictures(ScanControlWindow& state);

}  // namespace vq

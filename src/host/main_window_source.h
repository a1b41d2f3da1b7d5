#pragma once
// The main window's side of a change of the image source: after a drop or a pick from the
// source list (the open dialog behind "Open image..." among them), the window is fitted to
// the new image and shows it, and the scan-control window follows.
#include <windows.h>

namespace vq {

// Fits the window to the source that was just opened, prescans it and refreshes the windows.
void ShowOpenedSource(HWND window);

// Makes entry `position` of the source list the source in use and shows it; the first entry
// asks for a file. False when nothing changed (cancelled, the same image kept, or refused).
bool ActivateListedSource(HWND window, int position);

}  // namespace vq

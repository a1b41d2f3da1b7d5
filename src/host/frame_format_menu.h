#pragma once
// The menu of the "Find Image Frames" button: the frames of the preview replaced by frames
// found on it for the chosen format, or the current frame's settings copied to all frames.
#include <windows.h>

namespace vq {

// Shows the menu at (x, y) on the screen, or takes the second entry without showing it when
// the find-frames notice asks so, and runs the choice. The calibration-target search of
// target mode is not offered: it beeps.
void RunFrameFormatMenu(HWND window, bool targetMode, int x, int y);

}  // namespace vq

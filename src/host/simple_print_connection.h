#pragma once
// The main window's print and full-screen commands over the current frame, and what the
// printing of one frame takes of the shell.
#include <windows.h>

namespace vq {

// Fills the printing's services; called once at start.
void ConnectSimplePrint();
// Prints the current frame at 8 bits; the frame is as before afterwards.
void PrintFrameFromMain();
// Shows the current frame, rendered, on the whole screen; the file goes afterwards.
void ShowFrameFullScreen();

}  // namespace vq

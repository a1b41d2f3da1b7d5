#pragma once
// The red-eye tool of the main window: a modal dialog with the detection and darkness of the
// current frame's correction, while rectangles dragged on the preview mark the red eyes.
#include <windows.h>

namespace vq {

// Runs the dialog on the current frame; nothing while a tool dialog already runs.
void RunRedEyeDialog(HWND owner);

}  // namespace vq

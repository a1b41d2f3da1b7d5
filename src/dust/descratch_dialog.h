#pragma once
// The dust and scratch removal dialog: the current frame's parameter sets as correction
// levels, each set's methods and values, presets, and undo of each change.
#include <windows.h>

namespace vq {

// Runs the dialog on the current frame: IDOK stores the sets in the frame, IDCANCEL leaves
// them as they were, -1 when it could not run.
INT_PTR RunDescratchDialog(HWND owner);

}  // namespace vq

#pragma once
// The adaptive contrast dialog: switches the filter on for the current frame and sets its
// three values while the main preview shows the effect inside the frame.
#include <windows.h>

namespace vq {

// Runs the dialog on the current frame: IDOK keeps what it set, IDCANCEL leaves the frame as
// it was, -1 when it could not run.
INT_PTR BrimDialog(HWND owner);

}  // namespace vq

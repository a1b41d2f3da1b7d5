#pragma once
// The IT8 calibration of the main window's button: the target located on the preview, its
// corners editable with the mouse, the patches measured against the target's reference file
// and the fit exported as the input profile of the current material.
#include <windows.h>

namespace vq {

// Runs the dialog over the main window until it is closed. OK keeps the new input profile;
// Cancel leaves the colour settings and the calibration as they were.
void RunIt8Calibration(HWND mainWindow);

}  // namespace vq

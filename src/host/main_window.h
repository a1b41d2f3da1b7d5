#pragma once
// The main window with its own message loop, run by the start pass between loading and
// saving the run's state.
#include <windows.h>

namespace vq {

enum class MainWindowOutcome { Scan, Cancel };

// Runs the main window until the user chooses Scan or Cancel.
[[nodiscard]] MainWindowOutcome RunMainWindow();

// Shows the picture index of the source's carrier in the palette's spin control.
void RefreshPictureIndexSpin(HWND window);

}  // namespace vq

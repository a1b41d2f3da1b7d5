#pragma once
// What the other windows ask of the scan-control window: its handle, the page it shows,
// and its pages rewritten when the current frame or the options changed.
#include <windows.h>

#include "ui/frame_settings.h"

namespace vq {

// The window while it exists, else null; the main loop offers it messages.
[[nodiscard]] HWND ScanWindowHandle();
// Its General and Frame pages while they exist, else null.
[[nodiscard]] HWND ScanWindowGeneralPage();
[[nodiscard]] HWND ScanWindowFramePage();
// The position (from 1) of the filter in the Frame page's list; 1, its first entry, when the
// list lacks it (see FilterListPosition).
[[nodiscard]] int ScanWindowFilterPosition(FilterType filter);
// Shows the tab page (0 General, 1 Frame, 2 the docked densitometer).
void SelectScanWindowTab(int index);

// Rewrites the pages from the current frame and the options.
void RefreshScanWindow();
void RefreshFrameTab();
void RefreshGeneralTab();
void ResetScanWindowButtons();

// While the darkest or brightest point of the frame is shown, the Frame page's resolution
// field shows the device step the frame is taken at (darkest) or its effective scan
// resolution (brightest); ShowResolutionAndScreenFields shows the frame's own values again.
void ShowHeldKeyResolution(bool brightest);
void ShowResolutionAndScreenFields();

}  // namespace vq

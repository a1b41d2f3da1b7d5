#pragma once
// The main window's check between two bands of a prescan: the cursor shows the zoom that the
// held keys select, the scan-control window's mouse is served (its Cancel stops the prescan),
// and a click into the preview with a zoom selected stops the prescan and zooms afterwards.
#include <windows.h>

namespace vq {

// True when the prescan is to stop.
[[nodiscard]] bool CheckMainPrescanInterrupt();

// A new prescan starts without the zoom an earlier one was asked for.
void ForgetPrescanZoomRequest();
// After an interrupted prescan: zooms as the click into the preview asked for, if one did;
// false when no zoom was asked for.
bool ApplyPrescanZoomRequest(HWND window);

}  // namespace vq

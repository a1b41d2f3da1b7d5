#pragma once
// The zoom button under the palette and its menu of zoom steps.
#include <windows.h>

namespace vq {

// Rebuilds the menu when the zoom percent or the unzoomed view's percent changed.
void RebuildZoomMenu();
// Makes the next rebuild measure the unzoomed view again.
void ResetZoomMenuCache();
// The subclassed procedure of the zoom button: a press opens the menu.
LRESULT ZoomButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam);
void RedrawZoomButton();

}  // namespace vq

#pragma once
// The navigator page of the picture-settings window: while the preview is zoomed, a picture
// of the whole image in the window's navigator area.
#include <windows.h>

namespace vq {

// Shows the page in the navigator area of `window`, the picture-settings window; nothing
// when there is no window or the page is shown already.
void ShowNavigatorPanel(HWND window);
// Restores the area's window procedure and frees the picture and its bitmap; nothing when
// the page is not shown.
void CloseNavigatorPanel();
// Renders the whole preview into the page's bitmap when the page is shown.
void RefreshNavigatorPanel();
// The page's bitmap, or none.
[[nodiscard]] HBITMAP GetNavigatorBitmap();

}  // namespace vq

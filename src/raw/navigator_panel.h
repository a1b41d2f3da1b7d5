#pragma once
// The navigator page of the picture-settings window: while the preview is zoomed, a picture
// of the whole image in the window's navigator area. The page keeps its bitmap with its
// picture control, which lives while the page is shown.
#include <windows.h>

namespace vq {

// Shows the page in the navigator area of `window`, the picture-settings window; nothing
// when there is no window or the page is shown already.
void ShowNavigatorPanel(HWND window);
// Destroys the picture control and frees its bitmap; nothing when the page is not shown.
void CloseNavigatorPanel();
// Renders the whole preview into the page's bitmap when the page is shown.
void RefreshNavigatorPanel();
// The page's bitmap, or none.
[[nodiscard]] HBITMAP GetNavigatorBitmap();

}  // namespace vq

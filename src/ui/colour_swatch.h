#pragma once
// A colour swatch drawn colour-managed like the preview, or plainly when that path is not there.
#include <windows.h>

namespace vq {

// Fills `rect` of the item (0: the window itself) with the colour.
void PaintColorSwatch(HWND window, int itemId, const RECT& rect, COLORREF colour);

}  // namespace vq

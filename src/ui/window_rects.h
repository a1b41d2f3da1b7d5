#pragma once
// Rectangles between windows: converting between two windows' client coordinates and
// invalidating a dialog item's area.
#include <windows.h>

namespace vq {

// Converts both corners from `from`'s client coordinates to `to`'s; null means the screen.
void MapRect(HWND from, HWND to, RECT* rect);
// Invalidates the item's area (the dialog itself for item 0), inset by `inset` pixels.
void InvalidateItemRect(HWND dialog, int itemId, int inset, bool erase);

}  // namespace vq

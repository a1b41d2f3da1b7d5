#pragma once
// Rectangles between windows: converting between two windows' client coordinates and
// invalidating a dialog item's area.
#include <windows.h>

namespace vq {

// Converts both corners from `from`'s client coordinates to `to`'s; null means the screen.
void MapRect(HWND from, HWND to, RECT* rect);

}  // namespace vq

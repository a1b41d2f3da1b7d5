#pragma once
// The patch grid of an IT8 target drawn over the preview while the calibration edits it.
#include <windows.h>

#include "core/corner_quad.h"

namespace vq {

// Draws every patch outline through the corners (preview pixels) with the current pen and
// raster operation. With `markers` the light and dark ends are marked by small filled squares
// and each corner by two framed squares, clipped to `clip`.
void DrawTargetGrid(HDC dc, const CornerQuad& corners, int rows, int columns, bool markers,
                    bool cameraLayout, const RECT& clip);

}  // namespace vq

#pragma once
// The geometry in the platform's drawing terms: world transforms and corner outlines.
#include <windows.h>

#include "core/corner_quad.h"

namespace vq {

// A world transform that turns by `degrees` and then moves by (tx, ty).
[[nodiscard]] XFORM MakeRotation(float degrees, float tx, float ty);

// Draws the closed outline through the corners' preview pixels with the current pen and
// raster operation; false without a device context.
bool DrawCorners(HDC dc, const CornerQuad& quad, const PreviewMapping& mapping);

}  // namespace vq

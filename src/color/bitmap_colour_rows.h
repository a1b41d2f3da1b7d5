#pragma once
// The colour engine's row steps over a rectangle of a DIB section's own rows, as over a
// packed bitmap (color/dib_colour_rows.h). A bitmap that is no DIB section is left alone.
#include <windows.h>

#include "color/dib_colour_rows.h"

namespace vq {

void ApplyMatrixToBitmapRect(HBITMAP section, const double matrix[9], DibRect rect);
void TransformBitmapRectToInternal(HBITMAP section, DibRect rect, TransformHandle transform,
                                   bool transparency);

}  // namespace vq

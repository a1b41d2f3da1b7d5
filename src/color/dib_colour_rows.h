#pragma once
// The colour engine's row steps over a rectangle of a 24- or 32-bit bitmap (blue, green, red
// and an unused fourth byte), in place, for the tools' previews. Rectangles are clipped to
// the bitmap; other depths are left alone.
#include "color/colour_service.h"
#include "ui/dib_layout.h"

namespace vq {

// Every pixel's (red, green, blue) through the matrix (rows red, green, blue), rounded and
// cut to 0..255.
void ApplyMatrixToDibRect(const DibView& view, const double matrix[9], DibRect rect);
// Every pixel from the scanner's colours to the internal space through `transform` (the
// colour state's own of the original type when null); nothing changes while input matching
// of that type is off.
void TransformDibRectToInternal(const DibView& view, DibRect rect, TransformHandle transform,
                                bool transparency);
// Grey pixels (their blue byte is read) to the display's colours through `display`; false
// when there is no transform or it fails.
bool TransformDibRectToDisplay(const DibView& view, DibRect rect, TransformHandle display);

}  // namespace vq

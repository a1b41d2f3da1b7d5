/*
 * Looks up a view of the bitmap's own rows and hands it to the row step for packed bitmaps;
 * without a view the call returns silently.
 */
#include "color/bitmap_colour_rows.h"

#include "ui/gdi_bitmaps.h"

namespace vq {

void ApplyMatrixToBitmapRect(HBITMAP section, const double matrix[9], DibRect rect) {
  if (const auto view = ViewDibSection(section)) ApplyMatrixToDibRect(*view, matrix, rect);
}

void TransformBitmapRectToInternal(HBITMAP section, DibRect rect, TransformHandle transform,
                                   bool transparency) {
  if (const auto view = ViewDibSection(section))
    TransformDibRectToInternal(*view, rect, transform, transparency);
}

}  // namespace vq

#pragma once
// Copying the pixels inside a polygon between two bitmaps of one shape.
#include "retouch/polygon.h"
#include "ui/packed_dib.h"

namespace vq {

// Copies, for each row of the rectangle that the polygon crosses, the span narrowed to the
// rectangle; nothing when the bitmaps differ in shape.
void CopyDibPolygon(const PackedDib& source, const PackedDib& target, const DibRect& rect,
                    Polygon polygon);

}  // namespace vq

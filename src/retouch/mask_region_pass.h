#pragma once
// The red-eye correction of a frame's stored regions applied to a rectangle of a bitmap.
#include "ui/packed_dib.h"

namespace vq {

// Builds the feathered mask of the frame's red-eye regions (percentages p and q of the
// frame shape its edge) and lets it correct the rectangle's rows in place; false when the
// mask cannot be made or fails.
bool ApplyMaskRegionToDibRect(const PackedDib& dib, DibRect rect, const char* regionName,
                              int percentP, int percentQ);

}  // namespace vq

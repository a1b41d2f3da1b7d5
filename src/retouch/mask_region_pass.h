#pragma once
// The red-eye correction of a frame's stored regions applied to a rectangle of a bitmap.
#include <string_view>

#include "ui/packed_dib.h"

namespace vq {

// Corrects in place the rectangle's pixels that lie in the frame's red-eye region, with the
// frame's detection and darkness percentages; false when the correction cannot run.
bool ApplyMaskRegionToDibRect(const PackedDib& dib, DibRect rect, std::string_view regionName,
                              int detection, int darkness);

}  // namespace vq

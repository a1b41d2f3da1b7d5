#pragma once
// The camera-raw development develops into the working space: whenever the colour state
// is built anew, it is told the working space's primaries as an RGB-to-XYZ (D50) matrix.
#include "raw/raw_image.h"

namespace vq {

// The working space of the conversions (as last set) as linear RGB to XYZ relative to D50.
[[nodiscard]] RawMatrix3 WorkingSpaceToXyzD50();

// Hands that matrix to the session's development engine.
void RefreshRawWorkingSpace();

}  // namespace vq

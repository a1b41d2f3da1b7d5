#pragma once
// The Auto command's software branch: detection, defect size and intensity of the edit state
// from an uncorrected detail (8-bit blue-green-red rows) and the frame's effective resolution.
#include <cstddef>
#include <cstdint>

#include "dust/descratch_edit_state.h"
#include "dust/detail_pixels.h"

namespace vq {

// False, and the state as it was, when the detail is too small to measure.
bool EstimateDescratchEdit(const DetailPixels& detail, float scalePercent,
                           std::int16_t inputResolution, DescratchEditState* state);

}  // namespace vq

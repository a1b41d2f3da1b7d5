#pragma once
// The Auto command's software branch: detection, defect size and intensity of the edit state
// from an uncorrected detail (8-bit blue-green-red rows) and the frame's effective resolution.
#include <cstddef>
#include <cstdint>

#include "dust/descratch_edit_state.h"

namespace vq {

struct AutoDetail {
  const std::uint8_t* bgr = nullptr;  // the first row's first pixel, blue first
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
};

// False, and the state as it was, when the detail is too small to measure.
bool EstimateDescratchEdit(const AutoDetail& detail, float scalePercent,
                           std::int16_t inputResolution, DescratchEditState* state);

}  // namespace vq

#pragma once
// How the frames of the current image are made, reset and brought into line with it: its
// extent, resolution, kind and device, the live options, the preview's orientation and the
// film maker, and the stores a reset reads.
#include "pipeline/frame_init.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/frame_list.h"

namespace vq {

[[nodiscard]] FrameInitContext CurrentFrameInitContext();
[[nodiscard]] FrameResetContext CurrentFrameResetContext();
// What stored and resized frames are checked against.
[[nodiscard]] FrameValidationContext CurrentFrameValidationContext();

}  // namespace vq

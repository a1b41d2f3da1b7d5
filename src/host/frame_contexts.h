#pragma once
// How the frames of the current image are made, reset and brought into line with it: its
// extent, resolution, kind and device, the live options, the film maker and the stores a
// reset reads.
#include "pipeline/frame_init.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/frame_list.h"

namespace vq {

[[nodiscard]] FrameInitContext CurrentFrameInitContext();
// A frame's first dust-removal set as it starts: the infrared method where the source has an
// infrared plane and the frame's mode is an infrared one.
[[nodiscard]] DescratchParamsBytes CurrentDescratchDefaults();
[[nodiscard]] FrameResetContext CurrentFrameResetContext();
// What stored and resized frames are checked against.
[[nodiscard]] FrameValidationContext CurrentFrameValidationContext();
// The camera development settings stored for the image (or last used) go into the frame.
void ApplyStoredDevelopSettings(FrameSettings* frame);

}  // namespace vq

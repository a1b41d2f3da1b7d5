#pragma once
// The dust and scratch removal pass over the whole-image scan's temporary image.
#include "ui/frame_settings.h"

namespace vq {

// Removes the frame's dust and scratches (and red eyes) in the temporary image; `infrared`
// after the infrared scan, with the mode the frame was scanned in. False on failure.
[[nodiscard]] bool RunDescratchPass(FrameSettings& frame, bool infrared, DustRemovalMode mode);

}  // namespace vq

#pragma once
// One frame rendered through the whole chain into a packed device-independent bitmap, for
// the clipboard and for drag and drop.
#include <windows.h>

#include "ui/frame_settings.h"

namespace vq {

// The bitmap in a new global memory block; false (and no block) when the frame cannot be
// rendered, 16-bit frames among them.
[[nodiscard]] bool RenderFrameAsDib(const FrameSettings* frame, HGLOBAL* dib);

}  // namespace vq

#pragma once
// One frame rendered by the output road into a file of the temporary folder, for printing
// it alone or showing it full screen. The caller deletes the file when done with it.
#include <string>

#include "ui/frame_settings.h"

namespace vq {

// Renders the frame as a TIFF file or, for printing, as 8-bit blue-green-red rows behind the
// intermediate file's header; any older file of that name goes first. The current frame,
// the options and the output location are as before whatever happens. False, with nothing
// left behind, when the frame could not be written.
[[nodiscard]] bool RenderFrameToTempFile(const FrameSettings& frame, std::string& path,
                                         bool asTiff);

}  // namespace vq

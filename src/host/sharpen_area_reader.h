#pragma once
// Reads a small area of the current source through the processing chain for the
// sharpening dialog's panes: the rows as the run makes them, before the band filters.
#include <optional>

#include "filters/sharpen_tool_host.h"

namespace vq {

// The frame's area (set up by the dialog) read whole; none when the run cannot be opened
// or a band fails.
[[nodiscard]] std::optional<SharpenAreaRows> ReadSharpenArea(const FrameSettings& frame);

}  // namespace vq

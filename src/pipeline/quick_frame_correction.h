#pragma once
// The quick pass of the preview while a tool's control is dragged: the frame's corrections
// are taken through a grid of 33 levels per channel (32 cells each way), and the frame's area
// is mapped through that grid by interpolation. Corrections that depend on where a pixel
// lies (masked layers, the region correction) wait for the full render that follows.
#include "pipeline/frame_display_correction.h"

namespace vq {

// As CorrectFrameArea, through the grid; a line-art frame is corrected in full.
[[nodiscard]] bool CorrectFrameAreaQuick(const DibView& display, const FrameSettings& frame,
                                         FrameAreaCorrection correction);

}  // namespace vq

#pragma once
// The quick pass of the preview while a tool's control is dragged: the frame's corrections
// are taken through a grid of 33 levels per channel (32 cells each way), and the frame's area
// is mapped through that grid by interpolation. Corrections that depend on where a pixel
// lies (masked layers, the region correction) wait for the full render that follows.
#include "pipeline/frame_display_correction.h"

namespace vq {

// As CorrectFrameArea, through the grid where the chain is costly; a line-art frame, and one
// whose chain is only tables and colour steps, are corrected in full (quicker than the grid).
[[nodiscard]] bool CorrectFrameAreaQuick(const DibView& display, const FrameSettings& frame,
                                         FrameAreaCorrection correction);

}  // namespace vq

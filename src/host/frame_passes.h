#pragma once
// The frame read in several passes of the current source and merged: exposures to widen
// the range, or repeated readings averaged.
#include <memory>

#include "core/status.h"
#include "pipeline/band_layout.h"
#include "pipeline/final_image_run.h"
#include "pipeline/multiscan_bands.h"
#include "ui/frame_settings.h"

namespace vq {

// The passes the frame takes on the current source; 0 when it is read once, as an image
// file always is.
[[nodiscard]] int FramePassCount(const FrameSettings& frame);

// Reads every pass of `frame` through `run` into `merged`, whose rows `format` describes:
// the passes' own, or the merged exposures through the frame's tone settings at its depth.
// Cancelled or failed, `merged` is empty and no pass file is left.
[[nodiscard]] Status ReadFramePasses(FinalImageRun& run, const FrameSettings& frame, int passCount,
                                     std::unique_ptr<MultiscanBands>* merged, BandFormat* format);

}  // namespace vq

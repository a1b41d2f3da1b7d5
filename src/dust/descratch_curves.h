#pragma once
// The tone tables of the infrared-guided dust removal: for each of red, green and blue the
// frame's gradation over 65,536 levels and its inverse, so that the stage can compare the
// delivered picture with its infrared channel on the scanner's own scale.
#include <array>
#include <memory>

#include "dust/descratch_job.h"
#include "tone/tone_context.h"
#include "ui/frame_settings.h"

namespace vq {

struct DescratchCurveTables {
  // Forward red, green, blue, then their inverses; the flag entry is 1 when 16-bit output
  // carries the gamma.
  std::array<std::unique_ptr<DescratchToneTable>, 6> tables;

  [[nodiscard]] std::array<const DescratchToneTable*, 6> Pointers() const;
};

// The tables of `frame`. A frame with linear 16-bit output keeps the neutral curve (the
// working gamma when the gamma option or 8-bit samples ask for it), except for a negative
// 8-bit source. Null when the tables cannot be had.
[[nodiscard]] std::unique_ptr<DescratchCurveTables> BuildDescratchCurveTables(
    const FrameSettings& frame, const ToneContext& context, bool negative, bool gammaForHdrOutput);

}  // namespace vq

#pragma once
// One frame's area of the 32-bit display image brought to that frame's own corrections, in
// place: gradation tables, inversion, the screen colour transform, and the grey and line-art
// forms. The preview shows every frame this way while the live preview is on.
#include <cstdint>

#include "color/colour_service.h"
#include "pipeline/frame_settings.h"
#include "pipeline/tone_context.h"
#include "ui/dib_colour_passes.h"

namespace vq {

struct FrameAreaCorrection {
  DibRect area{};                      // the frame's area in display pixels, before clipping
  ToneContext tone;                    // working gamma, negative mode
  TransformHandle colourTransform = nullptr;  // 8-bit screen transform of colour frames
  TransformHandle greyTransform = nullptr;    // 8-bit screen transform of grey frames
  GreyFromRgb8Fn grey = nullptr;       // the grey mixing of the grey-conversion mode
};

// False when nothing of the area lies on the image or a colour step failed.
[[nodiscard]] bool CorrectFrameArea(const DibView& display, const FrameSettings& frame,
                                    const FrameAreaCorrection& correction);

}  // namespace vq

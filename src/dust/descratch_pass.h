#pragma once
// The dust and scratch removal pass over the whole-image scan's temporary image: red eyes
// first when the frame names them, then every parameter set of the frame inside its mask,
// corrected in place in the file.
#include <windows.h>

#include "dust/temp_image.h"
#include "ui/frame_settings.h"

namespace vq {

// What the pass takes from outside the frame.
struct DescratchPassInputs {
  bool expert = false;  // the dust dialog's expert option: long scratches only then
  HWND progressOwner = nullptr;
};

// Corrects the temporary image `image` (its path set) for `frame`. `setUp` after the
// infrared scan; `requestedMode` is the mode the frame was scanned in. False on failure or
// cancel; rows already written stay corrected.
[[nodiscard]] bool RunDescratchPass(FrameSettings& frame, TempImageInfo& image, bool setUp,
                                    DustRemovalMode requestedMode,
                                    const DescratchPassInputs& inputs);

// Red-eye removal of the frame's red-eye set in the temporary image.
[[nodiscard]] bool ApplyRedEyeToTempFile(const FrameSettings& frame, TempImageInfo& image);

// The infrared-guided removal of the frame's sets.
[[nodiscard]] bool RunInfraredStagePass(FrameSettings& frame, TempImageInfo& image,
                                        bool infraredGuided, const DescratchPassInputs& inputs);

}  // namespace vq

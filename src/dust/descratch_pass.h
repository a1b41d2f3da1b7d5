#pragma once
// The dust and scratch removal pass over the whole-image scan's temporary image: red eyes
// first when the frame names them, then every parameter set of the frame inside its mask,
// corrected in place in the file.
#include <windows.h>

#include <filesystem>

#include "dust/descratch_curves.h"
#include "dust/descratch_stage.h"
#include "dust/infrared_registration.h"
#include "dust/temp_image.h"
#include "prefs/options_record.h"
#include "ui/frame_settings.h"

namespace vq {

// What the infrared-guided pass takes from the source and the scan.
struct InfraredPassInputs {
  bool sourceHasPlane = false;
  // The infrared temporary image this scan wrote; empty when it wrote none.
  std::filesystem::path image;
  OptionsRecord* options = nullptr;  // keeps the infrared offset
  OffsetOrientation orientation;     // the preview's, against the source's
  InfraredSearchWindow searchWindow;
  bool negative = false;
  std::uint16_t registrationResolution = 0;  // the output's pixels per inch
  std::int32_t resolution = 0;
  std::int32_t scannerType = 0;
  std::int32_t scannerModel = 0;
  const DescratchCurveTables* curves = nullptr;
  DescratchStageSettings stage;
};

// What the pass takes from outside the frame.
struct DescratchPassInputs {
  bool expert = false;  // the dust dialog's expert option: long scratches only then
  HWND progressOwner = nullptr;
  HMODULE module = nullptr;  // of the alerts' texts
  bool* alerted = nullptr;   // set when the pass told the user of its failure
  InfraredPassInputs infrared;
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

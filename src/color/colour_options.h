#pragma once
// The colour-management options as the colour code needs them: the profiles of the colour state
// and the option facts behind the choice of a frame's profile.
#include <string>

#include "color/colour_state.h"
#include "color/profile_source.h"

namespace vq {

struct OptionsRecord;

// The scanner profile of the original type: for transparencies the film profile while its
// switch is on, else the transparency scanner profile.
[[nodiscard]] std::string ScannerProfileFor(const OptionsRecord& options, bool transparency);

// Also makes the options' rendering intent the service's default.
[[nodiscard]] ColourStateSettings ColourStateSettingsFromOptions(const OptionsRecord& options,
                                                                 const std::string& tableFolder);
// Fills the option fields of `facts` (the frame and image fields are the caller's).
void FillProfileSourceOptions(const OptionsRecord& options, bool transparency,
                              const std::string& tableFolder, ProfileSourceFacts& facts);

}  // namespace vq

#pragma once
// The "Assign Profile" dialog: asks which input profile an image gets when its embedded
// profile is missing or does not match the input profile of the colour settings.
#include <windows.h>

#include <string>

#include "pipeline/image_colour_settings.h"

namespace vq {

struct OptionsRecord;

struct AssignProfileRequest {
  std::string imagePath;
  ColorProfileRef* embedded = nullptr;  // may be invalid (the image has none)
  ColorProfileRef* input = nullptr;     // the settings' input profile; may be invalid
  ProfileAssignment defaultChoice = ProfileAssignment::None;
  std::string chosenProfile;  // remembered profile file; offered when valid
};

struct AssignProfileAnswer {
  ProfileAssignment choice = ProfileAssignment::None;
  ColorProfileRef profile;  // embedded, input or chosen; empty for no profile
};

// True when the user pressed OK; the dialog has no Cancel, closing it keeps the decision.
[[nodiscard]] bool RunAssignProfileDialog(HWND owner, const AssignProfileRequest& request,
                                          AssignProfileAnswer* answer);

// Asks when the colour policies find a reason, stores the answer and the remembered choice
// in the options, and saves "CurrentImage.xml" in every case.
void RunAssignProfile(HWND owner, ImageColourSettings* settings, OptionsRecord& options,
                      const std::string& documentPath);

}  // namespace vq

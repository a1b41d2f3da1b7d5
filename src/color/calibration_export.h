#pragma once
// Export of an IT8 calibration as an RGB input profile file chosen in a save dialog.
#include <windows.h>

#include <string>

#include "color/memory_profiles.h"

namespace vq {

struct CalibrationExport {
  CalibrationProfileContent profile;  // its description is taken from the chosen file name
  std::string defaultFileName;        // without extension; ".icm" is added
  std::string internalProfile;        // the working space's profile ("" = the fixed RGB colorants)
};

// Asks for the file in the colour directory and writes the profile aside, then in place; true
// with the written path. Cancelling, a cube of fewer than 2 points or any failure gives false.
[[nodiscard]] bool ExportCalibrationProfile(HWND owner, CalibrationExport request,
                                            std::string* writtenPath);

}  // namespace vq

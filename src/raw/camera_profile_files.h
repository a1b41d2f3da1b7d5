#pragma once
// Camera profiles kept as text files in the camera profile folder: a first line
// "xCameraRawRGB", then "make=", "model=" and "forward=" with nine numbers. Files of any
// other kind in the folder are passed over.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "raw/raw_develop_engine.h"

namespace vq {

// Every readable profile of the folder; none for a missing folder. False when the folder
// exists but cannot be listed.
[[nodiscard]] bool ReadCameraProfiles(const std::filesystem::path& folder,
                                      std::vector<ChartProfile>* profiles);
[[nodiscard]] std::optional<ChartProfile> ParseCameraProfile(const std::string& text);
[[nodiscard]] std::string FormatCameraProfile(const ChartProfile& profile);

// Writes the profile beside the others, replacing the file of the same camera only once the
// new one is complete. The file name is made from make and model with only letters, digits,
// blanks, '-' and '_' kept.
[[nodiscard]] bool WriteCameraProfile(const std::filesystem::path& folder,
                                      const ChartProfile& profile);
[[nodiscard]] std::string CameraProfileFileName(const ChartProfile& profile);

}  // namespace vq

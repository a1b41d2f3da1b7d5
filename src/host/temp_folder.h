#pragma once
// The folder the temporary images and files of a run are written in.
#include <filesystem>

namespace vq {

// The scratch-disk option's folder, else the system's temporary folder.
[[nodiscard]] std::filesystem::path TempFolder();

}  // namespace vq

#pragma once
// Where the platform keeps its colour profiles: the colour directory and the standard RGB
// profile. The Windows build asks the platform's colour library, loaded on first use from the
// system folder; other builds use the conventional shared ICC folder.
#include <string>

namespace vq {

[[nodiscard]] bool PlatformColourDirectory(std::string& folder);
[[nodiscard]] bool PlatformStandardProfile(std::string& path);
// Frees the platform library when it was loaded.
void ReleasePlatformColourLibrary();

}  // namespace vq

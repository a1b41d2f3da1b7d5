#include <cstdlib>

#include "color/colour_directory.h"

namespace vq {

// Nothing to load here: the folder is the conventional one, or the one the environment names.
struct PlatformColourLibrary::Library {};

PlatformColourLibrary::PlatformColourLibrary() = default;
PlatformColourLibrary::~PlatformColourLibrary() = default;

bool PlatformColourLibrary::ColourDirectory(std::string& folder) {
  const char* overridden = std::getenv("VQ_COLOR_DIRECTORY");
  folder = overridden != nullptr ? overridden : "/usr/share/color/icc";
  return true;
}

bool PlatformColourLibrary::StandardProfile(std::string& path) {
  path.clear();
  return false;
}

void PlatformColourLibrary::Release() {}

}  // namespace vq

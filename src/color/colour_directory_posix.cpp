#include <cstdlib>

#include "color/colour_directory.h"

namespace vq {

bool PlatformColourDirectory(std::string& folder) {
  const char* overridden = std::getenv("VQ_COLOR_DIRECTORY");
  folder = overridden != nullptr ? overridden : "/usr/share/color/icc";
  return true;
}

bool PlatformStandardProfile(std::string& path) {
  path.clear();
  return false;
}

void ReleasePlatformColourLibrary() {}

}  // namespace vq

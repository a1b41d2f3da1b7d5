#pragma once
// Where the platform keeps its colour profiles: the colour directory and the standard RGB
// profile. The Windows build asks the platform's colour library, which the owner loads on first
// use from the system folder and frees when it goes; other builds use the conventional shared
// ICC folder.
#include <memory>
#include <string>

namespace vq {

class PlatformColourLibrary {
 public:
  PlatformColourLibrary();
  ~PlatformColourLibrary();
  PlatformColourLibrary(const PlatformColourLibrary&) = delete;
  PlatformColourLibrary& operator=(const PlatformColourLibrary&) = delete;

  [[nodiscard]] bool ColourDirectory(std::string& folder);
  [[nodiscard]] bool StandardProfile(std::string& path);
  // Frees the library when it was loaded; the next question loads it again.
  void Release();

 private:
  struct Library;
  std::unique_ptr<Library> library_;
};

}  // namespace vq

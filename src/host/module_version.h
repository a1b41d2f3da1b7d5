#pragma once
// The module's own version resource, as the about box, the welcome dialog, the web requests
// and the log header show it. Every text is empty when the module has no version resource.
#include <string>

namespace vq {

// FileDescription and FileVersion of the English string block, as "<description> v<version>".
[[nodiscard]] std::string GetModuleVersionText();
// The FileVersion of that block alone.
[[nodiscard]] std::string GetModuleVersionNumber();
// "major.minor.release.build" from the fixed part of the resource.
[[nodiscard]] std::string GetModuleFixedVersionText();

}  // namespace vq

#pragma once
// Gives a special folder its own icon and tip in the shell: a hidden icon file written from
// one of the module's icon resources, a hidden read-only desktop.ini naming it, and the
// system attribute on the folder.
#include <string>
#include <string_view>

namespace vq {

// The lines of desktop.ini, each ended by CR LF.
[[nodiscard]] std::string DesktopIniText(std::string_view iconName, std::string_view tip);
// Writes desktop.ini into `folder` (ending in a backslash), replacing an old one.
[[nodiscard]] bool WriteDesktopIni(const std::string& folder, std::string_view iconName,
                                   std::string_view tip);
// Writes iconName + ".ico" from the icon-group resource `iconId`, desktop.ini with the
// text of string `tipStringId`, and sets the attributes.
[[nodiscard]] bool DecorateFolder(const std::string& folder, unsigned iconId,
                                  std::string_view iconName, unsigned tipStringId);

}  // namespace vq

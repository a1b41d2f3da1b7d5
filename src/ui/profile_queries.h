#pragma once
// What the toolkit asks about colour profiles: whether the output is RGB and a profile's
// description. The colour engine answers the questions about profile files; it fills
// ProfileQueries.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/output_colour_mode.h"

namespace vq {

struct ProfileQueries {
  bool colourManagementAvailable = false;
  // The colour space signature of the profile's header; nothing when it cannot be opened.
  std::function<std::optional<std::uint32_t>(const std::string& path)> colourSpaceOf;
  // Whether the profile opens, and its description text when it has one.
  std::function<bool(const std::string& path, std::optional<std::string>* description)> open;
  std::function<std::string()> colourDirectory;  // with a trailing separator, or empty
};

inline constexpr std::uint32_t kRgbColourSpace = 0x52474220;  // 'RGB '

// RGB and Lab output give RGB; colour matching only when the printer profile opens as an RGB
// profile.
[[nodiscard]] bool OutputProfileIsRgb(OutputColourMode outputModel,
                                      const std::string& printerProfile,
                                      const ProfileQueries& queries);

// An output table file (".ast") describes itself by its path and has no file name. A profile
// is found by its path when it names a folder, else in `cmykFolder` and then the colour
// directory; its description is its 'desc' text, else the path without its extension. False
// when no profile opens.
bool DescribeProfile(const std::string& path, const std::string& cmykFolder,
                     const ProfileQueries& queries, std::string* description,
                     std::string* fileName);

}  // namespace vq

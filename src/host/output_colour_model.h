#pragma once
// Whether output made with the colour options is RGB: the printer profile's own colour space
// decides when output goes through it.
#include <string>

#include "prefs/options_record.h"

namespace vq {

[[nodiscard]] bool OutputIsRgb(const OptionsRecord& options);
// Whether the profile file opens as an RGB profile.
[[nodiscard]] bool PrinterProfileIsRgb(const std::string& path);

}  // namespace vq

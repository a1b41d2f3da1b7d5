#pragma once
// Whether output made with the colour options is RGB: the printer profile's own colour space
// decides when output goes through it.
#include "prefs/options_record.h"

namespace vq {

[[nodiscard]] bool OutputIsRgb(const OptionsRecord& options);

}  // namespace vq

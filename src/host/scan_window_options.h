#pragma once
// The state-block values the scan-control window reads: the options and what the host is.
#include "prefs/options_record.h"

namespace vq {

[[nodiscard]] OptionsRecord& ScanOptions();
[[nodiscard]] bool ScanHostIsOwnApplication();
[[nodiscard]] bool ScanTransparencyMode();

}  // namespace vq

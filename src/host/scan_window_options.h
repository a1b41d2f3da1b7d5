#pragma once
// The state-block values the scan-control window reads: the options and what the host is.
#include "core/resource_file.h"
#include "prefs/options_record.h"

namespace vq {

[[nodiscard]] OptionsRecord& ScanOptions();
[[nodiscard]] bool ScanHostIsOwnApplication();
[[nodiscard]] bool ScanTransparencyMode();
[[nodiscard]] ResourceFile ScanPreferencesStore();

}  // namespace vq

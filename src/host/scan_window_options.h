#pragma once
// The state-block values the scan-control window reads: the options, the stores, the
// accelerators and what the host is.
#include <windows.h>

#include "core/resource_file.h"
#include "prefs/options_record.h"

namespace vq {

[[nodiscard]] OptionsRecord& ScanOptions();
[[nodiscard]] bool ScanHostIsOwnApplication();
[[nodiscard]] bool ScanTransparencyMode();
[[nodiscard]] ResourceFile ScanPreferencesStore();
// The main accelerator table while it is loaded, else null.
[[nodiscard]] HACCEL ScanAccelerators();

}  // namespace vq

#pragma once
// The state-block values the scan-control window reads: the options, the stores, the
// accelerators, the listed image sources and what the host is.
#include <windows.h>

#include <string>
#include <vector>

#include "core/resource_file.h"
#include "prefs/options_record.h"
#include "ui/output_colour_mode.h"

namespace vq {

[[nodiscard]] OptionsRecord& ScanOptions();
// The options' output colour mode, read and written as its enum.
[[nodiscard]] OutputColourMode ScanOutputMode();
void SetScanOutputMode(OutputColourMode mode);
[[nodiscard]] bool ScanHostIsOwnApplication();
[[nodiscard]] bool ScanHostIsPPUB();
[[nodiscard]] bool ScanTransparencyMode();
[[nodiscard]] ResourceFile ScanPreferencesStore();
// The main accelerator table while it is loaded, else null.
[[nodiscard]] HACCEL ScanAccelerators();
// The names of the listed image sources (maker and model) and the position of the active
// one, for the window's context menu.
[[nodiscard]] std::vector<std::string> ScanSourceNames(int* active);

}  // namespace vq

#pragma once
// The document-feeder options: the most scans that one run through the feeder takes, typed
// into dialog 306 with a correction of out-of-range values shown two seconds later.
#include <windows.h>

#include <cstdint>

namespace vq {

inline constexpr std::int32_t kMaxAdfScans = 9999;

// A typed number for the setting: truncated toward zero and limited to 0..9999; valid when
// limiting changed nothing.
struct AdfScanCount {
  std::int32_t value;
  bool valid;
};
[[nodiscard]] AdfScanCount CheckAdfScanCount(double typed);

// Runs the dialog on the options' feeder setting; the caller disables the own windows.
void RunAdfOptionsDialog(HWND owner, std::int32_t* maxScans);

}  // namespace vq

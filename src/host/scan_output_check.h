#pragma once
// Before a scan: every frame the scan makes must give an output that files and the host can
// hold. A frame that would not becomes the current one, and the reason is shown.
#include <windows.h>

namespace vq {

// False when a frame is refused (after the alert); the scan must not start.
[[nodiscard]] bool CheckScanOutputSizes(HWND window);

}  // namespace vq

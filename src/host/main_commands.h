#pragma once
// The commands of the main window: its tool buttons and menus, and the Prescan, Scan and
// Cancel commands that the scan-control window and the accelerators forward.
#include <windows.h>

#include <cstdint>

namespace vq {

// The dialog result of WM_COMMAND.
[[nodiscard]] INT_PTR HandleMainCommand(HWND window, WPARAM wParam, LPARAM lParam);

// The multi-sampling index after a click; Shift steps back. With no steps it stays 0.
[[nodiscard]] std::int32_t NextMultiSamplingIndex(std::int32_t index, std::int32_t steps,
                                                  bool back);

}  // namespace vq

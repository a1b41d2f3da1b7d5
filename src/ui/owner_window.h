#pragma once
// The owner of every message box, shell operation and file dialog, and the platform test.
#include <windows.h>

namespace vq {

// The main window when it exists, otherwise the host's window, otherwise null.
[[nodiscard]] HWND MainWindowHandle();

}  // namespace vq

#pragma once
// Two small modes kept as one-byte records in the application store and shown as cycling
// buttons on the main window.
#include <cstdint>

namespace vq {

[[nodiscard]] int GetTdemMode();  // 0..3; 1 when unreadable
bool SetTdemMode(int mode);
[[nodiscard]] int GetTmffMode();  // 0..1; 0 when unreadable
// The mode limited to the choices the current source offers (it offers none: 0).
[[nodiscard]] int GetTmffModeLimited();
bool SetTmffMode(int mode);

// Reloads the selected image source, refreshing the scan-control window when asked.
void ReactivateCurrentSource(bool refresh);
void ReactivateCurrentSourceQuietly();

}  // namespace vq

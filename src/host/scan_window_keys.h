#pragma once
// The scan-control window's keys. The dialog manager offers this thread's messages to a
// message filter, as the main loop does not translate the window's accelerators: the filter
// takes them, Delete (removes the current frame), Ctrl (the note on the changed keys), F5
// and F6 (the frame's darkest and brightest point while held), F7 (its mask while held) and
// a press on a tool button.
#include "core/win32_handles.h"

namespace vq {

struct ScanControlWindow;

// Installs the filter on this thread; empty when it could not be installed.
[[nodiscard]] UniqueHook InstallScanWindowFilter();
// Hides a shown extreme point.
void EndExtremeDisplay(ScanControlWindow& state);

}  // namespace vq

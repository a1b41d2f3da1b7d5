#pragma once
// Opening the print layout, and what other parts may ask of an open one.
#include <windows.h>

#include "lighttable/print_layout_launch.h"

namespace vq {

// Runs the print layout over `parent` and returns when it is closed. A second call while
// one is open does nothing.
void RunPrintLayout(HWND parent, const PrintSourceCallbacks& sources);
[[nodiscard]] bool IsPrintLayoutOpen();
// The control panel of the open print layout; null when none is open.
[[nodiscard]] HWND GetPrintLayoutPanel();

}  // namespace vq

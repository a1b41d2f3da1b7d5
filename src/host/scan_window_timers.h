#pragma once
// The scan-control window's timers: the help line under the cursor, the run's idle tick
// (with the command buttons' labels following the modifier keys) and the typed value whose
// correction is due.
#include <windows.h>

namespace vq {

struct ScanControlWindow;

void StartScanWindowTimers(HWND window);
void StopScanWindowTimers(HWND window);
// WM_TIMER of the window.
void OnScanWindowTimer(ScanControlWindow& state, UINT_PTR id);

}  // namespace vq

#pragma once
// The light table at the main window's side: its services are installed and its window is
// made, hidden, when the main window first runs, and it goes with the main window.
#include <windows.h>

namespace vq {

void OpenLightTable(HWND mainWindow);
void CloseLightTable();

}  // namespace vq

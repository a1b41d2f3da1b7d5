#pragma once
// Connects the tool dialogs' frame (ui/tool_dialog_frame.h) to the main window's run: its
// current frame, tone edit, undo copy and preview. Connected while the window exists.
#include <windows.h>

namespace vq {

void ConnectToolDialogs(HWND mainWindow);
void DisconnectToolDialogs();

}  // namespace vq

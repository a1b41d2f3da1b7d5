#pragma once
// The hot-folder service: a hidden dialog that polls the watched folders, processes each
// file that has arrived and stopped growing, and takes the companion dialog's commands.
#include <windows.h>

namespace vq {

// Runs the service modally over `owner` while the companion's dialog is the user interface;
// the application's windows are hidden meanwhile. Does nothing without the companion.
void RunHotFolder(HWND owner);
// Whether it can run: the companion's hot-folder dialog is there.
[[nodiscard]] bool HotFolderServiceAvailable();

// The entry the companion calls with its commands, from its own thread: the payload is
// copied and the command posted to the service window.
void HotFolderCallback(const void* command);

}  // namespace vq

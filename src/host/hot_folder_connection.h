#pragma once
// Hands the hot-folder service the application's windows, the companion library, the
// presets of the preferences store and the writing of one file.
namespace vq {

void ConnectHotFolders();

}  // namespace vq

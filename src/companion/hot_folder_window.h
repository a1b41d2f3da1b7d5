#pragma once
// The hot-folder dialog of the companion library: the list of hot folders with Add, Edit,
// Delete, Start and Stop, and what the system reports while it works. Its window class is
// "QWidget", its title the one the system gives, so that the system can find it.
#include <windows.h>

#include <memory>

#include "jobs/hotfolder/hot_folder_records.h"

namespace vq {

inline constexpr char kCompanionWindowClass[] = "QWidget";

void RegisterHotFolderWindowClass();
// Opens the dialog for the state (a dialog already open is closed first).
void OpenHotFolderWindow(std::unique_ptr<HotFolderState> state);
void CloseHotFolderWindow();

}  // namespace vq

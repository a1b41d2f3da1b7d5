#pragma once
// The service dialog for support cases, shown at the start of a run when the user holds
// Shift+Q+Z or the family's own host asks for it: resets the system to its factory
// defaults by deleting the preference files, or copies them and a fresh log file to a
// folder on the desktop.
#include <windows.h>

#include <string>
#include <vector>

namespace vq {

inline constexpr char kSupportFolderName[] = "QZ_Support_Files\\";

// Whether the user or the host asks for the dialog.
[[nodiscard]] bool IsServiceDialogRequested();

// Runs the dialog when `force` is set or it is requested now.
void StartServiceDialog(bool force, HWND parent);
// Runs it modally, with the keyboard held to Return and Escape.
void RunServiceDialog(HWND parent);

// The preference files a reset deletes and a support copy takes, in the order they are
// handled; a later file of the same name replaces an earlier copy.
struct PreferenceFileSet {
  std::vector<std::string> applicationFiles;  // handled while the preferences store is closed
  std::vector<std::string> deviceFiles;       // handled while the device store is closed
};
[[nodiscard]] PreferenceFileSet ListPreferenceFiles();

// Deletes the files of the set, or copies them into `target` (closing and reopening the
// stores around them); single failures are not reported.
void ProcessPreferenceFiles(bool copy, const std::string& target);

}  // namespace vq

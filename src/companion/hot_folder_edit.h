#pragma once
// The page on which one hot folder is added or edited.
#include <windows.h>

#include <string>

#include "jobs/hotfolder/hot_folder_records.h"

namespace vq {

struct HotFolderEditing {
  HotFolderRecord record{};
  const HotFolderState* state = nullptr;  // the presets offered and the system's entry
  HWND page = nullptr;                    // while the page is open
};

// Runs the page modally over `owner`; true, the record filled in, on OK.
[[nodiscard]] bool EditHotFolder(HWND owner, HotFolderEditing& editing);
// The JPEG options the system answered with, shown on the open page.
void TakeJpegOptions(HotFolderEditing& editing, const JpegOptions& options);

[[nodiscard]] std::string LoadCompanionString(UINT id);

}  // namespace vq

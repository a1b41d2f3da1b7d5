#pragma once
// The light table's search: image files below a folder by their name and their caption,
// listed as they are found; a click on one shows where it lies and a preview of it.
#include <windows.h>

#include <string>

namespace vq {

// Runs the dialog modally over the owner, starting in the folder.
void RunSearchDialog(HWND owner, const std::string& folder);

}  // namespace vq

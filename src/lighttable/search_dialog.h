#pragma once
// The light table's search: image files below a folder by their name and their caption,
// listed as they are found; a click on one shows where it lies and a preview of it.
#include <windows.h>

#include <string>
#include <vector>

namespace vq {

// Runs the dialog modally over the owner, starting in the folder. Its folder chooser also
// offers the albums by name, and all of them at once.
void RunSearchDialog(HWND owner, const std::string& folder, std::vector<std::string> albums);

}  // namespace vq

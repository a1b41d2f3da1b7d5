#pragma once
// The EXIF information of chosen pictures, one at a time, stepped with a spin control.
#include <windows.h>

#include <string>
#include <vector>

namespace vq {

// Runs the dialog modally over the owner; nothing happens without paths.
void RunExifInfoDialog(HWND owner, const std::vector<std::string>& paths);

}  // namespace vq

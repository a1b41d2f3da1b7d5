#pragma once
// The EXIF information of chosen pictures, one at a time, stepped with a spin control.
#include <windows.h>

#include <string>
#include <vector>

#include "lighttable/exif_pane.h"

namespace vq {

// Runs the dialog modally over the owner, the fields read through `reader`; nothing happens
// without paths or without a reader.
void RunExifInfoDialog(HWND owner, const std::vector<std::string>& paths, ExifFieldReader reader);

}  // namespace vq

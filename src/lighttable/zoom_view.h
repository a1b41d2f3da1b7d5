#pragma once
// Showing one image file on the whole screen from outside the light table (the main window,
// the job list, the print layout).
#include <string>

#include "lighttable/light_table_records.h"

namespace vq {

// Shows the file full screen at the given size, stepping disabled; an empty path stands for
// the main window's source image. Unless quiet, the file's zoom preview is built first with a
// progress window. False when nothing could be shown.
[[nodiscard]] bool ShowFileInZoomView(const std::string& path, FullScreenSize size, bool quiet);

}  // namespace vq

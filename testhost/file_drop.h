#pragma once
// Hands files to a window the way the shell's drag and drop does, with WM_DROPFILES.
#include <windows.h>

#include <filesystem>
#include <vector>

namespace vq::testhost {

// Posts the drop at `point` (client coordinates). The receiver owns and frees the drop.
[[nodiscard]] bool PostFileDrop(HWND target, const std::vector<std::filesystem::path>& files,
                                POINT point);

}  // namespace vq::testhost

#pragma once
// Asks the user where save-to-file writes: the save dialog, with the naming editor when
// several frames are saved in one go, starting in the folder chosen last. The choice becomes
// the output location that the file writing reads, and the chosen file type the output
// format.
#include <windows.h>

#include <string>

namespace vq {

enum class BatchOutputKind { PrintToFile = 5, Scan = 6 };

// False when the user cancelled (nothing is changed then). `path`, when given, receives
// the chosen location.
[[nodiscard]] bool GetBatchOutputPath(HWND owner, std::string* path, BatchOutputKind kind);

}  // namespace vq

#pragma once
// The module that holds the toolkit's code and resources: the plug-in DLL, or the program
// itself when the toolkit is linked into one.
#include <windows.h>

namespace vq {

[[nodiscard]] HINSTANCE ToolkitModule();

} // namespace vq

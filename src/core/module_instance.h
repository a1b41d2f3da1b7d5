#pragma once
// The module whose resources the system loads: the plug-in, saved when the process attaches
// it, or the program itself when the code is linked into one (tests, tools).
#include <windows.h>

namespace vq {

[[nodiscard]] HINSTANCE ModuleInstance();

// Called once from the plug-in's process attach.
void SaveModuleInstance(HINSTANCE instance);

}  // namespace vq

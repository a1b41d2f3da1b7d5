#pragma once
// Resolution of shortcut files to their targets.
#include <windows.h>

#include <string>

namespace vq {

// Loads the shortcut, resolves it without user interface and gives its target path (UNC
// form preferred) and, when asked, the target's find record. On failure `target` holds
// what was reached (the shortcut's own path when the target path cannot be had).
[[nodiscard]] bool ResolveShellLink(HWND owner, const std::string& shortcutFile,
                                    std::string* target, WIN32_FIND_DATAA* findData = nullptr);

}  // namespace vq

#pragma once
// IPTC editing of the light table's selected files, which the shell installs at start: the
// light table hands over its window and the files' paths, the editor does the rest. Without
// an installed editor nothing is edited.
#include <windows.h>

#include <functional>
#include <span>
#include <string>

namespace vq {

using IptcFileEditing = std::function<bool(HWND owner, std::span<const std::string> paths)>;

void SetIptcFileEditing(IptcFileEditing edit);
[[nodiscard]] bool IptcFileEditingInstalled();
// True when the editor was confirmed; false without an editor or without paths.
[[nodiscard]] bool RunIptcFileEditing(HWND owner, std::span<const std::string> paths);

}  // namespace vq

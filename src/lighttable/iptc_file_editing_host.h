#pragma once
// IPTC editing of the light table's selected files, which the shell installs at start: the
// light table hands over its window and the files' paths, the editor does the rest. Without
// an installed editor nothing is edited.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vq {

using IptcFileEditing = std::function<bool(HWND owner, std::span<const std::string> paths)>;

void SetIptcFileEditing(IptcFileEditing edit);
// True when the editor was confirmed; false without an editor or without paths.
[[nodiscard]] bool RunIptcFileEditing(HWND owner, std::span<const std::string> paths);

// Editing the one IPTC block that the renaming tool and the card import add to files: true
// with the edited block in `block` when confirmed; false without an installed editor.
using IptcBlockEditing = std::function<bool(HWND owner, std::vector<std::uint8_t>& block)>;

void SetIptcBlockEditing(IptcBlockEditing edit);
[[nodiscard]] bool IptcBlockEditingInstalled();
[[nodiscard]] bool RunIptcBlockEditing(HWND owner, std::vector<std::uint8_t>& block);

}  // namespace vq

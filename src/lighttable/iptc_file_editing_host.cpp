#include "lighttable/iptc_file_editing_host.h"

#include <utility>

namespace vq {

namespace {

IptcFileEditing& Installed() {
  static IptcFileEditing edit;
  return edit;
}

IptcBlockEditing& InstalledBlockEditing() {
  static IptcBlockEditing edit;
  return edit;
}

}  // namespace

void SetIptcFileEditing(IptcFileEditing edit) { Installed() = std::move(edit); }

bool RunIptcFileEditing(HWND owner, std::span<const std::string> paths) {
  return Installed() && !paths.empty() && Installed()(owner, paths);
}

void SetIptcBlockEditing(IptcBlockEditing edit) { InstalledBlockEditing() = std::move(edit); }

bool IptcBlockEditingInstalled() { return static_cast<bool>(InstalledBlockEditing()); }

bool RunIptcBlockEditing(HWND owner, std::vector<std::uint8_t>& block) {
  return InstalledBlockEditing() && InstalledBlockEditing()(owner, block);
}

}  // namespace vq

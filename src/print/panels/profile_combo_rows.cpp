/*
 * Fills a combo box with colour profiles and maps its rows back to file paths. Each row's data is
 * an index into the path vector, so the two must be emptied together and a path is added only once
 * its row exists.
 */
#include "print/panels/profile_combo_rows.h"

#include "color/colour_service.h"
#include "core/string_list.h"

namespace vq {

void ProfileComboRows::Reset(HWND list) {
  list_ = list;
  SendMessageA(list_, CB_RESETCONTENT, 0, 0);
  paths_.clear();
}

void ProfileComboRows::AddProfiles(std::uint32_t deviceClass, std::uint32_t colourSpace,
                                   std::uint32_t filterFlags) {
  const NamePairListPtr profiles(
      ListColorDirectoryProfiles(deviceClass, colourSpace, filterFlags, nullptr));
  for (const NamePairList* p = profiles.get(); p != nullptr; p = p->next) {
    const LRESULT row = SendMessageA(list_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->name));
    if (row < 0) continue;
    // The index is the size before the path is appended: with two paths held, the third gets 2.
    SendMessageA(list_, CB_SETITEMDATA, static_cast<WPARAM>(row), paths_.size());
    paths_.emplace_back(p->path);
  }
}

const std::string* ProfileComboRows::PathOfRow(LRESULT row) const {
  if (row < 0) return nullptr;
  const LRESULT at = SendMessageA(list_, CB_GETITEMDATA, static_cast<WPARAM>(row), 0);
  // Row data of -1, set by a caller or returned as CB_ERR, fails the first test.
  return at >= 0 && static_cast<std::size_t>(at) < paths_.size() ? &paths_[at] : nullptr;
}

LRESULT ProfileComboRows::FindRow(const std::function<bool(const std::string* path)>& matches,
                                  LRESULT otherwise) const {
  const LRESULT count = SendMessageA(list_, CB_GETCOUNT, 0, 0);
  LRESULT found = otherwise;
  for (LRESULT row = 0; row < count; ++row) {
    if (matches(PathOfRow(row))) found = row;
  }
  return found;
}

}  // namespace vq

#pragma once
// Shell item-identifier lists: items that start with a 16-bit byte count, ended by a zero
// count, in memory of the shell allocator. PidlPtr owns one.
#include <windows.h>
#include <shlobj.h>

#include <cstddef>
#include <memory>
#include <string>

namespace vq {

void FreePidl(ITEMIDLIST* list);  // null is ignored
struct PidlDeleter {
  void operator()(ITEMIDLIST* list) const noexcept { FreePidl(list); }
};
using PidlPtr = std::unique_ptr<ITEMIDLIST, PidlDeleter>;

// An empty path gives the empty list (the desktop); otherwise the desktop folder parses it.
[[nodiscard]] bool PathToPidl(const std::string& path, PidlPtr& list);
// The item `name` inside `folderPath`, relative to that folder; null on failure.
[[nodiscard]] PidlPtr ChildPidlFromName(const std::string& name, const std::string& folderPath);

// 0 for null; else 1 + the number of items, at least 2.
[[nodiscard]] int PidlItemCount(const ITEMIDLIST* list);
// Sum of the item sizes + 2; 0 for null.
[[nodiscard]] std::size_t PidlSize(const ITEMIDLIST* list);
[[nodiscard]] PidlPtr CopyFirstPidlItem(const ITEMIDLIST* list);
[[nodiscard]] PidlPtr ClonePidl(const ITEMIDLIST* list);
// Null when first is null; a clone of first when second is null.
[[nodiscard]] PidlPtr AppendPidl(const ITEMIDLIST* first, const ITEMIDLIST* second);
// Both null: true; one null: false; else the desktop folder's comparison.
[[nodiscard]] bool PidlsEqual(const ITEMIDLIST* a, const ITEMIDLIST* b);
// Cuts the last item off (the list then names the parent), copying it out when asked;
// false for null or empty lists.
[[nodiscard]] bool SplitLastPidl(ITEMIDLIST* list, PidlPtr* lastItem = nullptr);

}  // namespace vq

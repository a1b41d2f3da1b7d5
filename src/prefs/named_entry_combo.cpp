/*
 * Shows a linked name list sorted in a combo box while keeping each entry's original place,
 * counted from 1, as item data. That number is the link between the three functions: filling
 * stores it, selecting looks it up from a path, and reading turns it back into a path. The same
 * list, in the same order, must therefore be passed to all three.
 */
#include "prefs/named_entry_combo.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/plain_text.h"
#include "prefs/resource_ids.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr std::size_t kMostEntries = 1023;

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is signed.
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  });
}

}  // namespace

void FillNamedEntryCombo(HWND dialog, int item, const NamePairList* list) {
  struct Entry {
    const char* name;
    std::int32_t position;
  };
  std::vector<Entry> entries;
  std::int32_t position = 1;
  for (const NamePairList* node = list; node != nullptr && entries.size() < kMostEntries;
       node = node->next, ++position)
    entries.push_back({node->name, position});
  // Stable, so names that differ only in case keep their list order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return LessIgnoringCase(a.name, b.name); });
  ComboReset(dialog, item);
  for (const Entry& e : entries)
    ComboSetItemData(dialog, item, ComboAddString(dialog, item, e.name), e.position);
  const std::string none = LoadModuleString(IDS_CMS_NONE);
  ComboSetItemData(dialog, item, ComboInsertString(dialog, item, 0, none.c_str()), 0);
  FitComboDropWidth(dialog, item);
}

void SelectComboItemByName(HWND dialog, int item, const char* path, const NamePairList* list) {
  const std::int16_t position = path[0] == '\0' ? 0 : FindInNamePairList(path, list);
  // Selections count from 1 here, so 1 is "<None>". It is also the fallback for a listed entry
  // beyond the 1023 that were filled in.
  if (position == 0 || !ComboSelectByData(dialog, item, position))
    ComboSetSelection(dialog, item, 1);
}

bool GetComboSelectionName(HWND dialog, int item, const NamePairList* list, char* destination,
                           std::size_t capacity) {
  const int chosen = ComboGetSelection(dialog, item);
  if (chosen < 1 || capacity == 0) return false;
  const std::int32_t position = ComboGetItemData(dialog, item, chosen - 1) & 0xFFFF;
  char path[kNamePairCapacity + 1] = {};
  if (position != 0 && !GetNthNamePairPath(static_cast<std::int16_t>(position), path, list))
    return false;
  const std::size_t length = std::strlen(path);
  // Checked before the destination is touched, so a path that does not fit leaves the old text
  // whole.
  if (length >= capacity) return false;
  std::memset(destination, 0, capacity);
  std::memcpy(destination, path, length);
  return true;
}

}  // namespace vq

#pragma once
// Combo boxes that list the entries of a name list (profiles, tables) by name and store the
// chosen entry's path; the first entry is always "<None>", which stores an empty text.
#include <windows.h>

#include <cstddef>

#include "core/string_list.h"

namespace vq {

// The names in case-insensitive alphabetical order, each with its position in the list as
// item data, after "<None>" with item data 0; the drop-down fits the longest name.
void FillNamedEntryCombo(HWND dialog, int item, const NamePairList* list);
// Selects the entry whose path equals `path` ignoring case, else "<None>".
void SelectComboItemByName(HWND dialog, int item, const char* path, const NamePairList* list);
// Copies the chosen entry's path into `destination` (`capacity` bytes, always terminated);
// "<None>" gives an empty text. False when nothing is chosen or the path does not fit.
[[nodiscard]] bool GetComboSelectionName(HWND dialog, int item, const NamePairList* list,
                                         char* destination, std::size_t capacity);

}  // namespace vq

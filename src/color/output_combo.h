#pragma once
// The output choice combo of the colour options: "No CMYK", the separation files, and the CMYK
// profiles of the table-driven folder and of the colour directory.
#include <windows.h>

#include <string>

#include "color/output_luts.h"

namespace vq {

inline constexpr LPARAM kComboSeparatorData = kOutputChoiceSeparator;

// Item data: 0 for "No CMYK" and the separation files, 1, 2, ... for the folder's profiles and
// 256, 512, ... for the colour directory's; an empty separator item begins each profile group.
void FillOutputCombo(HWND dialog, int comboId, const std::string& tableFolder);
// What `CMS_Table_CMYK` stores for the entry at `position` (from 1): empty for "No CMYK".
[[nodiscard]] std::string OutputComboStoredName(int position, const std::string& tableFolder);
// Selects the entry that shows the stored name, "No CMYK" when none does.
void SelectOutputComboEntry(HWND dialog, int comboId, const std::string& stored,
                            const std::string& tableFolder);

}  // namespace vq

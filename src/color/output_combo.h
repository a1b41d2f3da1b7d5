#pragma once
// The output choice combo of the colour options: "No CMYK", the separation files, and the CMYK
// profiles of the table-driven folder and of the colour directory.
#include <windows.h>

#include <string>

namespace vq {

inline constexpr LPARAM kComboSeparatorData = 0x90000;

// Item data: 0 for "No CMYK" and the separation files, 1, 2, ... for the folder's profiles and
// 256, 512, ... for the colour directory's; an empty separator item begins each profile group.
void FillOutputCombo(HWND dialog, int comboId, const std::string& tableFolder);

}  // namespace vq

#pragma once
// The two owner-drawn combo-box styles: list entries with a mark, prefix, font style or a
// separator line chosen by their item data, and entries with an icon and an indent.
#include <windows.h>

#include <cstdint>

namespace vq {

// Bits of a list combo entry's item data.
namespace ListComboBits {
inline constexpr std::uint32_t kPrefixMask = 0x0000000F;  // 0 " ", 1 "*"
inline constexpr std::uint32_t kBitmapMask = 0x00000FF0;  // 0, 1, 2: the marks
inline constexpr int kBitmapShift = 4;
inline constexpr std::uint32_t kGrey = 0x00010000;
inline constexpr std::uint32_t kItalic = 0x00020000;
inline constexpr std::uint32_t kBold = 0x00040000;
inline constexpr std::uint32_t kSeparator = 0x00080000;
inline constexpr std::uint32_t kDrawPrefix = 0x00100000;
inline constexpr std::uint32_t kDrawBitmap = 0x00200000;
}  // namespace ListComboBits

// The item data of a separator line between groups of entries.
inline constexpr std::uint32_t kSeparatorItemData =
    ListComboBits::kGrey | ListComboBits::kSeparator;

// What an icon combo entry's item data points to.
struct IconComboItem {
  HICON icon;
  std::int16_t indent;  // pixels
  std::uint32_t flags;  // the ListComboBits from kGrey to kDrawPrefix
};

// Entry heights follow a reference combo (the source page's list of frame sets) when the
// shell names one; 12 pixels otherwise. The main window keeps the reference for every page
// of the run (without one, the combo's own top-level window keeps it for its pages).
void SetComboMeasureReference(HWND combo);

// `window` is the one whose item is measured: the reference is looked for from it.
void MeasureListComboItem(HWND window, MEASUREITEMSTRUCT* measure);
void DrawListComboItem(const DRAWITEMSTRUCT* draw);
void MeasureIconComboItem(HWND window, MEASUREITEMSTRUCT* measure);
void DrawIconComboItem(const DRAWITEMSTRUCT* draw);

}  // namespace vq

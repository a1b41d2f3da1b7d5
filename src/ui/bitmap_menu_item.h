#pragma once
// Owner-drawn menu items that show a picture and a text: the item's data points at a
// BitmapMenuItem, which outlives the menu's tracking.
#include <windows.h>

#include <string>

namespace vq {

struct BitmapMenuItem {
  HBITMAP bitmap = nullptr;  // shown after the check mark's room; may be null
  std::string text;
};

// The item's size: the text's width, the picture's width and 3 pixels between them, by the
// larger of their heights. False when the item is not one of these menus' items.
bool MeasureBitmapMenuItem(HWND window, MEASUREITEMSTRUCT& item);
// Menu colours (the highlight's when selected), the check mark when checked, the picture
// after the check mark's width and the text 3 pixels after it, centred vertically.
bool DrawMenuItemWithBitmap(const DRAWITEMSTRUCT& item);

}  // namespace vq

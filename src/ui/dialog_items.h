#pragma once
// The thin layer through which dialogs place windows and read and write their controls.
// Items are addressed by (window, item id); for the geometry operations item id 0 means the
// window itself. Combo positions are 1-based with 0 for none, except where an operation
// names a 0-based index. Setters ending in IfChanged write only when the shown value
// differs. Text buffers hold at least 256 bytes; reads take at most 255 characters.
#include <windows.h>

#include <cstdint>

#include "core/counted_string.h"
#include "core/short_rect.h"

namespace vq {

inline constexpr int kItemTextCapacity = 256;  // bytes, terminator included

// Geometry.
bool CenterOnDesktop(HWND window);
// Centres on `other` (the desktop when null), kept on the desktop's right and bottom.
bool CenterOnParent(HWND window, HWND other);
bool ItemWindowRect(HWND window, int itemId, RECT* out);  // screen coordinates
bool ItemClientRect(HWND window, int itemId, RECT* out);
// (0, 0, height, width); false also when a coordinate exceeds 65,535 (still written).
bool ItemClientSize(HWND window, int itemId, ShortRect* out);
// `fromScreen` maps the rectangle into the item's parent first (never for the main window).
bool MoveItemToRect(HWND window, int itemId, const RECT& rect, bool repaint, bool fromScreen);
// The item's rectangle in its parent's client coordinates; empty when there is no item.
[[nodiscard]] RECT ItemRectInParent(HWND window, int itemId);
// Moves the item by (dx, dy) within its parent.
bool MoveItemBy(HWND window, int itemId, int dx, int dy);
// Widens and heightens a window by (dx, dy), keeping its place; negative values shrink it.
void GrowWindowBy(HWND window, int dx, int dy);
// Keeps the top-left corner of the item's window rectangle.
bool ResizeItem(HWND window, int itemId, int width, int height, bool repaint, bool fromScreen);
bool FitItemWidthToText(HWND window, int itemId);
bool GetDesktopRect(RECT* out);
[[nodiscard]] bool PointInItem(HWND window, int itemId, POINT screenPoint);

// Combo boxes.
void ComboAddStringIds(HWND dialog, int itemId, int firstId, int lastId);
int ComboAddString(HWND dialog, int itemId, const char* text);  // the new 0-based index
// -1 when the string does not exist.
int ComboInsertStringId(HWND dialog, int itemId, int index, int stringId);
int ComboInsertString(HWND dialog, int itemId, int index, const char* text);
[[nodiscard]] std::int32_t ComboGetItemData(HWND dialog, int itemId, int index);
void ComboSetItemData(HWND dialog, int itemId, int index, std::int32_t value);
void FitComboDropWidth(HWND dialog, int itemId);
// Copies the item's text (at most 255 characters, cut when longer); an empty text when
// there is no item at the position. The result is the copied length.
int ComboGetItemText(HWND dialog, int itemId, int position, char* buffer);
[[nodiscard]] int ComboGetCount(HWND dialog, int itemId);
void ComboReset(HWND dialog, int itemId);
[[nodiscard]] int ComboGetSelection(HWND dialog, int itemId);
void ComboSetSelection(HWND dialog, int itemId, int position);
[[nodiscard]] int ComboFindText(HWND dialog, int itemId, const char* text);
bool ComboSelectText(HWND dialog, int itemId, const char* text);
bool ComboSelectByData(HWND dialog, int itemId, std::int32_t value);
inline constexpr std::int32_t kComboItemGreyed = 0x10000;
bool ComboFlagItemData(HWND dialog, int itemId, std::int32_t value, bool clear);

// Other controls.
bool EnableItem(HWND dialog, int itemId, bool enable);
void SetButtonBitmap(HWND dialog, int itemId, HBITMAP bitmap);
[[nodiscard]] double GetSliderFraction(HWND dialog, int itemId);
void SetSliderFraction(HWND dialog, int itemId, double fraction);
bool SetItemInt(HWND dialog, int itemId, UINT value, bool isSigned);
bool SetItemIntIfChanged(HWND dialog, int itemId, UINT value, bool isSigned);
bool UpdateItemInt(HWND dialog, int itemId, UINT value, bool isSigned, bool force);
bool SetItemLongIfChanged(HWND dialog, int itemId, std::int32_t value, bool isSigned);
int GetItemText(HWND dialog, int itemId, char* buffer);  // the length
bool SetItemTextIfChanged(HWND dialog, int itemId, const char* text);
int GetItemPString(HWND dialog, int itemId, unsigned char* out);  // non-zero when text
bool SetItemPString(HWND dialog, int itemId, const unsigned char* text);
bool SetItemPStringIfChanged(HWND dialog, int itemId, const unsigned char* text);
bool SetItemFloat(HWND dialog, int itemId, double value, int decimals);
bool SetItemFloatIfChanged(HWND dialog, int itemId, double value, int decimals);
void FocusAndSelectItem(HWND dialog, int itemId, std::int16_t start, std::int16_t end);
void RedrawItem(HWND dialog, int itemId);
// The combo box among the window's children (their children too) whose list is open, or
// null: a list that is refilled or loses the focus while open closes under the mouse.
[[nodiscard]] HWND OpenDropDownList(HWND window);
// Stores `value` as the item's user data and redraws it.
void SetItemUserData(HWND dialog, int itemId, LONG_PTR value);
HWND CloneItem(HWND dialog, int itemId, int newId, int dx, int dy);

// Runs the modal name prompt; true and the entered name (never empty) on OK. `promptId` 0
// keeps the dialog's own prompt text.
bool PromptForName(char* name, HWND owner, int promptId);

}  // namespace vq

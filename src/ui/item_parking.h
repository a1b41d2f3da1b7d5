#pragma once
// Hiding dialog items by parking them far to the right of their place, so that whether an
// item is hidden can be read from its position alone and layout passes skip it; and the
// window side of layout tables: capturing where the template put each item and applying
// a computed arrangement with one move per changed item. All rectangles are in the
// dialog's client coordinates.
#include <windows.h>

#include <cstdint>
#include <span>

#include "ui/layout_table.h"

namespace vq {

// Parking adds this to an item's x coordinate; a left edge at or beyond it means parked.
inline constexpr int kParkingOffset = 16000;

// A null parent means the item's own parent. Parking an already parked item only hides it
// (result true); otherwise it moves right and hides (result false).
bool ParkItem(HWND item, HWND parent, bool repaint);
// Moves a parked item back; shows it in both cases. True when it was not parked.
bool UnparkItem(HWND item, HWND parent, bool repaint);
[[nodiscard]] bool IsItemParked(HWND item, HWND parent);
// Shows or hides the item unless it is parked or laid out as hidden (left edge above 9999).
void ShowItemIfPlaced(HWND dialog, int itemId, bool show);
// Moves the unparked children below the item up by the gap to the nearest of them.
void CollapseBelowItem(HWND dialog, int itemId);
// Moves every unparked child whose top lies below the item's top up by `distance`.
void ShiftItemsBelow(HWND dialog, int itemId, int distance);
// Sizes the window so that its client area ends `margin` pixels after its unparked
// children (right and bottom; the width stays with `keepWidth`). The top-left corner stays;
// `relativeTo` names the window whose client coordinates the window is placed in (null:
// the screen). Nothing happens when every child is parked.
void FitWindowToItems(HWND window, bool repaint, bool keepWidth, int margin, HWND relativeTo);
[[nodiscard]] std::int16_t CountUnparkedItems(HWND dialog);
// Writes the control ids of the unparked children while there is room; counts them all.
std::int16_t ListUnparkedItems(HWND dialog, std::span<std::int32_t> ids);

// Stores every used item's current place as its original place, and the union of them in
// `bounds` when given (from left = top = 9999, right = bottom = 0); then resets the table.
void CaptureItemLayout(HWND dialog, LayoutTable table, LayoutRect* bounds);
// Parks the hidden entries' items, unparks the visible ones and moves those whose place or
// size differs from the table.
void ApplyItemLayout(HWND dialog, std::span<const LayoutEntry> table);

}  // namespace vq

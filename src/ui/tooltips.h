#pragma once
// The tooltip window of a run and the tools that dialogs register on it. Texts come from
// the help table (help_line.h), mostly asked for by the tooltip when it shows. The window it
// belongs to (the main window) keeps it; a dialog finds it through its parents and owners,
// else through the main window, and every operation does nothing while there is none.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>

namespace vq {

inline constexpr int kTooltipMaxWidth = 200;

// Made only with common controls 4.70 or later; owned by `owner` and kept topmost, once
// per owner. The owner destroys it before it goes itself.
HWND CreateTooltipWindow(HWND owner);
void DestroyTooltipWindow(HWND owner);
// The tooltip window that explains `window`, or null.
[[nodiscard]] HWND TooltipWindow(HWND window);

// One tool per help row of the dialog, on the row's control window, text by callback.
void AddDialogTooltips(std::int32_t dialogId, HWND dialog);
void RemoveDialogTooltips(std::int32_t dialogId, HWND dialog);
// Answers the tooltip's request for a text (TTN_NEEDTEXTA) from the notifying control, or
// from an explicit item.
void SupplyTooltipText(std::int32_t dialogId, HWND dialog, NMHDR* notify);
void SupplyTooltipTextById(std::int32_t dialogId, HWND window, int item, NMHDR* notify);

// A tool on the item's rectangle in the dialog, its text loaded now.
void AddItemTooltip(std::int32_t dialogId, HWND dialog, int item);
void AddItemToolByHandle(HWND dialog, int item);
void AddCentredItemTool(std::int32_t dialogId, HWND dialog, int item);
// A tool owned by the item window on the given rectangle of it.
void AddItemRectTool(std::int32_t dialogId, HWND dialog, int item, int left, int top, int right,
                     int bottom);

struct RectTooltip {
  bool track;  // positioned by MoveTrackingTool
  HWND owner;
  UINT_PTR id;
  const char* text;
  int maxWidth;
};
void AddRectTooltip(const RectTooltip& tool);
void RemoveRectTooltip(HWND owner, UINT_PTR id);
void RemoveItemTooltip(HWND dialog, int item);
void ActivateTrackingTool(HWND tooltip, HWND owner, UINT_PTR id, bool on);
void MoveTrackingTool(HWND tooltip, int x, int y);
void SetToolRect(HWND tooltip, HWND owner, UINT_PTR id, const RECT& rect);
// Hides the tip of the tooltip that explains `window` (null: the main window's).
void HideTooltip(HWND window);

}  // namespace vq

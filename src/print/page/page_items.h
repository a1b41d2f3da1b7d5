#pragma once
// The items of every page of a layout kept in one list, whose order is the stacking order
// (later items are drawn over earlier ones): the per-page queries, the stacking moves, the
// page commands that need no window, and the page numbers of items and guides when a page
// is inserted or deleted.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/short_rect.h"
#include "print/items/placed_image_state.h"
#include "print/page/page_geometry.h"
#include "prefs/print_layout_document.h"

namespace vq {

using PageItems = std::vector<PlacedImageState>;

// Which items a command for several items acts on.
enum class ItemScope : std::int32_t { kSelected, kPage, kAll };

// The text editing counts its scopes 1 none, 2 selected, 3 page, 4 all; the image-text
// settings 1 selected, 2 page, 3 all (anything else all). Both are read here alone.
[[nodiscard]] std::optional<ItemScope> ScopeFromTextEditing(std::int32_t code);
[[nodiscard]] ItemScope ScopeFromItemSettings(std::int32_t code);
[[nodiscard]] bool InScope(const PlacedImageState& item, ItemScope scope, std::int16_t page);

[[nodiscard]] std::size_t CountItemsOnPage(const PageItems& items, std::int16_t page,
                                           bool includeSlots);
[[nodiscard]] std::size_t CountSelectedOnPage(const PageItems& items, std::int16_t page,
                                              bool includeSlots);
// The item's 1-based rank among the items of its page, slots included.
[[nodiscard]] std::size_t ItemPositionOnPage(const PageItems& items, std::size_t index);
// The list index of the n-th (from 1) counted item of the page.
[[nodiscard]] std::optional<std::size_t> ItemAt(const PageItems& items, std::size_t n,
                                                std::int16_t page, bool includeSlots);

// Stacking moves within the item's page; template slots are jumped over, never exchanged.
// Each returns the item's new list index.
std::size_t MoveItemForward(PageItems& items, std::size_t index);
std::size_t MoveItemBackward(PageItems& items, std::size_t index);
std::size_t MoveItemToFront(PageItems& items, std::size_t index);
std::size_t MoveItemToBack(PageItems& items, std::size_t index);

// Selects the items of this page only; the others keep their selection.
void SelectItemsOnPage(PageItems& items, std::int16_t page);
// Removes the page's selected items (or all of them), unlinking their partners first.
void DeleteSelectedOnPage(PageItems& items, std::int16_t page);
void DeleteItemsOnPage(PageItems& items, std::int16_t page);

// A page inserted after page `after`: items and guides of later pages move one page up.
void ShiftPagesForInsert(PageItems& items, std::vector<LayoutGuide>& guides, std::int16_t after);
// Page `page` deleted: its items (unlinked) and guides go, later pages move one page down.
void RemovePage(PageItems& items, std::vector<LayoutGuide>& guides, std::int16_t page);

// The pixel offset of an arrow-key nudge: 1 pixel, 10 with Shift; none for other keys.
enum class NudgeKey : std::uint8_t { kLeft, kUp, kRight, kDown, kOther };
[[nodiscard]] PixelPoint NudgeOffset(NudgeKey key, bool shift);

// The item's millimetre rectangle scaled so that, turned by `angleDegrees`, it fits the
// printable area, and centred in it; nothing for a turned box of 0.01 mm or less.
[[nodiscard]] std::optional<RectD> FitRectToArea(const RectD& mm, double angleDegrees,
                                                 const PrintableArea& area);

// After the paper changed: the items whose millimetre rectangle lies wholly outside the
// printable area (an item partly outside stays where it is).
[[nodiscard]] std::vector<std::size_t> ItemsOutsideArea(const PageItems& items,
                                                        const PrintableArea& area);
// `rect` moved into `bounds`, the right and bottom edges first, then the left and top.
[[nodiscard]] RectD MoveRectInside(const RectD& rect, const PrintableArea& bounds);

}  // namespace vq

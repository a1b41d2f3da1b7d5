#pragma once
// Dialog layout tables: where each item of a dialog was placed by its template (captured
// once) and where it should go now. A dialog hides entries, closes the gaps below them and
// shifts or grows entries in the table, then applies the table in one pass (one move per
// changed item; see item_parking.h). Rectangles are in the dialog's client coordinates.
#include <cstdint>
#include <span>

namespace vq {

struct LayoutRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

// One item of a table. An id of 0 or less marks an empty entry, skipped everywhere.
struct LayoutEntry {
  std::int32_t itemId = 0;
  LayoutRect original;
  LayoutRect current;
};

// A hidden entry's current rectangle lies this far to the right; applying the table parks
// its item.
inline constexpr std::int32_t kLayoutHiddenOffset = 10000;

using LayoutTable = std::span<LayoutEntry>;

[[nodiscard]] bool IsLayoutEntryUsed(const LayoutEntry& entry);
[[nodiscard]] bool IsLayoutEntryHidden(const LayoutEntry& entry);

void ResetItemLayout(LayoutTable table);
// Index of the entry with the id, or -1 (also for ids of 0 or less).
[[nodiscard]] int FindLayoutItem(std::int32_t itemId, std::span<const LayoutEntry> table);
// Current rectangle of the item; false (and `rect` untouched) when it is not in the table.
bool GetLayoutItemRect(std::int32_t itemId, LayoutRect* rect, std::span<const LayoutEntry> table);
// Moves the left and top edges by (dx, dy) and the right and bottom edges by (dw, dh),
// never past the new left and top.
void MoveLayoutItem(std::int32_t itemId, std::int32_t dx, std::int32_t dy, std::int32_t dw,
                    std::int32_t dh, LayoutTable table);
void HideLayoutItem(std::int32_t itemId, LayoutTable table);
void ShowLayoutItem(std::int32_t itemId, LayoutTable table);
// Moves every other visible entry below the item's top up by the gap to the nearest of
// them, or by `distance` when it is not 0; returns the shift (0 when the item is missing or
// nothing lies below it and no distance was given).
std::int16_t CollapseLayoutBelow(std::int32_t itemId, LayoutTable table, std::int16_t distance);
// Hides `first` (when at least 1) and `second` (when above 0), then collapses below `second`,
// or below `first` when there is no second.
std::int16_t HideLayoutItemsAndCollapse(std::int32_t first, std::int32_t second, LayoutTable table,
                                        std::int16_t distance);

struct LayoutSize {
  std::int16_t width = 0;
  std::int16_t height = 0;
};
// Margins plus the largest right and bottom edge of the visible entries whose ids are not
// in `excluded`.
[[nodiscard]] LayoutSize LayoutExtent(std::span<const LayoutEntry> table, std::int16_t marginX,
                                      std::int16_t marginY,
                                      std::span<const std::int32_t> excluded = {});

}  // namespace vq

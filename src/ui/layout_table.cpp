#include "ui/layout_table.h"

#include <algorithm>
#include <limits>

namespace vq {

bool IsLayoutEntryUsed(const LayoutEntry& entry) { return entry.itemId > 0; }

bool IsLayoutEntryHidden(const LayoutEntry& entry) {
  return entry.current.left >= kLayoutHiddenOffset;
}

void ResetItemLayout(LayoutTable table) {
  for (LayoutEntry& entry : table)
    if (IsLayoutEntryUsed(entry)) entry.current = entry.original;
}

int FindLayoutItem(std::int32_t itemId, std::span<const LayoutEntry> table) {
  if (itemId <= 0) return -1;
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].itemId == itemId) return static_cast<int>(i);
  return -1;
}

bool GetLayoutItemRect(std::int32_t itemId, LayoutRect* rect, std::span<const LayoutEntry> table) {
  const int index = FindLayoutItem(itemId, table);
  if (index < 0) return false;
  *rect = table[index].current;
  return true;
}

void MoveLayoutItem(std::int32_t itemId, std::int32_t dx, std::int32_t dy, std::int32_t dw,
                    std::int32_t dh, LayoutTable table) {
  const int index = FindLayoutItem(itemId, table);
  if (index < 0) return;
  LayoutRect& r = table[index].current;
  r.left += dx;
  r.top += dy;
  r.right = std::max(r.right + dw, r.left);
  r.bottom = std::max(r.bottom + dh, r.top);
}

namespace {

void ShiftX(LayoutRect& r, std::int32_t dx) {
  r.left += dx;
  r.right += dx;
}

}  // namespace

void HideLayoutItem(std::int32_t itemId, LayoutTable table) {
  const int index = FindLayoutItem(itemId, table);
  if (index >= 0 && !IsLayoutEntryHidden(table[index]))
    ShiftX(table[index].current, kLayoutHiddenOffset);
}

void ShowLayoutItem(std::int32_t itemId, LayoutTable table) {
  const int index = FindLayoutItem(itemId, table);
  if (index >= 0 && IsLayoutEntryHidden(table[index]))
    ShiftX(table[index].current, -kLayoutHiddenOffset);
}

std::int16_t CollapseLayoutBelow(std::int32_t itemId, LayoutTable table, std::int16_t distance) {
  const int index = FindLayoutItem(itemId, table);
  if (index < 0) return 0;
  const std::int32_t top = table[index].current.top;
  auto below = [&](size_t i) {
    const LayoutEntry& e = table[i];
    return static_cast<int>(i) != index && IsLayoutEntryUsed(e) && !IsLayoutEntryHidden(e) &&
           e.current.top > top;
  };
  std::int32_t gap = std::numeric_limits<std::int32_t>::max();
  for (size_t i = 0; i < table.size(); ++i)
    if (below(i)) gap = std::min(gap, table[i].current.top - top);
  std::int32_t shift =
      distance != 0 ? distance : (gap == std::numeric_limits<std::int32_t>::max() ? 0 : gap);
  if (shift == 0) return 0;
  for (size_t i = 0; i < table.size(); ++i) {
    if (below(i)) {
      table[i].current.top -= shift;
      table[i].current.bottom -= shift;
    }
  }
  return static_cast<std::int16_t>(shift);
}

std::int16_t HideLayoutItemsAndCollapse(std::int32_t first, std::int32_t second, LayoutTable table,
                                        std::int16_t distance) {
  if (first >= 1) HideLayoutItem(first, table);
  if (second > 0) HideLayoutItem(second, table);
  const std::int32_t anchor = second > 0 ? second : first;
  if (anchor < 1) return 0;
  return CollapseLayoutBelow(anchor, table, distance);
}

LayoutSize LayoutExtent(std::span<const LayoutEntry> table, std::int16_t marginX,
                        std::int16_t marginY, std::span<const std::int32_t> excluded) {
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  for (const LayoutEntry& e : table) {
    if (!IsLayoutEntryUsed(e) || e.current.left > kLayoutHiddenOffset - 1) continue;
    if (std::find(excluded.begin(), excluded.end(), e.itemId) != excluded.end()) continue;
    right = std::max(right, e.current.right);
    bottom = std::max(bottom, e.current.bottom);
  }
  return {static_cast<std::int16_t>(marginX + right), static_cast<std::int16_t>(marginY + bottom)};
}

}  // namespace vq

/*
 * Works on the one list that holds the items of every page, where the index is the stacking
 * position and the page number is a field of the item. Queries and moves therefore walk the whole
 * list and skip items of other pages. Deleting goes through one helper that unlinks partners
 * before anything is erased, and removing a page builds on it before renumbering. The functions at
 * the end are plain geometry for nudging an item and for fitting it to the paper.
 */
#include "print/page/page_items.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vq {

// The two code sets overlap with different meanings: 2 is the selection here but the page in the
// item settings. An unknown code gives nothing here, while there it means all items.
std::optional<ItemScope> ScopeFromTextEditing(std::int32_t code) {
  switch (code) {
    case 2:
      return ItemScope::kSelected;
    case 3:
      return ItemScope::kPage;
    case 4:
      return ItemScope::kAll;
    default:
      return std::nullopt;
  }
}

ItemScope ScopeFromItemSettings(std::int32_t code) {
  switch (code) {
    case 1:
      return ItemScope::kSelected;
    case 2:
      return ItemScope::kPage;
    default:
      return ItemScope::kAll;
  }
}

bool InScope(const PlacedImageState& item, ItemScope scope, std::int16_t page) {
  switch (scope) {
    case ItemScope::kSelected:
      // The selection counts on the given page only; items selected on other pages are left out.
      return item.page == page && item.base.selected != 0;
    case ItemScope::kPage:
      return item.page == page;
    case ItemScope::kAll:
      return true;
  }
  return false;
}

namespace {

bool Counts(const PlacedImageState& item, std::int16_t page, bool includeSlots) {
  return item.page == page && (includeSlots || !item.IsTemplateSlot());
}

}  // namespace

std::size_t CountItemsOnPage(const PageItems& items, std::int16_t page, bool includeSlots) {
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [&](const auto& item) {
    return Counts(item, page, includeSlots);
  }));
}

std::size_t CountSelectedOnPage(const PageItems& items, std::int16_t page, bool includeSlots) {
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [&](const auto& item) {
    return Counts(item, page, includeSlots) && item.base.selected != 0;
  }));
}

std::size_t ItemPositionOnPage(const PageItems& items, std::size_t index) {
  // Ranks start at 1, so 0 stands for an index outside the list.
  if (index >= items.size()) return 0;
  const std::int16_t page = items[index].page;
  std::size_t position = 0;
  for (std::size_t k = 0; k <= index; ++k) position += items[k].page == page ? 1 : 0;
  return position;
}

std::optional<std::size_t> ItemAt(const PageItems& items, std::size_t n, std::int16_t page,
                                  bool includeSlots) {
  for (std::size_t k = 0; k < items.size(); ++k) {
    // The countdown runs only for items that count, because the left operand is tested first. An n
    // of 0 wraps to a huge value and so finds nothing.
    if (Counts(items[k], page, includeSlots) && --n == 0) return k;
  }
  return std::nullopt;
}

namespace {

// Exchanges the item with the nearest item of its page in `step`'s direction that is not
// a template slot.
std::size_t ExchangeWithNext(PageItems& items, std::size_t index, std::ptrdiff_t step) {
  if (index >= items.size()) return index;
  const std::int16_t page = items[index].page;
  // The index is signed so that stepping backward past the first item ends the loop instead of
  // wrapping.
  for (auto k = static_cast<std::ptrdiff_t>(index) + step;
       k >= 0 && k < static_cast<std::ptrdiff_t>(items.size()); k += step) {
    const PlacedImageState& other = items[static_cast<std::size_t>(k)];
    if (other.page != page || other.IsTemplateSlot()) continue;
    // A swap leaves everything between the two positions where it was, so the other pages and the
    // slots keep their indices.
    std::swap(items[index], items[static_cast<std::size_t>(k)]);
    return static_cast<std::size_t>(k);
  }
  return index;
}

// Repeated exchanges keep the order of the items passed: A B C becomes B A C and then B C A, where
// a single swap with the last would give C B A. An unchanged index means that the end is reached.
std::size_t MoveToEnd(PageItems& items, std::size_t index, std::ptrdiff_t step) {
  for (std::size_t moved = ExchangeWithNext(items, index, step); moved != index;
       moved = ExchangeWithNext(items, index, step)) {
    index = moved;
  }
  return index;
}

template <typename Predicate>
void RemoveItems(PageItems& items, Predicate doomed) {
  // Unlinking is finished before the erase, while the indices still match the list. The predicate
  // is asked in both passes, so its answer must not depend on anything that unlinking changes.
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (doomed(items[k])) UnlinkPartner(items, k);
  }
  std::erase_if(items, doomed);
}

}  // namespace

std::size_t MoveItemForward(PageItems& items, std::size_t index) {
  return ExchangeWithNext(items, index, 1);
}
std::size_t MoveItemBackward(PageItems& items, std::size_t index) {
  return ExchangeWithNext(items, index, -1);
}
std::size_t MoveItemToFront(PageItems& items, std::size_t index) {
  return MoveToEnd(items, index, 1);
}
std::size_t MoveItemToBack(PageItems& items, std::size_t index) {
  return MoveToEnd(items, index, -1);
}

void SelectItemsOnPage(PageItems& items, std::int16_t page) {
  for (PlacedImageState& item : items) {
    // Only the page is tested, so template slots are selected as well.
    if (item.page == page) item.base.selected = 1;
  }
}

void DeleteSelectedOnPage(PageItems& items, std::int16_t page) {
  RemoveItems(items, [page](const PlacedImageState& item) {
    return item.page == page && item.base.selected != 0;
  });
}

void DeleteItemsOnPage(PageItems& items, std::int16_t page) {
  RemoveItems(items, [page](const PlacedImageState& item) { return item.page == page; });
}

// With after at 2, pages 1, 2 and 3 become 1, 2 and 4, which leaves 3 empty for the new page. The
// page count is the caller's to update.
void ShiftPagesForInsert(PageItems& items, std::vector<LayoutGuide>& guides, std::int16_t after) {
  for (PlacedImageState& item : items) {
    if (item.page > after) ++item.page;
  }
  for (LayoutGuide& guide : guides) {
    if (guide.page > after) ++guide.page;
  }
}

void RemovePage(PageItems& items, std::vector<LayoutGuide>& guides, std::int16_t page) {
  // The deletion has to come before the renumbering; otherwise the next page's items would take
  // this number and be deleted too. The guides below follow the same order.
  DeleteItemsOnPage(items, page);
  for (PlacedImageState& item : items) {
    if (item.page > page) --item.page;
  }
  std::erase_if(guides, [page](const LayoutGuide& guide) { return guide.page == page; });
  for (LayoutGuide& guide : guides) {
    if (guide.page > page) --guide.page;
  }
}

PixelPoint NudgeOffset(NudgeKey key, bool shift) {
  const std::int32_t step = shift ? 10 : 1;
  switch (key) {
    case NudgeKey::kLeft:
      return {-step, 0};
    case NudgeKey::kUp:
      // View coordinates grow downward, so up is negative.
      return {0, -step};
    case NudgeKey::kRight:
      return {step, 0};
    case NudgeKey::kDown:
      return {0, step};
    case NudgeKey::kOther:
      break;
  }
  return {0, 0};
}

// Example: 100 by 50 turned by 90 degrees has a box of 50 by 100. In the area 5,5,205,292 the
// scale is the smaller of 4 and 2.87, giving 287 by 143.5 at x -38.5 and y 76.75. The result is
// the unturned rectangle, so it may reach past the area although the turned item fits.
std::optional<RectD> FitRectToArea(const RectD& mm, double angleDegrees,
                                   const PrintableArea& area) {
  const double radians = angleDegrees * std::numbers::pi / 180;
  // The absolute values give the size of the upright box around the turned rectangle, whatever the
  // direction of the turn.
  const double c = std::abs(std::cos(radians));
  const double s = std::abs(std::sin(radians));
  const double boxWidth = mm.width * c + mm.height * s;
  const double boxHeight = mm.width * s + mm.height * c;
  const double areaWidth = area.right - area.left;
  const double areaHeight = area.bottom - area.top;
  if (boxWidth <= 0.01 || boxHeight <= 0.01 || areaWidth <= 0 || areaHeight <= 0) {
    return std::nullopt;
  }
  // The factor may exceed 1, so small items are enlarged to fill the area.
  const double scale = std::min(areaWidth / boxWidth, areaHeight / boxHeight);
  const double width = mm.width * scale;
  const double height = mm.height * scale;
  return RectD{area.left + (areaWidth - width) / 2, area.top + (areaHeight - height) / 2, width,
               height};
}

std::vector<std::size_t> ItemsOutsideArea(const PageItems& items, const PrintableArea& area) {
  std::vector<std::size_t> outside;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const RectD& mm = items[k].positionMm;
    // The comparisons are strict, so an item that just touches the edge is not reported. The angle
    // plays no part here.
    if (mm.x > area.right || mm.y > area.bottom || mm.x + mm.width < area.left ||
        mm.y + mm.height < area.top) {
      outside.push_back(k);
    }
  }
  return outside;
}

RectD MoveRectInside(const RectD& rect, const PrintableArea& bounds) {
  RectD moved = rect;
  if (moved.x + moved.width > bounds.right) moved.x = bounds.right - moved.width;
  if (moved.y + moved.height > bounds.bottom) moved.y = bounds.bottom - moved.height;
  // Left and top come last so that they win when the rectangle is too large: a width of 250 in
  // bounds from 5 to 205 first gives x -45, then 5. The size never changes.
  if (moved.x < bounds.left) moved.x = bounds.left;
  if (moved.y < bounds.top) moved.y = bounds.top;
  return moved;
}

}  // namespace vq

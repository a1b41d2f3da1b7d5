// The layout's page list and its exchange with the undo store.
#include "print/page/layout_pages.h"

#include <algorithm>
#include <utility>

namespace vq {

// Keeps the page count and the current page in step with items and guides as pages come and go,
// and converts the layout to and from its undo state. Page numbers start at 1, and the editing
// methods keep currentPage within the count.
bool LayoutPages::SetCurrentPage(std::int16_t page) {
  if (page < 1 || page > pageCount || page == currentPage) return false;
  currentPage = page;
  return true;
}

void LayoutPages::InsertPageAfter(std::int16_t after) {
  // 0 inserts before the first page. With 3 pages, 7 is cut to 3 and the new page is number 4.
  const auto at = std::clamp<std::int16_t>(after, 0, pageCount);
  ShiftPagesForInsert(items, guides, at);
  ++pageCount;
  currentPage = static_cast<std::int16_t>(at + 1);
}

void LayoutPages::DeletePage(std::int16_t page) {
  if (page < 1 || page > pageCount) return;
  RemovePage(items, guides, page);
  // Deleting the sole page runs RemovePage on it but keeps the count at 1.
  if (pageCount > 1) --pageCount;
  currentPage = std::clamp<std::int16_t>(currentPage, 1, pageCount);
}

bool LayoutPages::HasPictures(std::int16_t page) const {
  return CountItemsOnPage(items, page, false) > 0;
}

LayoutState ToLayoutState(const LayoutPages& pages, const std::string& versionText,
                          SnapshotKind kind) {
  LayoutState state;
  state.layout.versionText = versionText;
  state.layout.kind = kind;
  state.layout.pageCount = pages.pageCount;
  state.layout.currentPage = pages.currentPage;
  state.layout.items = pages.items;
  state.pages.grid = pages.grid;
  state.pages.guides = pages.guides;
  return state;
}

LayoutPages FromRestoredLayout(const RestoredLayout& restored, const LayoutPages& onScreen) {
  LayoutPages pages;
  pages.items = restored.layout.items;
  pages.pageCount = std::max<std::int16_t>(restored.layout.pageCount, 1);
  // The count is raised to the highest page an item names, so no item lies beyond the last page.
  for (const PlacedImageState& item : pages.items) {
    pages.pageCount = std::max(pages.pageCount, item.page);
  }
  pages.currentPage = std::clamp<std::int16_t>(restored.layout.currentPage, 1, pages.pageCount);
  pages.grid = onScreen.grid;
  pages.guides = onScreen.guides;
  // ToLayoutState does not store snapOn, so the setting on screen stays.
  pages.snapOn = onScreen.snapOn;
  if (restored.pages) {
    pages.grid = restored.pages->grid;
    pages.guides = restored.pages->guides;
  }
  if (restored.clearGuides) pages.guides.clear();
  return pages;
}

}  // namespace vq

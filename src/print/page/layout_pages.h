#pragma once
// The layout on screen: every page's items in one stacking list, the page count and the
// current page, the grid and the guides. The page list's operations that need no window
// live here; the undo store keeps and returns this state as a whole.
#include <cstdint>
#include <string>
#include <vector>

#include "print/layout_undo_store.h"
#include "print/page/grid_guides.h"
#include "print/page/page_items.h"
#include "prefs/print_layout_document.h"

namespace vq {

struct LayoutPages {
  PageItems items;
  std::int16_t pageCount = 1;
  std::int16_t currentPage = 1;  // from 1
  PrintGrid grid = DefaultLayoutGrid();
  // Moved and resized items snap to the shown aids; a setting of the open layout only,
  // neither undone nor stored.
  bool snapOn = true;
  std::vector<LayoutGuide> guides;

  // False (nothing changed) for a page beyond the count or the current one.
  bool SetCurrentPage(std::int16_t page);
  // A page after `after`; later pages' items and guides move one page up. The new page
  // becomes current.
  void InsertPageAfter(std::int16_t after);
  // The page's items and guides go, later pages move down; the last page stays, emptied.
  void DeletePage(std::int16_t page);
  // Whether the page holds more than its empty template slots.
  [[nodiscard]] bool HasPictures(std::int16_t page) const;
};

// The state the undo store keeps, and back; a restored state's pages are bounded so that
// the current page lies within the count.
[[nodiscard]] LayoutState ToLayoutState(const LayoutPages& pages, const std::string& versionText,
                                        SnapshotKind kind);
[[nodiscard]] LayoutPages FromRestoredLayout(const RestoredLayout& restored,
                                             const LayoutPages& onScreen);

}  // namespace vq

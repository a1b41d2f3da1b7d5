/*
 * Checks which page menu commands can be chosen for a given layout, which text each entry shows,
 * how a chosen id leads back to its command, and how guides are looked up and deleted by page. The
 * entries are computed afresh from the layout on each call, so the tests change the layout step by
 * step and ask again. They leave the current page at its default, and the expectations treat page
 * 1 as current.
 */
#include "print/page/page_menu.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <vector>

#include "print/page/grid_guides.h"
#include "print/resource_ids.h"

using namespace vq;

namespace {

using C = PageMenuCommand;

PlacedImageState Picture(std::uint32_t id, std::int16_t page, bool selected = false) {
  PlacedImageState item;
  item.uniqueId = id;
  item.page = page;
  item.base.isPicture = 1;
  item.base.selected = selected ? 1 : 0;
  item.positionMm = {10, 10, 40, 30};
  return item;
}

// The commands that can be chosen, in menu order.
std::vector<C> Enabled(const LayoutPages& pages) {
  std::vector<C> enabled;
  for (const PageMenuEntry& entry : PageMenuEntries(pages)) {
    if (entry.enabled) enabled.push_back(entry.command);
  }
  return enabled;
}

// The result for a missing command is -1 rather than 0, because 0 is the text id of a separator.
int TextOf(const LayoutPages& pages, C command) {
  for (const PageMenuEntry& entry : PageMenuEntries(pages)) {
    if (entry.command == command) return entry.textId;
  }
  return -1;
}

}  // namespace

TEST_CASE("the page menu's entries follow the layout") {
  LayoutPages pages;
  const std::vector<PageMenuEntry> entries = PageMenuEntries(pages);
  REQUIRE(entries.size() == kPageMenuEntryCount);
  // Separators at 2, 6, 10, 18 and 21 (from 1), and only there.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The index counts from 0, so each number is one below the entry's place in the menu.
    const bool separator = i == 1 || i == 5 || i == 9 || i == 17 || i == 20;
    CHECK((entries[i].textId == 0) == separator);
  }
  // One empty page: inserting a page, the text of several items, the four layers and
  // snapping.
  CHECK(Enabled(pages) == std::vector<C>{C::kInsertPage, C::kTextOfSeveral, C::kTextBoxes,
                                         C::kTemplates, C::kGrid, C::kGuides, C::kSnap});

  // An item on another page only: the layout has items, this page none; two pages.
  pages.pageCount = 2;
  // The item and the guide are both on page 2. Deleting all items or all guides is therefore
  // possible, while the commands for this page's items and guides stay disabled. The second page
  // is what makes deleting pages possible.
  pages.items = {Picture(1, 2)};
  pages.guides = {{1, 1, 2, 50.0}};
  CHECK(Enabled(pages) == std::vector<C>{C::kDeleteAllItems, C::kInsertPage, C::kDeletePage,
                                         C::kDeleteAllPages, C::kTextOfSeveral, C::kTextBoxes,
                                         C::kTemplates, C::kGrid, C::kGuides, C::kDeleteAllGuides,
                                         C::kSnap});

  // Two items of this page, one selected and cropped: the one-item commands too.
  pages.items = {Picture(1, 1, true), Picture(2, 1)};
  pages.items[0].cropMode = 1;
  // This guide lies on page 1, which is what enables deleting the guides of this page; the earlier
  // one on page 2 does not.
  pages.guides.push_back({1, 0, 1, 20.0});
  const std::vector<C> one = Enabled(pages);
  for (const C command : {C::kSelectAllOnPage, C::kDeleteItemsOnPage, C::kDeleteSelectedOnPage,
                          C::kRotateClockwise, C::kFlipVertical, C::kCentre, C::kFitToPage,
                          C::kCropMode, C::kTextOfSelected, C::kDeleteGuidesOnPage}) {
    CHECK(std::find(one.begin(), one.end(), command) != one.end());
  }
  // The text names what choosing the entry will do, so a cropped item is offered the crop mode's
  // end.
  CHECK(TextOf(pages, C::kCropMode) == IDS_PRINT_MENU_CROP_OFF);
  // Both selected: turning still, the commands on one item no more.
  pages.items[1].base.selected = 1;
  const std::vector<C> two = Enabled(pages);
  CHECK(std::find(two.begin(), two.end(), C::kRotateCounterClockwise) != two.end());
  for (const C command : {C::kCentre, C::kFitToPage, C::kCropMode, C::kTextOfSelected}) {
    CHECK(std::find(two.begin(), two.end(), command) == two.end());
  }
  // The first item is still cropped, but with two selected the entry is disabled and its text no
  // longer follows that item.
  CHECK(TextOf(pages, C::kCropMode) == IDS_PRINT_MENU_CROP_ON);
  // A selected template slot counts as an item but has no text of its own.
  pages.items = {Picture(1, 1, true)};
  pages.items[0].base.isPicture = 0;
  pages.items[0].templateSlot = 1;
  // Makes sure that the two fields set above really produce a template slot; otherwise the checks
  // below would be about an ordinary item.
  REQUIRE(pages.items[0].IsTemplateSlot());
  const std::vector<C> slot = Enabled(pages);
  CHECK(std::find(slot.begin(), slot.end(), C::kCentre) != slot.end());
  CHECK(std::find(slot.begin(), slot.end(), C::kTextOfSelected) == slot.end());
}

TEST_CASE("the page menu's texts say what choosing them does to the layers and snapping") {
  LayoutPages pages;
  pages.grid.textBoxesActive = pages.grid.templatesActive = pages.grid.guidesActive = 1;
  // The grid is set opposite to the three other layers, so an entry that read the wrong flag would
  // show the wrong text. Snapping is left at its default, which is on.
  pages.grid.active = 0;
  CHECK(TextOf(pages, C::kTextBoxes) == IDS_PRINT_MENU_HIDE_TEXT_BOXES);
  CHECK(TextOf(pages, C::kTemplates) == IDS_PRINT_MENU_HIDE_TEMPLATES);
  CHECK(TextOf(pages, C::kGuides) == IDS_PRINT_MENU_HIDE_GUIDES);
  CHECK(TextOf(pages, C::kGrid) == IDS_PRINT_MENU_SHOW_GRID);
  CHECK(TextOf(pages, C::kSnap) == IDS_PRINT_MENU_SNAP_OFF);
  pages.grid.textBoxesActive = pages.grid.templatesActive = pages.grid.guidesActive = 0;
  pages.grid.active = 1;
  pages.snapOn = false;
  CHECK(TextOf(pages, C::kTextBoxes) == IDS_PRINT_MENU_SHOW_TEXT_BOXES);
  CHECK(TextOf(pages, C::kTemplates) == IDS_PRINT_MENU_SHOW_TEMPLATES);
  CHECK(TextOf(pages, C::kGuides) == IDS_PRINT_MENU_SHOW_GUIDES);
  CHECK(TextOf(pages, C::kGrid) == IDS_PRINT_MENU_HIDE_GRID);
  CHECK(TextOf(pages, C::kSnap) == IDS_PRINT_MENU_SNAP_ON);
}

TEST_CASE("a chosen id names its entry's command; separators and other ids none") {
  // An id is the base plus the entry's place in the menu, counted from 1 with the separators
  // included. Deleting all pages is thus 9, although separators at 2 and 6 come before it.
  CHECK(PageMenuCommandOf(IDM_PRINT_PAGE_MENU_BASE + 1) == C::kSelectAllOnPage);
  CHECK(PageMenuCommandOf(IDM_PRINT_PAGE_MENU_BASE + 9) == C::kDeleteAllPages);
  CHECK(PageMenuCommandOf(IDM_PRINT_PAGE_MENU_BASE + 28) == C::kSnap);
  CHECK_FALSE(PageMenuCommandOf(IDM_PRINT_PAGE_MENU_BASE + 2));
  // The base itself and base + 29 lie just outside the range at either end, since snapping at 28
  // is the last entry.
  CHECK_FALSE(PageMenuCommandOf(IDM_PRINT_PAGE_MENU_BASE));
  CHECK_FALSE(PageMenuCommandOf(IDM_PRINT_PAGE_MENU_BASE + 29));
  CHECK_FALSE(PageMenuCommandOf(0));
}

TEST_CASE("a page's guides go alone; any guide counts for all pages") {
  std::vector<LayoutGuide> guides = {{1, 1, 1, 10.0}, {1, 0, 2, 20.0}, {1, 1, 1, 30.0}};
  CHECK(HasGuides(guides, 1));
  CHECK_FALSE(HasGuides(guides, 3));
  // Both guides of page 1 go although the guide of page 2 stands between them, so the deletion
  // must not skip or stop early when it removes an element.
  DeleteGuidesOnPage(guides, 1);
  REQUIRE(guides.size() == 1);
  CHECK(guides[0].page == 2);
  CHECK_FALSE(HasGuides(guides, 1));
  // Page 0 stands for all pages: the guide left on page 2 counts here, though page 1 has none.
  CHECK(HasGuides(guides, 0));
  guides[0].used = 0;  // a free slot is no guide
  CHECK_FALSE(HasGuides(guides, 0));
}

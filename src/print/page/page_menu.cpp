// Which entries the page's menu offers, and which of them the layout lets be chosen.
#include "print/page/page_menu.h"

#include "print/page/grid_guides.h"
#include "print/resource_ids.h"

namespace vq {

// The order is fixed, separators included; the layout changes only texts and enabled flags.
// PageMenuCommandOf relies on this, because it looks commands up in a list built from a default
// layout, so no entry may be added, dropped or moved depending on `pages`.
std::vector<PageMenuEntry> PageMenuEntries(const LayoutPages& pages) {
  using C = PageMenuCommand;
  const std::int16_t page = pages.currentPage;
  // Template slots count as items here.
  const bool pageHasItems = CountItemsOnPage(pages.items, page, true) > 0;
  const std::size_t selected = CountSelectedOnPage(pages.items, page, true);
  // Set only when exactly one item on the page is selected. With none or several it stays null,
  // which disables centre, fit, crop and the text of the selected picture. It points into
  // `pages.items`.
  const PlacedImageState* single = nullptr;
  if (selected == 1) {
    for (const PlacedImageState& item : pages.items) {
      if (item.page == page && item.base.selected != 0) single = &item;
    }
  }
  // A sole page cannot be deleted, yet deleting all pages stays available for a sole page that
  // holds items.
  const bool manyPages = pages.pageCount > 1;
  const PrintGrid& grid = pages.grid;
  // The text names what choosing the entry will do, so a set flag gives the hide text and a clear
  // one the show text.
  const auto shown = [](std::uint8_t flag, int hide, int show) { return flag != 0 ? hide : show; };
  const PageMenuEntry separator{};
  // The list must hold exactly kPageMenuEntryCount entries, separators included, since that
  // constant bounds the index used in PageMenuCommandOf.
  std::vector<PageMenuEntry> entries = {
      {C::kSelectAllOnPage, IDS_PRINT_MENU_SELECT_ALL_ON_PAGE, pageHasItems},
      separator,
      {C::kDeleteItemsOnPage, IDS_PRINT_MENU_DELETE_ALL_ON_PAGE, pageHasItems},
      {C::kDeleteSelectedOnPage, IDS_PRINT_MENU_DELETE_SELECTED_ON_PAGE, selected > 0},
      {C::kDeleteAllItems, IDS_PRINT_MENU_DELETE_ALL_ITEMS, !pages.items.empty()},
      separator,
      {C::kInsertPage, IDS_PRINT_MENU_INSERT_PAGE, true},
      {C::kDeletePage, IDS_PRINT_MENU_DELETE_PAGE, manyPages},
      {C::kDeleteAllPages, IDS_PRINT_MENU_DELETE_ALL_PAGES, manyPages || pageHasItems},
      separator,
      {C::kRotateClockwise, IDS_PRINT_MENU_ROTATE_CLOCKWISE, selected > 0},
      {C::kRotateCounterClockwise, IDS_PRINT_MENU_ROTATE_COUNTER_CLOCKWISE, selected > 0},
      {C::kFlipHorizontal, IDS_PRINT_MENU_FLIP_HORIZONTAL, selected > 0},
      {C::kFlipVertical, IDS_PRINT_MENU_FLIP_VERTICAL, selected > 0},
      {C::kCentre, IDS_PRINT_MENU_CENTRE, single != nullptr},
      {C::kFitToPage, IDS_PRINT_MENU_FIT, single != nullptr},
      {C::kCropMode,
       single != nullptr && single->cropMode != 0 ? IDS_PRINT_MENU_CROP_OFF
                                                  : IDS_PRINT_MENU_CROP_ON,
       single != nullptr},
      separator,
      {C::kTextOfSelected, IDS_PRINT_MENU_TEXT_OF_SELECTED,
       single != nullptr && !single->IsTemplateSlot()},
      {C::kTextOfSeveral, IDS_PRINT_MENU_TEXT_OF_SEVERAL, true},
      separator,
      {C::kTextBoxes,
       shown(grid.textBoxesActive, IDS_PRINT_MENU_HIDE_TEXT_BOXES, IDS_PRINT_MENU_SHOW_TEXT_BOXES),
       true},
      {C::kTemplates,
       shown(grid.templatesActive, IDS_PRINT_MENU_HIDE_TEMPLATES, IDS_PRINT_MENU_SHOW_TEMPLATES),
       true},
      {C::kGrid, shown(grid.active, IDS_PRINT_MENU_HIDE_GRID, IDS_PRINT_MENU_SHOW_GRID), true},
      {C::kGuides, shown(grid.guidesActive, IDS_PRINT_MENU_HIDE_GUIDES, IDS_PRINT_MENU_SHOW_GUIDES),
       true},
      {C::kDeleteGuidesOnPage, IDS_PRINT_MENU_DELETE_GUIDES_ON_PAGE, HasGuides(pages.guides, page)},
      {C::kDeleteAllGuides, IDS_PRINT_MENU_DELETE_ALL_GUIDES, HasGuides(pages.guides, 0)},
      {C::kSnap, pages.snapOn ? IDS_PRINT_MENU_SNAP_OFF : IDS_PRINT_MENU_SNAP_ON, true},
  };
  return entries;
}

std::optional<PageMenuCommand> PageMenuCommandOf(int id) {
  const int position = id - IDM_PRINT_PAGE_MENU_BASE;
  // Positions count from 1, so the base id itself gives nothing. Separators take up positions too:
  // base + 1 is order[0], select all; base + 2 is a separator and gives nothing; base + 3 is
  // order[2], delete the page's items.
  if (position < 1 || position > static_cast<int>(kPageMenuEntryCount)) return std::nullopt;
  // The commands follow the entries' order; a separator is never returned by the menu.
  static const std::vector<PageMenuEntry> order = PageMenuEntries(LayoutPages{});
  const PageMenuCommand command = order[static_cast<std::size_t>(position - 1)].command;
  if (command == PageMenuCommand::kSeparator) return std::nullopt;
  return command;
}

}  // namespace vq

// The page's right-button menu: built from its entries at the click, tracked there, and
// the chosen command carried out with the undo snapshot it needs.
#include <windows.h>

#include <string>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "print/page/grid_guides.h"
#include "print/page/item_commands.h"
#include "print/page/page_menu.h"
#include "print/print_layout_dialog.h"
#include "print/resource_ids.h"
#include "print/window/item_tracking.h"
#include "print/window/page_view.h"
#include "ui/alerts.h"

namespace vq {

namespace {

std::string MenuText(int id) {
  char text[256] = {};
  LoadStringA(ModuleInstance(), static_cast<UINT>(id), text, sizeof text);
  return text;
}

void Invert(std::uint8_t& flag) { flag = flag != 0 ? 0 : 1; }

}  // namespace

void PrintLayoutDialog::ShowContextMenu(POINT screen) {
  const UniqueMenu menu(CreatePopupMenu());
  if (menu) {
    const std::vector<PageMenuEntry> entries = PageMenuEntries(pages_);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const PageMenuEntry& entry = entries[i];
      const UINT id = static_cast<UINT>(IDM_PRINT_PAGE_MENU_BASE + static_cast<int>(i) + 1);
      if (entry.textId == 0) {
        InsertMenuA(menu.Get(), static_cast<UINT>(i), MF_BYPOSITION | MF_SEPARATOR, id, nullptr);
        continue;
      }
      const std::string text = MenuText(entry.textId);
      InsertMenuA(menu.Get(), static_cast<UINT>(i),
                  MF_BYPOSITION | MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED), id,
                  text.c_str());
    }
    const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y,
                                      0, page_, nullptr);
    // A greyed entry is never returned, but the layout is asked again all the same.
    if (const auto command = PageMenuCommandOf(chosen)) {
      const std::vector<PageMenuEntry> now = PageMenuEntries(pages_);
      if (now[static_cast<std::size_t>(chosen - IDM_PRINT_PAGE_MENU_BASE - 1)].enabled) {
        RunPageMenuCommand(*command, screen);
      }
    }
  }
  RefreshPageControls();
}

void PrintLayoutDialog::RunPageMenuCommand(PageMenuCommand command, POINT screen) {
  using C = PageMenuCommand;
  const std::int16_t page = pages_.currentPage;
  // The commands that change the page's items or pages refresh the page controls, the
  // panel and the source strip's marks; the flags only redraw the page.
  const auto pageRefresh = [&] {
    if (panelContents_ != nullptr) panelContents_->Refresh();
    RefreshPageControls();
    RefreshPageView();
  };
  switch (command) {
    case C::kSeparator:
      return;
    case C::kSelectAllOnPage:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      SelectItemsOnPage(pages_.items, page);
      pageRefresh();
      return;
    case C::kDeleteItemsOnPage:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      DeleteItemsOnPage(pages_.items, page);
      pageRefresh();
      return;
    case C::kDeleteSelectedOnPage:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      DeleteSelectedOnPage(pages_.items, page);
      pageRefresh();
      return;
    case C::kDeleteAllItems:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      pages_.items.clear();
      pageRefresh();
      return;
    case C::kInsertPage:
      InsertPage();
      return;
    case C::kDeletePage:
      DeleteCurrentPage();
      return;
    case C::kDeleteAllPages:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      DeleteAllPages();
      pageRefresh();
      return;
    case C::kRotateClockwise:
    case C::kRotateCounterClockwise:
    case C::kFlipHorizontal:
    case C::kFlipVertical:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      RotateFlipSelected(pages_.items, page,
                         command == C::kRotateClockwise          ? 1
                         : command == C::kRotateCounterClockwise ? -1
                                                                 : 0,
                         command == C::kFlipHorizontal, command == C::kFlipVertical);
      pageRefresh();
      return;
    case C::kCentre:
      ApplyToSelection(IDC_PRINT_PAGE_CENTRE, false);
      return;
    case C::kFitToPage:
      ApplyToSelection(IDC_PRINT_PAGE_FIT, false);
      return;
    case C::kCropMode:
      ApplyToSelection(IDC_PRINT_PAGE_CROP, false);
      return;
    case C::kTextOfSelected:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      EditItemText();
      return;
    case C::kTextOfSeveral: {
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      // The dialog stands beside the picture that was clicked.
      POINT client = screen;
      ScreenToClient(view_->Control(), &client);
      const auto hit = HitTestItem(*view_, pages_, client);
      EditCopyrightNotice(hit ? std::optional<std::size_t>(hit->index) : std::nullopt);
      return;
    }
    case C::kTextBoxes:
    case C::kTemplates:
    case C::kGrid:
    case C::kGuides: {
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      PrintGrid& grid = pages_.grid;
      Invert(command == C::kTextBoxes   ? grid.textBoxesActive
             : command == C::kTemplates ? grid.templatesActive
             : command == C::kGrid      ? grid.active
                                        : grid.guidesActive);
      RefreshPageView();
      return;
    }
    case C::kDeleteGuidesOnPage:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      DeleteGuidesOnPage(pages_.guides, page);
      RefreshPageView();
      return;
    case C::kDeleteAllGuides:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      pages_.guides.clear();
      RefreshPageView();
      return;
    case C::kSnap:
      // A setting of the open layout: no snapshot, nothing to redraw.
      pages_.snapOn = !pages_.snapOn;
      return;
  }
}

void PrintLayoutDialog::DeleteAllPages() {
  // Page 1 goes until one page is left, which is then emptied. The user is asked once, at
  // the first page that holds pictures, with that page shown; a no stops the deleting.
  bool asked = false;
  const auto deleteFirst = [&] {
    if (!asked && pages_.HasPictures(1)) {
      asked = true;
      GoToPage(1);
      if (ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_PRINT_DELETE_PAGE_WITH_IMAGES, true,
                    page_) != IDYES) {
        return false;
      }
    }
    pages_.DeletePage(1);
    return true;
  };
  while (pages_.pageCount >= 2) {
    if (!deleteFirst()) return;
  }
  (void)deleteFirst();
}

}  // namespace vq

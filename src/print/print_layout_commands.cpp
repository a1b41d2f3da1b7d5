// The commands of the print layout's two windows: which command does what, and which undo
// snapshot it takes first.
#include <string>

#include "print/page/item_commands.h"
#include "core/module_instance.h"
#include "print/print_layout_dialog.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "print/text/caption_layout.h"
#include "print/window/image_frame_dialog.h"
#include "print/window/image_text_dialog.h"
#include "print/window/item_tracking.h"
#include "print/window/text_editor.h"
#include "print/window/page_view.h"
#include "print/window/tool_column.h"

namespace vq {

namespace {

// The high bit means the key is down. GetKeyState answers for the moment of the message being
// handled, so a modifier released since then still counts.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

// Works on exactly one selected item of the current page; with none or several it does nothing.
// The snapshot comes before the change, so undo returns to the layout as it was. Shift matters
// only for rotating, where it reverses the direction.
void PrintLayoutDialog::ApplyToSelection(int command, bool shift) {
  if (CountSelectedOnPage(pages_.items, pages_.currentPage, true) != 1) return;
  SaveUndoSnapshot(SnapshotKind::kUndoable);
  const std::int16_t page = pages_.currentPage;
  switch (command) {
    case IDC_PRINT_PAGE_ROTATE:
      RotateFlipSelected(pages_.items, page, shift ? -1 : 1, false, false);
      break;
    case IDC_PRINT_PAGE_FLIP_VERTICAL:
      RotateFlipSelected(pages_.items, page, 0, false, true);
      break;
    case IDC_PRINT_PAGE_FLIP_HORIZONTAL:
      RotateFlipSelected(pages_.items, page, 0, true, false);
      break;
    case IDC_PRINT_PAGE_CENTRE:
      CenterSelected(pages_.items, page, paper_.area);
      break;
    case IDC_PRINT_PAGE_FIT:
      FitSelectedToPage(pages_.items, page, paper_.area);
      break;
    case IDC_PRINT_PAGE_CROP:
      ToggleCropMode(pages_.items, page);
      break;
    default:
      return;
  }
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageControls();
  RefreshPageView();
}

// Unlike ApplyToSelection this takes any number of selected items. The count is checked first so
// that an empty selection does not overwrite the undo snapshot with an unchanged layout.
void PrintLayoutDialog::RemoveSelected() {
  if (CountSelectedOnPage(pages_.items, pages_.currentPage, true) == 0) return;
  SaveUndoSnapshot(SnapshotKind::kUndoable);
  DeleteSelectedOnPage(pages_.items, pages_.currentPage);
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageControls();
  RefreshPageView();
}

NudgeKey ArrowKeyOf(int virtualKey) {
  switch (virtualKey) {
    case VK_LEFT:
      return NudgeKey::kLeft;
    case VK_UP:
      return NudgeKey::kUp;
    case VK_RIGHT:
      return NudgeKey::kRight;
    case VK_DOWN:
      return NudgeKey::kDown;
    default:
      return NudgeKey::kOther;
  }
}

// One step of an arrow key on all selected items of the current page. Only the first step of a run
// takes a snapshot, so one undo takes back the whole run rather than its last step.
void PrintLayoutDialog::NudgeSelected(int key, bool shift, bool firstStep) {
  if (view_ == nullptr || CountSelectedOnPage(pages_.items, pages_.currentPage, true) == 0) return;
  const NudgeKey which = ArrowKeyOf(key);
  if (which == NudgeKey::kOther) return;
  const PixelPoint offset = NudgeOffset(which, shift);
  // The offset is in screen pixels and the items are in millimetres: at 4 pixels per mm, an offset
  // of 1 pixel moves an item by 0.25 mm. The same key press therefore moves less on the paper the
  // further the view is zoomed in.
  const double mmPerPixel = 1.0 / view_->Transform().pixelsPerMm;
  if (firstStep) SaveUndoSnapshot(SnapshotKind::kUndoable);
  MoveSelected(pages_.items, pages_.currentPage, offset.x * mmPerPixel, offset.y * mmPerPixel);
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageView();
}

// Returns true only for closing and for selecting all; the other commands return false even when
// they were carried out, so the result does not tell whether the id was known.
bool PrintLayoutDialog::OnPageCommand(int id, int code, LPARAM lParam) {
  (void)lParam;
  switch (id) {
    case IDCANCEL:
    case IDC_PRINT_PANEL_CLOSE:
    case IDC_PRINT_CLOSE_KEY:
      // This snapshot is what InitControlPanel restores at the next opening, so it must be taken
      // before the loop ends.
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      EndLoop();
      return true;
    case IDC_PRINT_PAGE_PAGE_ADD:
      InsertPage();
      return false;
    case IDC_PRINT_PAGE_PAGE_DELETE:
      DeleteCurrentPage();
      return false;
    case IDC_PRINT_PAGE_PLACE:
      // Without a selected source file nothing is placed and nothing is redrawn. The state of the
      // Alt key is passed on to the panel.
      if (panelContents_ != nullptr && panelContents_->SelectedSourceCount() > 0) {
        panelContents_->AddSelectedFilesToPage(KeyDown(VK_MENU));
        RefreshPageControls();
        RefreshPageView();
      }
      return false;
    case IDC_PRINT_PAGE_REMOVE:
      RemoveSelected();
      return false;
    case IDC_PRINT_PAGE_ROTATE:
    case IDC_PRINT_PAGE_FLIP_VERTICAL:
    case IDC_PRINT_PAGE_FLIP_HORIZONTAL:
    case IDC_PRINT_PAGE_CENTRE:
    case IDC_PRINT_PAGE_FIT:
    case IDC_PRINT_PAGE_CROP:
      ApplyToSelection(id, KeyDown(VK_SHIFT));
      return false;
    case IDC_PRINT_PAGE_TO_TOP:
    case IDC_PRINT_PAGE_TO_BOTTOM:
      // The tools are static controls, which also report double clicks and enabling under the same
      // id; only the plain click may act.
      if (code == STN_CLICKED) Restack(id == IDC_PRINT_PAGE_TO_TOP, KeyDown(VK_SHIFT));
      return false;
    case IDC_PRINT_PAGE_TEXT_EDIT:
      if (code == STN_CLICKED) ShowTextToolMenu();
      return false;
    case IDM_PRINT_EDIT_IMAGE_TEXT:
      EditItemText();
      return false;
    case IDM_PRINT_EDIT_COPYRIGHT:
      EditCopyrightNotice();
      return false;
    case IDC_PRINT_PAGE_FRAME:
      // The controls are refreshed only when the dialog reports true.
      if (code == STN_CLICKED && RunImageFrameDialog(page_, *this)) RefreshPageControls();
      return false;
    case IDC_PRINT_PAGE_TEXT_NEW:
      if (code == STN_CLICKED) ToggleTextBoxTool();
      return false;
    case IDC_PRINT_PAGE_LAYOUT_FILE:
      if (code == STN_CLICKED) ExportPictures();
      return false;
    case IDC_PRINT_PAGE_ZOOM:
      if (view_ != nullptr) view_->ShowZoomMenu();
      return false;
    case IDC_PRINT_PAGE_HELP_MENU:
      // The host's callbacks are optional, so each is tested before its call.
      if (code == STN_CLICKED && PrintLayoutHostOf().helpMenu) PrintLayoutHostOf().helpMenu(page_);
      return false;
    case IDC_PRINT_PAGE_HELP_DOCUMENT:
      if (code == STN_CLICKED && PrintLayoutHostOf().helpDocument)
        PrintLayoutHostOf().helpDocument();
      return false;
    case IDC_PRINT_PAGE_ABOUT:
      if (code == STN_CLICKED && PrintLayoutHostOf().aboutBox) PrintLayoutHostOf().aboutBox(page_);
      return false;
    case IDC_PRINT_UNDO_KEY:
      RestoreSnapshot(true);
      return false;
    case IDC_PRINT_SELECT_ALL_KEY:
      SelectAll();
      return true;
    default:
      return false;
  }
}

// The panel closes with the same snapshot as the page window. Its undo button and its undo key
// differ: the key stops after the swap, the button stores once more.
bool PrintLayoutDialog::OnPanelCommand(int id, int code, LPARAM lParam) {
  switch (id) {
    case IDCANCEL:
    case IDC_PRINT_PANEL_CLOSE:
    case IDC_PRINT_CLOSE_KEY:
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      EndLoop();
      return true;
    case IDC_PRINT_PANEL_UNDO:
      // The panel's button returns to the same state when pressed again (it never redoes).
      RestoreSnapshot(true);
      // Must follow the restore: it stores the layout that was just brought back, in place of the
      // one the swap had put there.
      SaveUndoSnapshot(SnapshotKind::kUndoable);
      return false;
    case IDC_PRINT_UNDO_KEY:
      RestoreSnapshot(true);
      return false;
    case IDC_PRINT_SELECT_ALL_KEY:
      SelectAll();
      return true;
    case IDC_PRINT_FILE_CHANGED:
      OnFileChangedNotice(lParam);
      return false;
    default:
      (void)code;
      return false;
  }
}

}  // namespace vq

namespace vq {

// Only switches the tool on or off. The box itself comes from CreateTextBox, which clears the flag
// again; pressing the button twice leaves the tool off.
void PrintLayoutDialog::ToggleTextBoxTool() {
  textBoxTool_ = !textBoxTool_;
  RefreshPageControls();
}

// Draws a rubber band from `start`, turns it into a text box on the current page and opens the
// editor on it. The view must exist, since it is used here without a test.
void PrintLayoutDialog::CreateTextBox(POINT start) {
  // The tool serves one press, whatever it draws.
  textBoxTool_ = false;
  // Refreshed before the tracking starts, so the button already shows the tool as off while the
  // band is drawn.
  RefreshPageControls();
  const auto band = TrackRubberBand(*view_, start);
  // No band, no box: the layout and the undo snapshot stay as they were.
  if (!band) return;
  SaveUndoSnapshot(SnapshotKind::kUndoable);
  PlacedImageState box;
  box.page = pages_.currentPage;
  box.freeText = 1;
  const IntRect rect{band->left, band->top, band->right, band->bottom};
  // The box keeps its place twice, in view pixels and in millimetres. Both come from the same
  // band, so they agree at the view's present scale.
  box.base.itemRect = box.base.pictureRect = rect;
  box.positionMm = ViewRectToMm(rect, view_->Scale());
  if (panelContents_ != nullptr) box.blocks[0].font = panelContents_->DefaultTextFont();
  box.uniqueId = NextUniqueId(pages_.items);
  // An id of 0 means none could be given. The existing items are then renumbered and the id is
  // asked for again; the new box is not in the list yet, so the renumbering does not touch it.
  if (box.uniqueId == 0) {
    RenumberItems(pages_.items);
    box.uniqueId = NextUniqueId(pages_.items);
  }
  // Items of all pages are deselected, then the new box alone is selected. EditItemText finds its
  // item through the selection and would do nothing if a second item of this page were still
  // selected.
  for (PlacedImageState& item : pages_.items) item.base.selected = 0;
  box.base.selected = 1;
  AddItemKeepingPartners(pages_.items, std::move(box));
  AfterPointerGesture();
  EditItemText();
}

void PrintLayoutDialog::ShowTextToolMenu() {
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  const auto add = [&](int id, int text, bool enabled) {
    char label[96] = {};
    LoadStringA(ModuleInstance(), text, label, sizeof label);
    AppendMenuA(menu.Get(), MF_STRING | (enabled ? 0 : MF_GRAYED), id, label);
  };
  // Greyed unless exactly one item is selected on the page, since EditItemText has nothing to work
  // on otherwise.
  add(IDM_PRINT_EDIT_IMAGE_TEXT, IDS_PRINT_EDIT_IMAGE_TEXT, CurrentItem() != nullptr);
  add(IDM_PRINT_EDIT_COPYRIGHT, IDS_PRINT_EDIT_COPYRIGHT, true);
  AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
  add(IDM_PRINT_NEW_TEXT_BOX, IDS_PRINT_NEW_TEXT_BOX, true);
  RECT button{};
  GetWindowRect(GetDlgItem(page_, IDC_PRINT_PAGE_TEXT_EDIT), &button);
  // With TPM_RETURNCMD the choice comes back as the result instead of as a command message.
  // Closing the menu without a choice gives 0, which matches none of the ids below.
  const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                    button.left, button.top, 0, page_, nullptr);
  if (chosen == IDM_PRINT_NEW_TEXT_BOX) ToggleTextBoxTool();
  if (chosen == IDM_PRINT_EDIT_IMAGE_TEXT) EditItemText();
  if (chosen == IDM_PRINT_EDIT_COPYRIGHT) EditCopyrightNotice();
}

void PrintLayoutDialog::EditCopyrightNotice(std::optional<std::size_t> beside) {
  if (view_ == nullptr) return;
  ImageTextRequest request;
  request.store = Store();
  request.metadata = view_->Captions().Metadata();
  if (panelContents_ != nullptr) request.defaultFont = panelContents_->DefaultTextFont();
  request.scope = copyrightScope_;
  const HWND canvas = view_->Control();
  const PlacedImageState* item =
      beside && *beside < pages_.items.size() ? &pages_.items[*beside] : CurrentItem();
  if (item != nullptr) {
    request.anchor = view_->Transform().ToDevice(item->positionMm);
    // The item's rectangle is in canvas coordinates and must be mapped to the screen;
    // GetWindowRect in the other branch gives screen coordinates already.
    MapWindowPoints(canvas, nullptr, reinterpret_cast<POINT*>(&request.anchor), 2);
  } else {
    GetWindowRect(canvas, &request.anchor);
  }
  // The chosen scope is kept for the next opening, and only when the dialog returns one.
  if (const auto scope = RunImageTextDialog(page_, *this, request)) copyrightScope_ = *scope;
  RefreshPageControls();
}

// Opens the editor over the text of the one selected item. Template slots are refused, and the
// editor object is made on first use and then kept.
void PrintLayoutDialog::EditItemText() {
  PlacedImageState* item = CurrentItem();
  if (item == nullptr || view_ == nullptr || item->IsTemplateSlot()) return;
  if (textEditor_ == nullptr) textEditor_ = std::make_unique<TextEditor>(*this);
  // Where the text lies in the view: a text box's inside, a caption's box (a little higher
  // than its text, so that a new line shows before the page is redrawn).
  const PageTransform transform = view_->Transform();
  const RECT itemRect = transform.ToDevice(item->positionMm);
  const RECT sheet = transform.ToDevice({0, 0, paper_.widthMm, paper_.heightMm});
  CaptionPainter& captions = view_->Captions();
  const std::string rich = captions.ShownRichText(*item, 0);
  // Layout units per screen pixel: pixels per mm times 25.4 gives pixels per inch, so 4 pixels per
  // mm make 101.6, and the units per inch are divided by that.
  const double twipsPerPixel = kLayoutUnitsPerInch / (transform.pixelsPerMm * 25.4);
  const CaptionBox box = LayOutCaption(
      *item, 0,
      {{itemRect.left, itemRect.top, itemRect.right, itemRect.bottom},
       {sheet.left, sheet.top, sheet.right, sheet.bottom},
       0},
      [&](int width) {
        // The layout measures in its own units, the box in pixels, so the width is converted on
        // the way in and the size on the way out. A width below one unit is raised to 1. The cast
        // cuts fractions off, and the added pixel makes up for it: 10.7 becomes 11, so the last
        // line or letter is not clipped.
        const TextLayout* lines =
            rich.empty()
                ? nullptr
                : captions.LayoutOf(rich, std::max(1, static_cast<int>(width * twipsPerPixel)));
        return lines == nullptr ? TextSize{}
                                : TextSize{static_cast<int>(lines->width / twipsPerPixel) + 1,
                                           static_cast<int>(lines->height / twipsPerPixel) + 1};
      });
  RECT place{box.rect.left, box.rect.top, box.rect.right, box.rect.bottom};
  if (item->freeText == 0) {
    if (box.rect.right <= box.rect.left) {  // no caption yet: the width of the picture
      // Starts 2 pixels below the picture with no height; the minimum height below opens it up.
      place = {itemRect.left, itemRect.bottom + 2, itemRect.right, itemRect.bottom + 2};
    }
    // Only the right edge moves, so a narrow caption gets an editor at least as wide as the
    // picture while its left edge stays in place.
    place.right = std::max(place.right, place.left + (itemRect.right - itemRect.left));
    // One tenth higher than the caption, but at least 8 mm: 100 pixels become 110, while 20 pixels
    // at 4 pixels per mm become 32.
    place.bottom = place.top + std::max<LONG>((place.bottom - place.top) * 11 / 10,
                                              static_cast<LONG>(transform.pixelsPerMm * 8));
  }
  MapWindowPoints(view_->Control(), nullptr, reinterpret_cast<POINT*>(&place), 2);
  (void)textEditor_->Begin(*item, place, transform.pixelsPerMm, page_);
}

void PrintLayoutDialog::ToggleShownHelpers() {
  // Templates, grid and guides: all hidden when all are shown, else all shown.
  SaveUndoSnapshot(SnapshotKind::kUndoable);
  PrintGrid& grid = pages_.grid;
  // With only the grid shown, the first call shows all three and the second hides them all.
  const bool allShown = grid.templatesActive != 0 && grid.active != 0 && grid.guidesActive != 0;
  const std::uint8_t shown = allShown ? 0 : 1;
  grid.templatesActive = grid.active = grid.guidesActive = shown;
  RefreshPageView();
}

// Moves the one selected item of the page up or down in the stacking order, by one place with
// `step` and otherwise right to the end. With no or several items selected nothing happens.
void PrintLayoutDialog::Restack(bool up, bool step) {
  if (CountSelectedOnPage(pages_.items, pages_.currentPage, true) != 1) return;
  for (std::size_t i = 0; i < pages_.items.size(); ++i) {
    const PlacedImageState& item = pages_.items[i];
    if (item.page != pages_.currentPage || item.base.selected == 0) continue;
    SaveUndoSnapshot(SnapshotKind::kUndoable);
    if (up) {
      step ? MoveItemForward(pages_.items, i) : MoveItemToFront(pages_.items, i);
    } else {
      step ? MoveItemBackward(pages_.items, i) : MoveItemToBack(pages_.items, i);
    }
    // Moving an item changes positions in the list, so the links between partners are rebuilt
    // afterwards.
    RelinkPartners(pages_.items);
    // The loop must end here: the index no longer stands for the same item, and going on could
    // meet the moved item again.
    break;
  }
  RefreshPageControls();
  RefreshPageView();
}

void PrintLayoutDialog::OnFileChangedNotice(LPARAM notice) {
  // Only a notice this process posted is read and freed; anything else is left alone.
  const auto path = TakePrintLayoutFileNotice(notice);
  if (!path) return;
  // View and panel both renew what they hold for this path before the redraw, which would
  // otherwise show the old picture.
  if (view_ != nullptr) view_->ForgetFile(*path);
  if (panelContents_ != nullptr) panelContents_->RefreshFile(*path);
  RefreshPageView();
}

// Keeps the captions of the page window and the panel looking active or inactive together. TRUE
// means that the message is answered and its result is already set.
BOOL PrintLayoutDialog::SyncActivation(HWND window, bool active, LPARAM other) {
  const HWND partner = window == page_ ? panel_ : page_;
  if (partner == nullptr || syncingActivation_) return FALSE;
  if (reinterpret_cast<HWND>(other) == partner) {
    // Focus moves between the two windows: both captions stay active.
    SetWindowLongPtrA(window, DWLP_MSGRESULT, DefWindowProcA(window, WM_NCACTIVATE, TRUE, 0));
    return TRUE;
  }
  // The message sent to the partner can lead back into this method; the flag stops the two windows
  // from answering each other without end.
  syncingActivation_ = true;
  SendMessageA(partner, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
  syncingActivation_ = false;
  return FALSE;
}

}  // namespace vq

// Drags from the page and from the panel's file browser, and what the page window takes
// when they, the light table or the shell drop pictures on the page or the page strip.
#include <windows.h>
#include <shellapi.h>

#include <cmath>
#include <utility>

#include "formats/image_file_types.h"
#include "lighttable/drag_record_data.h"
#include "lighttable/thumbnail_item.h"
#include "print/page/item_moves.h"
#include "print/print_layout_dialog.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "print/window/page_strip_pane.h"
#include "print/window/page_view.h"

namespace vq {

namespace {

// The point is a copy, so the caller's screen position stays as it was.
POINT ClientPointOf(HWND window, POINT screen) {
  ScreenToClient(window, &screen);
  return screen;
}

// A hidden control still has a rectangle, hence the visibility test. The right and bottom edges do
// not count as inside.
bool OverVisible(HWND control, POINT screen) {
  RECT r{};
  return control != nullptr && IsWindowVisible(control) && GetWindowRect(control, &r) &&
         PtInRect(&r, screen);
}

}  // namespace

// The record is held by value here, so the bytes the span refers to last until the drag has
// returned.
int PrintLayoutDialog::DragSourceFiles(std::vector<std::uint8_t> record, GdiObject<HBITMAP> image,
                                       POINT hotSpot, POINT screen) {
  return RunDrag(DragKind::kFiles, record, std::move(image), hotSpot, screen);
}

// Returns -1 when no drag was begun and 0 once one has ended, whether or not anything was dropped.
// While the host's call runs, dragKind_ tells the drop methods what is under way; outside it the
// kind is kNone, which they read as a drag that began elsewhere.
int PrintLayoutDialog::RunDrag(DragKind kind, std::span<const std::uint8_t> record,
                               GdiObject<HBITMAP> image, POINT hotSpot, POINT screen) {
  const PrintLayoutHost& host = PrintLayoutHostOf();
  // DragDetect comes last because it waits for the mouse: it is true once the pointer leaves the
  // drag threshold with the button down, and false for a plain click.
  if (record.empty() || !host.dragRecord || page_ == nullptr || !DragDetect(page_, screen)) {
    return -1;
  }
  dragKind_ = kind;
  // Items need both effects allowed, since DropEffectAt answers with a move or, on the strip with
  // Ctrl, a copy.
  const DWORD allowed =
      kind == DragKind::kItems ? DROPEFFECT_COPY | DROPEFFECT_MOVE : DROPEFFECT_COPY;
  (void)host.dragRecord(record, allowed, image.Release(), hotSpot);
  // The state is cleared however the drag ended, and the empty list takes the landing picture off
  // the page.
  dragKind_ = DragKind::kNone;
  draggedId_ = 0;
  if (view_ != nullptr) view_->ShowDraggedItems({});
  if (strip_ != nullptr) strip_->Redraw();
  return 0;
}

// The grabbed item is dragged in any case. The other selected items of the current page join it
// only when it is selected itself: with A and B selected, grabbing C drags C alone. True means
// that a drag ran, not that something was dropped.
bool PrintLayoutDialog::DragPageItems(std::size_t grabbed, POINT client) {
  if (view_ == nullptr || grabbed >= pages_.items.size()) return false;
  const PageTransform t = view_->Transform();
  const bool withSelection = pages_.items[grabbed].base.selected != 0;
  std::vector<DraggedEntry> entries;
  for (std::size_t i = 0; i < pages_.items.size(); ++i) {
    const PlacedImageState& item = pages_.items[i];
    const bool dragged = i == grabbed || (withSelection && item.base.selected != 0 &&
                                          item.page == pages_.currentPage);
    // The record names items by id, and zero stands for no item.
    if (!dragged || item.uniqueId == 0) continue;
    const RECT r = t.ToDevice(item.positionMm);
    DraggedEntry entry;
    entry.kind = kDragEntryItem;
    // The grab offset is in device pixels from the item's top-left: a press at x 130 on an item
    // that starts at 100 gives 30.
    entry.offsetX = client.x - r.left;
    entry.offsetY = client.y - r.top;
    entry.itemId = item.uniqueId;
    // The grabbed item comes first: the drop places the others by its offset.
    entries.insert(i == grabbed ? entries.begin() : entries.end(), entry);
  }
  const auto record = EncodeDragRecord(entries);
  if (!record) return false;
  // SnapDropPoint and ShowDropImage work out the movement from these: the rectangle in millimetres
  // and the press in canvas pixels, both as they were before the drag.
  dragRectMm_ = pages_.items[grabbed].positionMm;
  dragPoint_ = client;
  draggedId_ = pages_.items[grabbed].uniqueId;
  POINT screen = client;
  ClientToScreen(view_->Control(), &screen);
  // The page draws the dragged items where they would land, so the drag carries no image.
  return RunDrag(DragKind::kItems, *record, {}, {}, screen) == 0;
}

// Gives the id of the control that would take a drop, or 0. The point is in the page window's
// client pixels and goes through screen coordinates, as the canvas and the strip each have their
// own origin.
int PrintLayoutDialog::DropControlAt(POINT client) const {
  if (page_ == nullptr || view_ == nullptr || strip_ == nullptr) return 0;
  POINT screen = client;
  ClientToScreen(page_, &screen);
  if (OverVisible(view_->Control(), screen)) return IDC_PRINT_PAGE_CANVAS;
  const HWND strip = GetDlgItem(page_, IDC_PRINT_PAGE_STRIP);
  // The strip takes a drop only over one of its pages; a hit of zero or less is the space beside
  // them.
  if (OverVisible(strip, screen) && strip_->HitTestPoint(ClientPointOf(strip, screen), nullptr) > 0)
    return IDC_PRINT_PAGE_STRIP;
  return 0;
}

namespace {

// The picture files a drop carries: the paths of a record's path entries, the light
// table's items its item entries name (while the light table's drag runs), or the shell's
// files; only files the program reads.
std::vector<std::string> DroppedPictureFiles(IDataObject* data, bool itemsAreLightTables) {
  std::vector<std::string> paths;
  // A record, when there is one, decides alone; the host is asked for files only when the data
  // holds none.
  if (const auto record = ReadDragRecord(data)) {
    for (const DraggedEntry& entry : *record) {
      if (entry.kind == kDragEntryPath) {
        paths.push_back(entry.path);
      } else if (entry.kind == kDragEntryItem && itemsAreLightTables) {
        // An id that no longer resolves to a thumbnail is passed over, and the remaining entries
        // still count.
        if (const ThumbnailItem* item = ResolveDraggedItem(entry.itemId))
          paths.push_back(item->Path());
      }
    }
  } else if (const PrintLayoutHost& host = PrintLayoutHostOf(); host.droppedFilePaths) {
    paths = host.droppedFilePaths(data);
  }
  // The filter runs over the paths of all sources, so an empty result means there is nothing to
  // place and the drop is refused.
  std::erase_if(paths, [](const std::string& path) { return !IsSupportedImageFile(path); });
  return paths;
}

}  // namespace

// Decides whether a drop here would be taken and with which effect, and brings the landing picture
// up to date on the way. The effect is none whenever the answer is false; the pointer to it may be
// null.
bool PrintLayoutDialog::DropEffectAt(IDataObject* data, POINT screen, DWORD keys, DWORD* effect) {
  if (effect != nullptr) *effect = DROPEFFECT_NONE;
  if (page_ == nullptr || view_ == nullptr) return false;
  const int control = DropControlAt(ClientPointOf(page_, screen));
  const bool items = dragKind_ == DragKind::kItems;
  // Dragged items need only a readable record, while files need at least one picture the program
  // reads. With kNone the drag came from outside this dialog, so item entries are taken as the
  // light table's.
  const bool taken =
      control != 0 && (items ? ReadDragRecord(data).has_value()
                             : !DroppedPictureFiles(data, dragKind_ == DragKind::kNone).empty());
  // Also called when the drop is refused or is over the strip: without a point it removes the
  // picture left from the last position.
  ShowDropImage(taken && items && control == IDC_PRINT_PAGE_CANVAS
                    ? std::optional<POINT>(ClientPointOf(view_->Control(), screen))
                    : std::nullopt);
  if (!taken) return false;
  // Files are copied onto the page; items move, onto the strip copied with Ctrl.
  DWORD shown = DROPEFFECT_COPY;
  if (items) {
    const bool ctrl = (keys & MK_CONTROL) != 0;
    // Ctrl counts on the strip only; on the canvas items move with or without it.
    shown = control == IDC_PRINT_PAGE_STRIP && ctrl ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  }
  if (effect != nullptr) *effect = shown;
  return true;
}

// Finds where a drop at this canvas pixel would land: either a slot, or a point shifted by the
// snap. The work is done in millimetres: with the origin at 20 and 2 pixels per millimetre, pixel
// 120 is 50 mm. The view must exist.
PrintLayoutDialog::SnappedDrop PrintLayoutDialog::SnapDropPoint(POINT canvasPoint) const {
  SnappedDrop at;
  at.point = canvasPoint;
  const PageTransform t = view_->Transform();
  // Written as a negation so that a scale that is not a number is turned away too, ahead of the
  // divisions.
  if (!(t.pixelsPerMm > 0)) return at;
  const double ppm = t.pixelsPerMm;
  const PointD pointer{(canvasPoint.x - t.originX) / ppm, (canvasPoint.y - t.originY) / ppm};
  // Files are snapped as a point; the page's items by the grabbed item's rectangle.
  RectD rect{pointer.x, pointer.y, 0, 0};
  const PlacedImageState* dragged = nullptr;
  if (dragKind_ == DragKind::kItems) {
    // The rectangle follows the pointer from where it was grabbed: a drag from x 100 to 140 at 2
    // pixels per millimetre moves it by 20 mm.
    rect = dragRectMm_;
    rect.x += (canvasPoint.x - dragPoint_.x) / ppm;
    rect.y += (canvasPoint.y - dragPoint_.y) / ppm;
    // The id is looked up at each call, and when the item has gone the snap runs without one.
    if (const auto index = FindItemById(pages_.items, draggedId_)) dragged = &pages_.items[*index];
  }
  const MoveSnap snap = SnapMovedRect(pages_, paper_, rect, pointer, dragged, ppm);
  at.slot = snap.slot;
  // Into a slot the pointer stays, so that the slot under it is found again.
  if (!snap.slot) {
    // The shift is in millimetres and goes back to pixels, so 1.5 mm at 2 pixels per millimetre
    // adds 3. A direction that did not snap adds nothing.
    at.point.x += std::lround(snap.shift.dx.value_or(0) * ppm);
    at.point.y += std::lround(snap.shift.dy.value_or(0) * ppm);
  }
  return at;
}

// Shows copies of the dragged items where they would land; the layout's own items are not touched.
// With no point, or in a drag of files, the list stays empty and clears what was shown.
void PrintLayoutDialog::ShowDropImage(std::optional<POINT> canvasPoint) {
  if (view_ == nullptr) return;
  std::vector<PlacedImageState> shown;
  if (canvasPoint && dragKind_ == DragKind::kItems) {
    const SnappedDrop at = SnapDropPoint(*canvasPoint);
    const double ppm = view_->Transform().pixelsPerMm;
    const double dx = (at.point.x - dragPoint_.x) / ppm;
    const double dy = (at.point.y - dragPoint_.y) / ppm;
    for (const PlacedImageState& item : pages_.items) {
      const bool dragged = item.uniqueId == draggedId_ ||
                           (item.page == pages_.currentPage && item.base.selected != 0);
      // Over a slot only the grabbed item is shown, because the slots for the others are picked at
      // the drop.
      if (!dragged || (at.slot && item.uniqueId != draggedId_)) continue;
      PlacedImageState& landing = shown.emplace_back(item);
      // Only the copy loses its selection; the item itself stays selected.
      landing.base.selected = 0;
      if (at.slot) {
        // Into a slot the picture is shown filling it.
        landing.positionMm = pages_.items[*at.slot].positionMm;
        landing.base.angle = pages_.items[*at.slot].base.angle;
        landing.base.itemRect = landing.base.pictureRect = IntRect{};
      } else {
        landing.positionMm.x += dx;
        landing.positionMm.y += dy;
      }
    }
  }
  view_->ShowDraggedItems(std::move(shown));
}

bool PrintLayoutDialog::DropAt(IDataObject* data, POINT screen, DWORD keys) {
  if (page_ == nullptr || view_ == nullptr || strip_ == nullptr) return false;
  SaveUndoSnapshot(SnapshotKind::kUndoable);
  DWORD effect = DROPEFFECT_NONE;
  // Asked again at the drop, since the effect tells a copy from a move when items land on the
  // strip.
  if (!DropEffectAt(data, screen, keys, &effect)) return false;
  // The check above may just have shown the landing picture, which has to go before the items
  // really move.
  ShowDropImage(std::nullopt);
  // A control is certain here, since the check passed. A stripPage of 0 therefore stands for the
  // canvas, and only there is the snapped point filled in.
  const int control = DropControlAt(ClientPointOf(page_, screen));
  SnappedDrop at;
  int stripPage = 0;
  if (control == IDC_PRINT_PAGE_CANVAS) {
    at = SnapDropPoint(ClientPointOf(view_->Control(), screen));
  } else {
    const HWND strip = GetDlgItem(page_, IDC_PRINT_PAGE_STRIP);
    stripPage = strip_->HitTestPoint(ClientPointOf(strip, screen), nullptr);
  }
  // The kind still holds during the drop, as RunDrag resets it only after the host's call has
  // returned.
  if (dragKind_ == DragKind::kItems) {
    if (const auto record = ReadDragRecord(data))
      DropPageItems(*record, at, stripPage, effect == DROPEFFECT_COPY);
  } else {
    DropFiles(DroppedPictureFiles(data, dragKind_ == DragKind::kNone), at, stripPage);
  }
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageControls();
  RefreshPageView();
  return true;
}

// Takes files that arrive as a shell drop handle instead of a data object. Names and point are all
// read before DragFinish, which frees the handle.
void PrintLayoutDialog::DropShellFiles(HDROP drop) {
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char name[MAX_PATH] = {};
    if (DragQueryFileA(drop, i, name, sizeof name) > 0 && IsSupportedImageFile(name))
      paths.emplace_back(name);
  }
  POINT client{};
  const bool placed = DragQueryPoint(drop, &client) != FALSE;
  DragFinish(drop);
  if (paths.empty() || view_ == nullptr || strip_ == nullptr) return;
  POINT screen = client;
  ClientToScreen(page_, &screen);
  // A drop outside the client area has no usable place and is ignored.
  const int control = placed ? DropControlAt(client) : 0;
  if (control == 0) return;
  // Saved only after the last reason to refuse, so an ignored drop adds no undo step.
  SaveUndoSnapshot(SnapshotKind::kUndoable);
  if (control == IDC_PRINT_PAGE_CANVAS) {
    DropFiles(paths, SnapDropPoint(ClientPointOf(view_->Control(), screen)), 0);
  } else {
    const HWND strip = GetDlgItem(page_, IDC_PRINT_PAGE_STRIP);
    DropFiles(paths, {}, strip_->HitTestPoint(ClientPointOf(strip, screen), nullptr));
  }
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageControls();
  RefreshPageView();
}

// Carries out a drop of the page's own items in one of three ways: onto a strip page, into slots,
// or moved across the canvas. A stripPage above 0 goes first and leaves the snapped point unused.
void PrintLayoutDialog::DropPageItems(std::span<const DraggedEntry> entries, SnappedDrop at,
                                      int stripPage, bool copy) {
  std::vector<std::uint32_t> ids;
  for (const DraggedEntry& entry : entries) {
    // The range is checked before the id is narrowed; 4294967297 would otherwise turn into 1 and
    // name another item.
    if (entry.kind == kDragEntryItem && entry.itemId <= UINT32_MAX &&
        FindItemById(pages_.items, static_cast<std::uint32_t>(entry.itemId))) {
      ids.push_back(static_cast<std::uint32_t>(entry.itemId));
    }
  }
  if (ids.empty()) return;
  if (stripPage > 0) {
    const auto page = static_cast<std::int16_t>(stripPage);
    for (const std::uint32_t id : ids) {
      // Looked up afresh for each id, so the loop does not rely on the calls before it leaving the
      // list's order alone.
      const auto index = FindItemById(pages_.items, id);
      if (!index) continue;
      if (copy) {
        (void)DuplicateItemToPage(pages_.items, *index, page, pages_.pageCount);
      } else {
        (void)MoveItemToPage(pages_.items, *index, page, pages_.pageCount);
      }
    }
    return;
  }
  if (at.slot) {
    DropIntoSlots(ids, *at.slot);
    return;
  }
  // The grabbed item's top-left lands at the point less its grab offset; the others keep
  // their places beside it.
  const PageTransform t = view_->Transform();
  const auto lead = FindItemById(pages_.items, ids.front());
  if (!lead || !(t.pixelsPerMm > 0)) return;
  const RECT from = t.ToDevice(pages_.items[*lead].positionMm);
  // With the drop at 200, a grab offset of 30, the item's left at 100 and 2 pixels per millimetre,
  // the shift is (200 - 30 - 100) / 2 = 35 mm. The same shift goes to all the dragged items, which
  // keeps their arrangement.
  const double dx = (at.point.x - entries.front().offsetX - from.left) / t.pixelsPerMm;
  const double dy = (at.point.y - entries.front().offsetY - from.top) / t.pixelsPerMm;
  std::vector<std::size_t> moving;
  for (const std::uint32_t id : ids) {
    if (const auto index = FindItemById(pages_.items, id)) moving.push_back(*index);
  }
  MoveItemsWithPartners(pages_.items, moving, dx, dy);
}

// Fills slots in the order of the ids. The slot is kept by its id instead of its index, since
// filling works on the list the index refers to.
void PrintLayoutDialog::DropIntoSlots(std::span<const std::uint32_t> ids, std::size_t first) {
  if (panelContents_ == nullptr || first >= pages_.items.size()) return;
  const SlotFilling filling = panelContents_->SlotFillingOptions();
  // The first picture goes into the slot under the pointer, the others into empty slots.
  std::uint32_t target = pages_.items[first].uniqueId;
  for (const std::uint32_t id : ids) {
    if (target == 0) {
      const auto next = NextEmptySlot(pages_.items, pages_.currentPage, paper_.heightMm);
      // With no empty slot left, the remaining pictures stay where they are.
      if (!next) return;
      target = pages_.items[*next].uniqueId;
    }
    (void)DropIntoSlot(pages_.items, id, target, filling);
    // Zero makes the next round search for an empty slot, whatever came of this one.
    target = 0;
  }
}

// Lets the panel place the files on the current page first, then moves the first one to the drop
// point or hands them all to the slots. A drop on the strip keeps the places the panel gave.
void PrintLayoutDialog::DropFiles(const std::vector<std::string>& paths, SnappedDrop at,
                                  int stripPage) {
  if (paths.empty() || panelContents_ == nullptr) return;
  if (stripPage > 0) {
    // Added to that page; the page shown stays.
    const std::int16_t shown = pages_.currentPage;
    // The panel is given no page number, so the target is made current for the call and the shown
    // page put back afterwards. A page that cannot be set ends the drop with nothing placed.
    if (!pages_.SetCurrentPage(static_cast<std::int16_t>(stripPage))) return;
    (void)panelContents_->PlaceFilesOnPage(paths);
    (void)pages_.SetCurrentPage(shown);
    return;
  }
  const std::vector<std::uint32_t> ids = panelContents_->PlaceFilesOnPage(paths);
  if (ids.empty()) return;
  if (at.slot) {
    DropIntoSlots(ids, *at.slot);
    return;
  }
  // The first picture's top-left lands at the point; the others stay where they were put.
  const PageTransform t = view_->Transform();
  const auto first = FindItemById(pages_.items, ids.front());
  if (!first || !(t.pixelsPerMm > 0)) return;
  RectD& mm = pages_.items[*first].positionMm;
  const std::size_t one[] = {*first};
  // The shift is the target less the present place: pixel 120 with the origin at 20 and 2 pixels
  // per millimetre is 50 mm, so a picture at 10 mm moves by 40.
  MoveItemsWithPartners(pages_.items, one, (at.point.x - t.originX) / t.pixelsPerMm - mm.x,
                        (at.point.y - t.originY) / t.pixelsPerMm - mm.y);
}

// Moves the selection by an arrow key. Other keys leave before the snapshot, and the page is
// redrawn only when something moved.
void PrintLayoutDialog::JumpSelection(int key) {
  if (view_ == nullptr) return;
  const NudgeKey direction = ArrowKeyOf(key);
  if (direction == NudgeKey::kOther) return;
  SaveUndoSnapshot(SnapshotKind::kUndoable);
  if (JumpSelected(pages_, paper_, direction, view_->Transform().pixelsPerMm)) {
    if (panelContents_ != nullptr) panelContents_->Refresh();
    RefreshPageView();
  }
}

}  // namespace vq

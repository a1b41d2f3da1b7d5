/*
 * Keeps a pane's thumbnails in a doubly linked list that starts at first_, and handles their
 * scrolling, drawing, hovering, selection, order and dragging. List order is drawing order, so
 * later items lie on top and hit testing runs from the end backwards. Item rectangles are in
 * content coordinates: CellOnControl takes the scroll position off for drawing, and ContentPoint
 * adds it to a mouse position. List positions count from 1, with 0 for an item that is not in the
 * list. The selection methods gather the items whose state changed and hand them to RedrawItems.
 * The pane owns the items in its list and deletes those left in its destructor.
 */
#include "lighttable/thumbnail_grid_pane.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "lighttable/album_file.h"
#include "lighttable/album_placement.h"
#include "lighttable/drag_record.h"
#include "lighttable/item_geometry.h"
#include "lighttable/item_paths.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_item.h"
#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/drawing_helpers.h"
#include "ui/gdi_bitmaps.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

bool IsJpegName(const std::string& path) {
  // The folder is cut off first, so a dot in a folder name is not taken for an extension. The
  // extension keeps its dot: a.b.jpg is compared as .jpg.
  const std::string name = FileNameOfPath(path);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  const std::string ext = name.substr(dot);
  return SamePathNoCase(ext, ".JPG") || SamePathNoCase(ext, ".JPEG") || SamePathNoCase(ext, ".JPE");
}

}  // namespace

ThumbnailGridPane::ThumbnailGridPane(HWND dialog, int controlId, WNDPROC windowProc)
    : LightTablePane(dialog, controlId, windowProc) {
  SetFrameStyle(PaneFrame::kRaisedEdge);
  SetPaneKind(PaneKind::kGrid);
}

// RemoveItem moves first_ on with each call, which is what ends the loop.
ThumbnailGridPane::~ThumbnailGridPane() {
  while (first_ != nullptr) RemoveItem(first_, true);
}

// Grows the thumbnail square of the size class to a whole cell, with room for the parts that are
// shown, and derives scroll step and page from cell and pane size. Needs another run when the size
// class, the shown parts or the pane size change, and before UpdateScrollRanges, which reads the
// page set here.
void ThumbnailGridPane::RecomputeMetrics() {
  const int side = ThumbnailSizeForCode(sizeClass_);
  const IntRect cell = CellFromThumb({0, 0, side, side}, {showHeader_, showNames_, showCaptions_});
  RECT inner{};
  GetInnerRect(&inner);
  const GridMetrics m = GridMetricsFor(cell.right - cell.left, cell.bottom - cell.top,
                                       RectWidth(inner), RectHeight(inner));
  SetScrollSteps({m.pitchX, m.pitchY}, {m.pageWidth, m.pageHeight});
}

void ThumbnailGridPane::UpdateScrollRanges(bool reset) {
  // The box starts at the origin: an empty pane gives 0 on all four sides, and a cell at a
  // negative place moves the start below 0.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem()) {
    const RECT& cell = item->CellRect();
    left = std::min<int>(left, cell.left);
    top = std::min<int>(top, cell.top);
    right = std::max<int>(right, cell.right);
    bottom = std::max<int>(bottom, cell.bottom);
  }
  // Leaves a gap after the outermost cell, but adds none when no cell reaches past the origin, so
  // an empty pane gets no extent from it.
  if (right > 0) right += kCellGap;
  if (bottom > 0) bottom += kCellGap - GetHeaderHeight();
  RECT inner{};
  GetInnerRect(&inner);
  POINT page{};
  GetScrollSteps(nullptr, &page);
  int vertical = 0;
  int horizontal = 0;
  GetScrollBarIds(&vertical, &horizontal);
  struct Axis {
    bool vertical;
    int id;
    int start;
    int extent;
    int visible;
    int page;
  };
  // Both axes go through the same steps; the fields are the direction flag, scroll bar id, start,
  // end, visible length and page.
  for (const Axis& a : {Axis{true, vertical, top, bottom, RectHeight(inner), page.y},
                        Axis{false, horizontal, left, right, RectWidth(inner), page.x}}) {
    // An id of 0 stands for an axis without a scroll bar; its scroll position is left alone.
    if (a.id == 0) continue;
    const ScrollRange range =
        ScrollRangeFor(a.start, a.extent, a.visible, a.page, GetScrollPosition(a.vertical), reset);
    // The position that ScrollRangeFor returns goes to the pane as well as to the control, so that
    // cells are drawn where the scroll bar says.
    SetScrollPosition(a.vertical, range.position);
    SCROLLINFO info{sizeof info,    SIF_ALL, 0, range.maximum, static_cast<UINT>(range.page),
                    range.position, 0};
    SetScrollInfo(GetDlgItem(GetDialogWindow(), a.id), SB_CTL, &info, TRUE);
  }
}

void ThumbnailGridPane::OnParentResized() {
  RECT pane{};
  GetPaneRect(&pane);
  RECT parent{};
  GetClientRect(GetDialogWindow(), &parent);
  constexpr int kRightMargin = 20;
  // Only the right edge follows the window: a client width of 800 puts it at 780.
  pane.right = parent.right - kRightMargin;
  // The grid's own move: its buffer, cell pages and scroll ranges follow the new width, and
  // the window repaints what the pane no longer covers.
  MovePane(pane, true);
}

// The base class moves first because the later steps read the new rectangle. Metrics come before
// ranges, since the ranges use the page size that the metrics set.
void ThumbnailGridPane::MovePane(const RECT& rect, bool repaint) {
  RECT old{};
  GetPaneRect(&old);
  LightTablePane::MovePane(rect, repaint);
  // The back buffer depends on size alone, so a pure move keeps it.
  if (RectWidth(old) != RectWidth(rect) || RectHeight(old) != RectHeight(rect)) RefreshBackBuffer();
  PlaceScrollBars();
  RecomputeMetrics();
  UpdateScrollRanges(false);
}

// Cuts the cells of the visible items out of the base region, so that painting through it leaves
// them alone. If a cell's region cannot be made, that cell simply stays part of the result.
GdiObject<HRGN> ThumbnailGridPane::CreateClipRegion() {
  GdiObject<HRGN> region = LightTablePane::CreateClipRegion();
  if (!region) return region;
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem()) {
    if (item->IsHidden() || !item->IsVisibleInPane()) continue;
    const RECT cell = CellOnControl(*item);
    const GdiObject<HRGN> cut = CreateRotatedRectRegion(cell, nullptr, 0, -item->GetAngle());
    if (cut) CombineRgn(region.Get(), region.Get(), cut.Get(), RGN_DIFF);
  }
  return region;
}

void ThumbnailGridPane::DrawContents(HDC given) {
  const WindowDc dc(Control(), given);
  if (!dc) return;
  const SavedClipRegion saved(dc.Get());
  RECT inner{};
  // Clipping to the inner rectangle keeps cells that are partly scrolled out from drawing over the
  // pane's frame.
  GetInnerClientRect(&inner);
  const GdiObject<HRGN> clip(CreateRectRgnIndirect(&inner));
  SelectClipRgn(dc.Get(), clip.Get());
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem())
    item->Draw(dc.Get());
}

// The scroll bars are separate controls of the dialog, so they have to be shown and hidden along
// with the pane.
bool ThumbnailGridPane::Show() {
  const bool shown = LightTablePane::Show();
  ShowScrollBars(SW_SHOW);
  return shown;
}

bool ThumbnailGridPane::Hide() {
  const bool hidden = LightTablePane::Hide();
  ShowScrollBars(SW_HIDE);
  return hidden;
}

void ThumbnailGridPane::ApplyExifOrientation(ThumbnailItem* item, const std::string& path) {
  if (item == nullptr) return;
  bool turn = false;
  bool flipH = false;
  bool flipV = false;
  // When no orientation can be read, the item keeps the one it has.
  if (ReadExifOrientation(path, &turn, &flipH, &flipV)) item->SetOrientation(turn, flipH, flipV);
}

void ThumbnailGridPane::SetSizeClass(int sizeClass) { sizeClass_ = sizeClass; }
int ThumbnailGridPane::GetSizeClass() const { return sizeClass_; }
void ThumbnailGridPane::SetScrolling(bool on) { scrolling_ = on; }
bool ThumbnailGridPane::IsScrolling() const { return scrolling_; }
ThumbnailItem* ThumbnailGridPane::GetFirstItem() const { return first_; }
void ThumbnailGridPane::SetFirstItem(ThumbnailItem* item) { first_ = item; }
std::int32_t ThumbnailGridPane::GetOptionInt() const { return optionInt_; }
void ThumbnailGridPane::SetOptionInt(std::int32_t value) { optionInt_ = value; }

ThumbnailItem* ThumbnailGridPane::FirstHiddenItem() const {
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem())
    if (item->IsHidden()) return item;
  return nullptr;
}

void* ThumbnailGridPane::PageViewQuery() { return nullptr; }
void ThumbnailGridPane::SetProfileSource(ProfileSource* source) { profileSource_ = source; }

// Without a source the result is false and path is not touched.
bool ThumbnailGridPane::GetProfileFileName(std::string* path) {
  return profileSource_ != nullptr && profileSource_->ProfileFileName(path);
}

void ThumbnailGridPane::SetColorManaged(bool on) { colorManaged_ = on; }
bool ThumbnailGridPane::IsColorManaged() const { return colorManaged_; }
bool ThumbnailGridPane::ShowsFrames() const { return showFrames_; }
bool ThumbnailGridPane::ShowsNames() const { return showNames_; }
bool ThumbnailGridPane::ShowsHeader() const { return showHeader_; }
bool ThumbnailGridPane::ShowsCaptions() const { return showCaptions_; }
void ThumbnailGridPane::SetInfoPane(LightTablePane* pane) { infoPane_ = pane; }
// The cells have no header above them in this pane; UpdateScrollRanges and FindFreePlace still
// allow for the value.
int ThumbnailGridPane::GetHeaderHeight() const { return 0; }

// With a vertical scroll position of 300, a cell whose top is 350 in the content is at 50 on the
// control.
RECT ThumbnailGridPane::CellOnControl(const ThumbnailItem& item) const {
  RECT cell = item.CellRect();
  OffsetRect(&cell, -GetScrollPosition(false), -GetScrollPosition(true));
  return cell;
}

// Takes a point in the dialog's coordinates, so the pane's corner comes off as well: y 70 with the
// pane's top at 20 and a scroll position of 300 gives 350.
POINT ThumbnailGridPane::ContentPoint(int x, int y) const {
  RECT pane{};
  GetPaneRect(&pane);
  return {x - pane.left + GetScrollPosition(false), y - pane.top + GetScrollPosition(true)};
}

// With a given DC the item is drawn there and nothing else happens. With null it goes into the
// back buffer, if there is one, and its visible part is then copied to the screen; without a
// buffer it is drawn on the control itself. An invisible pane draws nothing.
void ThumbnailGridPane::DrawItem(ThumbnailItem* item, HDC given) {
  if (item == nullptr || !IsVisible()) return;
  HDC buffer = given == nullptr ? BackBufferDc() : nullptr;
  const WindowDc dc(Control(), given != nullptr ? given : buffer);
  if (!dc) return;
  {
    const SavedClipRegion saved(dc.Get());
    RECT inner{};
    GetInnerClientRect(&inner);
    const GdiObject<HRGN> clip(CreateRectRgnIndirect(&inner));
    SelectClipRgn(dc.Get(), clip.Get());
    item->Draw(dc.Get());
  }
  if (buffer == nullptr) return;
  // The cell drawn into the back buffer goes to the screen at once.
  RECT shown = CellOnControl(*item);
  RECT inner{};
  GetInnerClientRect(&inner);
  // A cell scrolled wholly out of the inner rectangle has nothing to copy.
  if (!IntersectRect(&shown, &shown, &inner)) return;
  const WindowDc screen(Control(), nullptr);
  if (screen)
    BitBlt(screen.Get(), shown.left, shown.top, RectWidth(shown), RectHeight(shown), buffer,
           shown.left, shown.top, SRCCOPY);
}

GdiObject<HRGN> ThumbnailGridPane::ItemRegion(ThumbnailItem* item) {
  if (item == nullptr) return {};
  const RECT cell = CellOnControl(*item);
  return GdiObject<HRGN>(CreateRectRgnIndirect(&cell));
}

// Finds the topmost item under the mouse, sets the cursor for it and keeps the info pane up to
// date. The result is true on every path; overImage tells whether the mouse reached a new point on
// an image.
bool ThumbnailGridPane::OnMouseMove(int x, int y, bool* overImage) {
  if (overImage) *overImage = false;
  RECT pane{};
  GetPaneRect(&pane);
  if (!PtInRect(&pane, {x, y})) {
    // The point -1, -1 stands for no last position, so the next point on an image is reported even
    // if it equals the one before the mouse left.
    hover_ = {-1, -1};
    return true;
  }
  const POINT p = ContentPoint(x, y);
  ThumbnailItem* last = first_;
  while (last != nullptr && last->GetNextItem() != nullptr) last = last->GetNextItem();
  bool taken = false;
  bool onImage = false;
  // Backwards, so that of two overlapping cells the one drawn later, and thus on top, gets the
  // mouse.
  for (ThumbnailItem* item = last; item != nullptr && !taken; item = item->GetPreviousItem()) {
    if (item->IsHidden()) continue;
    const RECT& thumb = item->ThumbRect();
    const RECT& cell = item->CellRect();
    // Starts empty. An item without a bitmap therefore has no image and no hot area, and its cell
    // can only be hit through the last branch.
    RECT image{thumb.left, thumb.top, thumb.left, thumb.top};
    if (HBITMAP bitmap = item->Thumbnail()) {
      SIZE size = BitmapSize(bitmap);
      // A pending quarter turn swaps the sides, so the fit below uses the proportions after
      // turning.
      if (item->Pending().quarterTurn) std::swap(size.cx, size.cy);
      if (size.cx > 0 && size.cy > 0) {
        // The smaller ratio fits the whole bitmap into the thumbnail: 300 by 200 in a 150 by 150
        // square gives the ratios 0.5 and 0.75, so the image is 150 by 100 from the top left
        // corner. At least one pixel is kept for very narrow bitmaps.
        const double scale = std::min(static_cast<double>(RectWidth(thumb)) / size.cx,
                                      static_cast<double>(RectHeight(thumb)) / size.cy);
        image.right = thumb.left + std::max(1L, std::lround(size.cx * scale));
        image.bottom = thumb.top + std::max(1L, std::lround(size.cy * scale));
      }
    }
    // Reaches from just under the cell's top edge to the bottom of the image, so the strip above
    // the image also counts as the item, though not as the image.
    const RECT hot{image.left, cell.top + 3, image.right, image.bottom};
    if (PtInRect(&hot, p)) {
      taken = true;
      // In a movable pane the cursor is set here for tool mode 2 only; for modes other than 1 and
      // 2 it is left as it is, and taken keeps the arrow below from replacing it.
      if (movable_ && Host() && Host()->ToolMode() != 1) {
        if (Host()->ToolMode() == 2) SetModuleCursor(IDC_LT_CURSOR_MARK, IDC_CROSS);
      } else {
        SetModuleCursor(IDC_LT_CURSOR_ITEM, IDC_HAND);
      }
      if (PtInRect(&image, p)) {
        onImage = true;
        // Mouse messages can repeat without movement; an unchanged point is not reported again and
        // leaves overImage false.
        if (p.x != hover_.x || p.y != hover_.y) {
          const SIZE full = item->Thumbnail() ? BitmapSize(item->Thumbnail()) : SIZE{0, 0};
          // Shifts the point by half the difference between bitmap and shown image: with 300 by
          // 200 shown at 150 by 100, the point 10, 20 in the image becomes 85, 70.
          const POINT at{p.x - image.left + (full.cx - RectWidth(image)) / 2,
                         p.y - image.top + (full.cy - RectHeight(image)) / 2};
          if (Host() && infoPane_) Host()->ShowInfoAtPoint(infoPane_, item, at);
          hover_ = p;
          if (overImage) *overImage = true;
        }
      }
    } else if (PtInRect(&cell, p)) {
      taken = true;
      SetModuleCursor(IDC_LT_CURSOR_ITEM, IDC_HAND);
    }
  }
  // Off every image the info pane is told so with a null item, and the last position is forgotten.
  if (!onImage) {
    hover_ = {-1, -1};
    if (Host() && infoPane_) Host()->ShowInfoAtPoint(infoPane_, nullptr, {});
  }
  if (!taken) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return true;
}

// With a back buffer the items are all drawn into it first and one Paint shows them together;
// passing the buffer to DrawItem skips its own copy to the screen. Without one, each item is drawn
// singly.
void ThumbnailGridPane::RedrawItems(const std::vector<ThumbnailItem*>& items) {
  if (items.empty()) return;
  if (HDC buffer = BackBufferDc()) {
    for (ThumbnailItem* item : items) DrawItem(item, buffer);
    Paint();
    return;
  }
  for (ThumbnailItem* item : items) DrawItem(item, nullptr);
}

void ThumbnailGridPane::SelectAll() {
  std::vector<ThumbnailItem*> changed;
  // SetSelected's result is tested too, so an item that does not accept the selection is not
  // redrawn.
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem())
    if (!item->IsSelected() && item->SetSelected(true)) changed.push_back(item);
  RedrawItems(changed);
}

// Makes the selection match the items with a pending orientation; other items lose theirs.
void ThumbnailGridPane::SelectPendingOrientation() {
  std::vector<ThumbnailItem*> changed;
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem()) {
    const bool was = item->IsSelected();
    // SetSelected returns the state the item ends up in, so the comparison finds real changes and
    // not mere requests.
    if (item->SetSelected(item->Pending().Any()) != was) changed.push_back(item);
  }
  RedrawItems(changed);
}

// Inverts the pixels, so drawing the same band a second time takes it away again. TrackRubberBand
// relies on these calls coming in pairs.
void ThumbnailGridPane::DrawBand(const RECT& band) {
  DrawInvertedRect(Control(), 0, band.left, band.top, band.right, band.bottom, nullptr);
}

// Runs its own loop until the left button is released and turns the items under the band into
// selected ones. During the loop items carry only a band mark, so one that the band leaves again
// keeps its former selection state.
void ThumbnailGridPane::TrackRubberBand(int x, int y, bool extend) {
  if (!extend && CountSelected() > 0) {
    for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem())
      (void)item->SetSelected(false);
    Paint();
  }
  RECT pane{};
  GetPaneRect(&pane);
  // The start point arrives in dialog coordinates and is made relative to the pane, to match the
  // cursor position taken from the control below.
  const POINT anchor{x - pane.left, y - pane.top};
  RECT band{anchor.x, anchor.y, anchor.x, anchor.y};
  DrawBand(band);
  while (LeftButtonDown()) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(Control(), &cursor);
    // Sorting the corners lets the band go in any direction: from 100, 100 to 40, 150 it is 40,
    // 100, 100, 150.
    const RECT now{std::min(anchor.x, cursor.x), std::min(anchor.y, cursor.y),
                   std::max(anchor.x, cursor.x), std::max(anchor.y, cursor.y)};
    if (!EqualRect(&now, &band)) {
      bool marksChanged = false;
      for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem()) {
        RECT cell = CellOnControl(*item);
        RECT common{};
        const bool touched = !item->IsHidden() && item->IsVisibleInPane() &&
                             IntersectRect(&common, &cell, &now) != 0;
        // Selectability is part of the test because an item that cannot be selected is expected to
        // stay unmarked; without it, such an item would count as changed at every move and cause a
        // repaint.
        if (item->IsBandMarked() != (touched && item->IsSelectable())) {
          (void)item->SetBandMarked(touched);
          marksChanged = true;
        }
      }
      // The old band goes before Paint and the new one comes after it. If Paint replaced the
      // pixels under a band still drawn, inverting them once more would leave a trace instead of
      // removing it.
      DrawBand(band);
      band = now;
      if (marksChanged) Paint();
      DrawBand(band);
    }
    // The loop holds up the normal message handling, so waiting paint messages are passed on here.
    DispatchPaintMessages(GetDialogWindow());
    PollPause();
  }
  DrawBand(band);
  std::vector<ThumbnailItem*> changed;
  // Marks become selection. Items selected earlier stay selected, which is how extend adds to a
  // selection.
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem()) {
    if (!item->IsBandMarked()) continue;
    (void)item->SetBandMarked(false);
    (void)item->SetSelected(true);
    changed.push_back(item);
  }
  RedrawItems(changed);
}

// Copies the item states into a plain list, lets ApplyClickSelection work out the new selection
// from the clicked place and the keys, and applies only the differences. The unnamed parameters
// play no part.
void ThumbnailGridPane::ClickSelect(ThumbnailItem*, ThumbnailItem*, ThumbnailItem* hit, bool,
                                    bool shift, bool ctrl) {
  std::vector<ThumbnailItem*> items;
  std::vector<ClickItem> states;
  std::size_t hitIndex = 0;
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem()) {
    if (item == hit) hitIndex = items.size();
    items.push_back(item);
    states.push_back({item->IsSelectable(), item->IsSelected()});
  }
  // hitIndex is still 0 when hit is not in the list; without this test such a click would act on
  // the first item.
  if (hit == nullptr || IndexOfItem(hit) == 0) return;
  if (!ApplyClickSelection(states, hitIndex, shift, ctrl)) return;
  std::vector<ThumbnailItem*> changed;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i]->IsSelected() == states[i].selected) continue;
    (void)items[i]->SetSelected(states[i].selected);
    changed.push_back(items[i]);
  }
  RedrawItems(changed);
}

void ThumbnailGridPane::DeselectAll() {
  std::vector<ThumbnailItem*> changed;
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem()) {
    if (!item->IsSelected()) continue;
    (void)item->SetSelected(false);
    changed.push_back(item);
  }
  // The selection is cleared even while painting is off; only the drawing is left out.
  if (PaintEnabled()) RedrawItems(changed);
}

// Leaves scroll ranges and screen as they are, so the caller has to bring them up to date.
void ThumbnailGridPane::RemoveMissingFiles() {
  for (ThumbnailItem* item = first_; item != nullptr;) {
    // The successor is read first because RemoveItem may delete the item.
    ThumbnailItem* next = item->GetNextItem();
    if (GetFileAttributesA(item->Path().c_str()) == INVALID_FILE_ATTRIBUTES) RemoveItem(item, true);
    item = next;
  }
}

void ThumbnailGridPane::RemoveAllItems() {
  while (first_ != nullptr) RemoveItem(first_, true);
}

// A value outside the enumeration matches no item.
bool InItemSet(const ThumbnailItem& item, ItemSet set) {
  switch (set) {
    case ItemSet::kUnreadable:
      return item.IsUnreadable();
    case ItemSet::kAll:
      return true;
    case ItemSet::kSelected:
      return item.IsSelected();
    case ItemSet::kMarked:
      return item.GetMark() == kMarkedMark;
  }
  return false;
}

void ThumbnailGridPane::RemoveItems(ItemSet which) {
  for (ThumbnailItem* item = first_; item != nullptr;) {
    ThumbnailItem* next = item->GetNextItem();
    // An item still awaiting its thumbnail stays in the list even for ItemSet::kAll, so the list
    // need not be empty afterwards. RemoveAllItems makes no such exception.
    if (InItemSet(*item, which) && !item->IsAwaitingThumbnail(false)) RemoveItem(item, true);
    item = next;
  }
  UpdateScrollRanges(false);
  Paint();
}

// Unlinks the item and deletes it on request. Without deletion the item comes back with both links
// cleared and belongs to the caller; null means that it was deleted or was not in the list.
ThumbnailItem* ThumbnailGridPane::RemoveItem(ThumbnailItem* item, bool deleteIt) {
  if (item == nullptr || IndexOfItem(item) == 0) return nullptr;
  ThumbnailItem* previous = item->GetPreviousItem();
  ThumbnailItem* next = item->GetNextItem();
  if (previous) previous->SetNextItem(next);
  if (next) next->SetPreviousItem(previous);
  if (first_ == item) first_ = next;
  item->SetPreviousItem(nullptr);
  item->SetNextItem(nullptr);
  if (!deleteIt) return item;
  delete item;
  return nullptr;
}

// The pane takes over the item, which must not be in the list already: clearing its next link
// would cut off the items behind it. The end is found by walking the list.
void ThumbnailGridPane::AppendItem(ThumbnailItem* item) {
  if (item == nullptr) return;
  item->SetNextItem(nullptr);
  if (first_ == nullptr) {
    item->SetPreviousItem(nullptr);
    first_ = item;
    return;
  }
  ThumbnailItem* last = first_;
  while (last->GetNextItem() != nullptr) last = last->GetNextItem();
  last->SetNextItem(item);
  item->SetPreviousItem(last);
}

// The last item is drawn last, so this also brings it to the front.
void ThumbnailGridPane::MoveToEnd(ThumbnailItem* item) {
  if (RemoveItem(item, false) == nullptr) return;
  AppendItem(item);
  DrawItem(item, nullptr);
}

// Puts the items into an array, swaps two entries and links the list anew, so that neighbouring
// items and the list's ends need no special treatment.
void ThumbnailGridPane::SwapItems(ThumbnailItem* a, ThumbnailItem* b) {
  if (a == b || IndexOfItem(a) == 0 || IndexOfItem(b) == 0) return;
  std::vector<ThumbnailItem*> order;
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem())
    order.push_back(item);
  std::iter_swap(std::find(order.begin(), order.end(), a),
                 std::find(order.begin(), order.end(), b));
  // AppendItem has to start from an empty list here; it resets the links of each item as it goes.
  first_ = nullptr;
  for (ThumbnailItem* item : order) AppendItem(item);
}

// With A, B, C, moving A before C first unlinks A and then puts it between the other two: B, A, C.
// Nothing happens when the item is already in that place or either one is not in the list.
void ThumbnailGridPane::MoveItemNextTo(ThumbnailItem* anchor, ThumbnailItem* item, bool after) {
  if (anchor == item || IndexOfItem(anchor) == 0 || IndexOfItem(item) == 0) return;
  if ((after ? anchor->GetNextItem() : anchor->GetPreviousItem()) == item) return;
  RemoveItem(item, false);
  ThumbnailItem* previous = after ? anchor : anchor->GetPreviousItem();
  ThumbnailItem* next = after ? anchor->GetNextItem() : anchor;
  item->SetPreviousItem(previous);
  item->SetNextItem(next);
  if (previous) previous->SetNextItem(item);
  if (next) next->SetPreviousItem(item);
  // Without a predecessor the item is the new head of the list.
  if (previous == nullptr) first_ = item;
}

ThumbnailItem* ThumbnailGridPane::FindItemByPath(const std::string& path) const {
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem())
    if (item->Path() == path) return item;
  return nullptr;
}

// Counts from 1; a number below 1 or past the end gives null.
ThumbnailItem* ThumbnailGridPane::ItemAt(int n) const {
  ThumbnailItem* item = n >= 1 ? first_ : nullptr;
  for (int i = 1; item != nullptr && i < n; ++i) item = item->GetNextItem();
  return item;
}

int ThumbnailGridPane::IndexOfPath(const std::string& path) const {
  int index = 1;
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem(), ++index)
    if (item->Path() == path) return index;
  return 0;
}

// Compares pointers without following wanted, so it also serves as the membership test of the
// methods above; null gives 0.
int ThumbnailGridPane::IndexOfItem(const ThumbnailItem* wanted) const {
  int index = 1;
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem(), ++index)
    if (item == wanted) return index;
  return 0;
}

// Folders are ignored on both sides, so a bare name or a full path will do. If files in several
// folders share the name, the first in the list is returned.
ThumbnailItem* ThumbnailGridPane::FindItemByName(const std::string& name) const {
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem())
    if (SamePathNoCase(FileNameOfPath(item->Path()), FileNameOfPath(name))) return item;
  return nullptr;
}

ThumbnailItem* ThumbnailGridPane::FindItemByPathNoCase(const std::string& path) const {
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem())
    if (SamePathNoCase(item->Path(), path)) return item;
  return nullptr;
}

// Counts selected items only, from 1: if the second and fifth items are selected, 2 gives the
// fifth.
ThumbnailItem* ThumbnailGridPane::SelectedItemAt(int n) const {
  int seen = 0;
  for (ThumbnailItem* item = first_; item != nullptr; item = item->GetNextItem())
    if (item->IsSelected() && ++seen == n) return item;
  return nullptr;
}

namespace {

// Walks the whole list on each call; nothing is cached, so the counts below cannot go out of date.
template <class Test>
int CountIf(ThumbnailItem* first, Test test) {
  int count = 0;
  for (ThumbnailItem* item = first; item != nullptr; item = item->GetNextItem())
    if (test(*item)) ++count;
  return count;
}

}  // namespace

int ThumbnailGridPane::CountPath(const std::string& path) const {
  return CountIf(first_, [&](const ThumbnailItem& i) { return i.Path() == path; });
}
int ThumbnailGridPane::CountItems() const {
  return CountIf(first_, [](const ThumbnailItem&) { return true; });
}
int ThumbnailGridPane::CountPending(bool withoutBitmap) const {
  return CountIf(first_, [&](const ThumbnailItem& i) { return i.IsPending(withoutBitmap); });
}
int ThumbnailGridPane::CountSelected() const {
  return CountIf(first_, [](const ThumbnailItem& i) { return i.IsSelected(); });
}

bool ThumbnailGridPane::SelectionIsAllJpeg() const {
  const int jpegs = CountIf(
      first_, [](const ThumbnailItem& i) { return i.IsSelected() && IsJpegName(i.Path()); });
  // An empty selection is not all JPEG: the first test rules out 0 equal to 0.
  return jpegs > 0 && jpegs == CountSelected();
}

int ThumbnailGridPane::CountHidden() const {
  return CountIf(first_, [](const ThumbnailItem& i) { return i.IsHidden(); });
}
int ThumbnailGridPane::CountUnreadable() const {
  return CountIf(first_, [](const ThumbnailItem& i) { return i.IsUnreadable(); });
}
int ThumbnailGridPane::CountRawCacheState1() const {
  return CountIf(first_,
                 [](const ThumbnailItem& i) { return i.GetRawCacheState() == kRawCacheProcessed; });
}
int ThumbnailGridPane::CountMark3() const {
  return CountIf(first_, [](const ThumbnailItem& i) { return i.GetMark() == kMarkedMark; });
}
int ThumbnailGridPane::CountMark1() const {
  return CountIf(first_, [](const ThumbnailItem& i) { return i.GetMark() == 1; });
}
int ThumbnailGridPane::CountMark2() const {
  return CountIf(first_, [](const ThumbnailItem& i) { return i.GetMark() == 2; });
}
int ThumbnailGridPane::CountPendingOrientation() const {
  return CountIf(first_, [](const ThumbnailItem& i) { return i.Pending().Any(); });
}

// Tells whether b stands to a in one of the relations that mask allows; a single match is enough.
// With a at 0, 0, 100, 100 and b at 20, 150, 80, 200, b is below and across in x, so kBelow
// matches and kAbove does not.
bool ThumbnailGridPane::RectsOverlap(const RECT& a, const RECT& b, std::uint32_t mask) const {
  const bool acrossX =
      (b.left >= a.left && b.left <= a.right) || (b.right >= a.left && b.right <= a.right);
  const bool acrossY =
      (b.top >= a.top && b.top <= a.bottom) || (b.bottom >= a.top && b.bottom <= a.bottom);
  // These four are strict: a rectangle that merely touches an edge of a is not beyond it, while
  // the corner test counts the edges as inside.
  const bool above = b.bottom < a.top;
  const bool below = b.top > a.bottom;
  const bool right = b.left > a.right;
  const bool left = b.right < a.left;
  auto inside = [&](LONG x, LONG y) {
    return x >= a.left && x <= a.right && y >= a.top && y <= a.bottom;
  };
  const bool corner = inside(b.left, b.top) || inside(b.right, b.top) || inside(b.left, b.bottom) ||
                      inside(b.right, b.bottom);
  return ((mask & kAbove) && above && acrossX) || ((mask & kAboveRight) && above && right) ||
         ((mask & kRight) && right && acrossY) || ((mask & kBelowRight) && below && right) ||
         ((mask & kBelow) && below && acrossX) || ((mask & kBelowLeft) && below && left) ||
         ((mask & kLeft) && left && acrossY) || ((mask & kAboveLeft) && above && left) ||
         ((mask & kCornerInside) && corner);
}

// The item itself and except are passed over. found is emptied first and receives pointers that
// the list still owns; found and count may be null, and a null item finds nothing.
bool ThumbnailGridPane::FindOverlappingItems(ThumbnailItem* item, ThumbnailItem* except,
                                             std::uint32_t mask, std::vector<ThumbnailItem*>* found,
                                             int* count) {
  int n = 0;
  if (found) found->clear();
  for (ThumbnailItem* other = first_; item != nullptr && other != nullptr;
       other = other->GetNextItem()) {
    if (other == item || other == except) continue;
    if (!RectsOverlap(item->CellRect(), other->CellRect(), mask)) continue;
    ++n;
    if (found) found->push_back(other);
  }
  if (count) *count = n;
  return n > 0;
}

GdiObject<HBITMAP> ThumbnailGridPane::CreatePlaceholderBitmap() {
  GdiObject<HBITMAP> art(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_LT_PLACEHOLDER)));
  if (!art) return {};
  const SIZE size = BitmapSize(art.Get());
  HBITMAP section = nullptr;
  void* bits = nullptr;
  // Copies the resource bitmap into a 32-bit DIB section. If that fails, the loaded bitmap is
  // returned as it is, so the result is empty only when loading fails.
  if (!CreateRectDib(nullptr, {0, 0, size.cx, size.cy}, &section, &bits, 32)) return art;
  GdiObject<HBITMAP> copy(section);
  if (!CopyBitmapRect(art.Get(), {0, 0}, copy.Get(), {0, 0, size.cx, size.cy})) return art;
  return copy;
}

void ThumbnailGridPane::ArrangeItems() {}

// Leaves the item's own cell out of the occupied ones, so its present place counts as free. The
// item must not be null.
POINT ThumbnailGridPane::FindFreePlace(ThumbnailItem* item) {
  std::vector<IntRect> cells;
  for (const ThumbnailItem* i = GetFirstItem(); i != nullptr; i = i->GetNextItem())
    if (i != item)
      cells.push_back(IntRect{i->CellRect().left, i->CellRect().top, i->CellRect().right,
                              i->CellRect().bottom});
  RECT inner{};
  GetInnerClientRect(&inner);
  const RECT& cell = item->CellRect();
  const PixelPoint at = FreeCellPlace(cells, RectWidth(cell), RectHeight(cell), RectWidth(inner),
                                      GetHeaderHeight() + kCellGap);
  return {at.x, at.y};
}

void ThumbnailGridPane::StartThumbnailReading() {
  if (Host()) Host()->StartThumbnailReader(this);
}

// Collects the dragged items, draws them into one picture, records where each was grabbed and
// passes all of it to the host, whose answer is returned. The result is -1 when there is no item
// or host, nothing dragged is in view, or the picture cannot be made.
int ThumbnailGridPane::StartDrag(int sourceKind, ThumbnailItem* item, bool itemOnly, int x, int y) {
  if (item == nullptr || Host() == nullptr) return -1;
  std::vector<ThumbnailItem*> dragged;
  // The grabbed item goes along even if it is not selected; itemOnly leaves out the rest of the
  // selection.
  for (ThumbnailItem* i = first_; i != nullptr; i = i->GetNextItem())
    if (i == item || (!itemOnly && i->IsSelected())) dragged.push_back(i);
  RECT box{};
  // The picture covers only items in view, while those scrolled out still get an entry in the
  // record below. UnionRect ignores an empty rectangle, so the box can start as zeros.
  for (ThumbnailItem* i : dragged) {
    if (!i->IsVisibleInPane()) continue;
    const RECT cell = CellOnControl(*i);
    UnionRect(&box, &box, &cell);
  }
  if (IsRectEmpty(&box)) return -1;

  HBITMAP section = nullptr;
  void* bits = nullptr;
  if (!CreateRectDib(nullptr, {0, 0, RectWidth(box), RectHeight(box)}, &section, &bits, 24))
    return -1;
  GdiObject<HBITMAP> image(section);
  {
    // This block ends before the picture is handed over, because a bitmap can be selected into
    // only one DC at a time.
    const MemoryDcSelection dc(nullptr, image.Get());
    if (!dc) return -1;
    const RECT all{0, 0, RectWidth(box), RectHeight(box)};
    const GdiObject<HBRUSH> grey(CreateSolidBrush(RGB(190, 190, 190)));
    FillRect(dc.Dc(), &all, grey.Get());
    for (ThumbnailItem* i : dragged) {
      if (!i->IsVisibleInPane()) continue;
      RECT thumb = i->ThumbRect();
      // Goes from content to picture coordinates: a top of 350 with a scroll position of 300 and
      // the box starting at 40 lands at 10.
      OffsetRect(&thumb, -GetScrollPosition(false) - box.left, -GetScrollPosition(true) - box.top);
      if (const GdiObject<HBITMAP> copy = i->CreateBitmapCopy(true))
        (void)StretchBitmapToDc(copy.Get(),
                                {0, 0, BitmapSize(copy.Get()).cx, BitmapSize(copy.Get()).cy},
                                dc.Dc(), thumb, false);
      if (showFrames_) DrawEdge(dc.Dc(), &thumb, EDGE_RAISED, BF_RECT);
    }
  }

  RECT pane{};
  GetPaneRect(&pane);
  const POINT at{x - pane.left + GetScrollPosition(false), y - pane.top + GetScrollPosition(true)};
  std::vector<DraggedEntry> entries(dragged.size());
  for (std::size_t n = 0; n < dragged.size(); ++n) {
    entries[n].kind = kDragEntryItem;
    // The distance from the item's corner to the grabbed point, so that the items can keep their
    // arrangement when dropped. With the point at 120, a cell starting at 100 gets 20 and one
    // starting at 150 gets -30.
    entries[n].offsetX = at.x - dragged[n]->CellRect().left;
    entries[n].offsetY = at.y - dragged[n]->CellRect().top;
    entries[n].itemId = Host()->DraggedItemId(dragged[n]);
  }
  const auto encoded = EncodeDragRecord(entries);
  UniqueGlobal record(GlobalAlloc(GMEM_MOVEABLE, encoded ? encoded->size() : 0));
  // Without a record the host is still called, but with neither record nor picture.
  if (!record || !encoded) return Host()->DragItems(sourceKind, nullptr, nullptr, {}, {});
  {
    // Movable memory has an address only while locked; the lock ends with this block, before the
    // host gets the handle.
    const UniqueGlobalLock locked = LockGlobal(record.Get());
    if (!locked) return Host()->DragItems(sourceKind, nullptr, nullptr, {}, {});
    std::memcpy(locked.Get().bytes, encoded->data(), encoded->size());
  }
  POINT screen{x, y};
  ClientToScreen(GetDialogWindow(), &screen);
  // The grabbed point within the picture, so that the picture stays under the mouse where it was
  // taken.
  const POINT hotSpot{x - pane.left - box.left, y - pane.top - box.top};
  // Release hands the picture over to the host, whereas the record stays owned here and the host
  // only borrows its handle for the call.
  return Host()->DragItems(sourceKind, record.Get(), image.Release(), hotSpot, screen);
}

}  // namespace vq

/*
 * Runs the album canvas: it draws the title band, places items freely below it and handles clicks
 * on them. Items come in one at a time through AddFile and AddCopyOfItem, which both build with
 * NewItem and then position with PlaceItem, or all at once through FillFromEntries. The item list
 * order is also the stacking order, with the last item on top, and hit tests, raising and sorting
 * depend on that. Item rectangles are in content coordinates, while mouse points arrive in the
 * coordinates of the pane rectangle and go through ContentPoint first. Edits of names, captions
 * and marks are followed by the host's SaveAlbum, and a pane without a host skips those calls.
 */
#include "lighttable/album_pane.h"

#include <memory>

#include "core/platform_rect.h"
#include "core/paths.h"
#include "core/raw_cache.h"
#include "formats/image_file_types.h"
#include "lighttable/album_entries.h"
#include "lighttable/album_placement.h"
#include "lighttable/item_geometry.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/item_paths.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/thumbnail_item.h"
#include "ui/gdi_handles.h"
#include "ui/in_place_edit.h"

namespace vq {

namespace {

constexpr int kAlbumSizeClass = 3;
constexpr int kTitleGap = 5;  // between the title band and the canvas
constexpr int kTitleTop = 3;  // above the title, inside the frame
constexpr int kTitlePoints = 10;
constexpr int kStatusGap = 8;  // between the cache status and the title
constexpr COLORREF kTitleRule = RGB(192, 192, 192);

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state and is
// masked out.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

GdiObject<HFONT> TitleFont(HDC dc) {
  // The height is negative so that GDI takes it as character height without internal leading. At
  // 96 dots per inch, 10 points give -13.
  return GdiObject<HFONT>(CreateFontA(-MulDiv(kTitlePoints, GetDeviceCaps(dc, LOGPIXELSY), 72), 0,
                                      0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_SWISS, "Arial"));
}

IntRect PixelOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

std::string AlbumTitle(const std::string& folder, int count) {
  std::string title;
  for (const char c : folder) {
    title += c;
    if (c == '&') title += '&';  // shown as it is, not as a mnemonic
  }
  return title + " [" + std::to_string(count) + "]";
}

// The name, size and time of an item's file, as the folder list sorts them; a file that
// cannot be found counts as empty and oldest.
FolderFileEntry SortEntryOf(const ThumbnailItem& item) {
  // The size and time start from the entry's defaults and are filled only when the attributes can
  // be read, so a missing file still takes part in the sort.
  FolderFileEntry entry;
  entry.name = FileNameOfPath(item.Path());
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExA(item.Path().c_str(), GetFileExInfoStandard, &data)) {
    // Windows hands out the 64-bit values in two halves. A high half of 1 and a low half of 0 make
    // 4294967296 bytes; without the cast the shift would be done on 32 bits.
    entry.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    entry.lastWriteTime = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime;
  }
  return entry;
}

}  // namespace

AlbumPane::AlbumPane(HWND dialog, int controlId, WNDPROC windowProc)
    : ThumbnailGridPane(dialog, controlId, windowProc) {
  SetPaneKind(PaneKind::kAlbum);
  SetMovable(true);
  SetShowsCaptions(true);
  // NewItem and FillFromEntries read the size class for the scale and side of their items, so it
  // is set before any item exists.
  SetSizeClass(kAlbumSizeClass);
}

void AlbumPane::GetTitleRect(RECT* out) const {
  RECT inner{};
  // The base version is named on purpose: AlbumPane's own GetInnerRect calls this method, so a
  // virtual call here would recurse without end.
  ThumbnailGridPane::GetInnerRect(&inner);
  // Used when no device context or text metrics can be had. The title then runs from 3 to 23
  // pixels below the inner top, as 16 is widened by 4.
  int height = 16;
  if (const UniqueWindowDc dc = TakeWindowDc(Control())) {
    const GdiObject<HFONT> font = TitleFont(dc.Get());
    const UniqueSelection chosen = SelectInto(dc.Get(), font.Get());
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(dc.Get(), &metrics)) height = metrics.tmHeight;
  }
  *out = {inner.left, inner.top + kTitleTop, inner.right, inner.top + kTitleTop + height + 4};
}

void AlbumPane::GetInnerRect(RECT* out) const {
  ThumbnailGridPane::GetInnerRect(out);
  RECT title{};
  GetTitleRect(&title);
  // With a text height of 16 the title ends 23 pixels down and the canvas starts at 28.
  out->top = title.bottom + kTitleGap;
}

int AlbumPane::GetHeaderHeight() const {
  RECT base{};
  ThumbnailGridPane::GetInnerRect(&base);
  RECT inner{};
  GetInnerRect(&inner);
  // Only the top edge differs between the two rectangles, so the difference of heights is exactly
  // the title band with its gap. Placement code adds it to keep items below the band.
  return RectHeight(base) - RectHeight(inner);
}

void AlbumPane::DrawFrame(HDC given) {
  if (!IsVisible()) return;
  // The base frame comes first because the white band and title are painted over it.
  ThumbnailGridPane::DrawFrame(given);
  const WindowDc dc(Control(), given);
  if (!dc) return;
  RECT pane{};
  GetPaneRect(&pane);
  RECT base{};
  ThumbnailGridPane::GetInnerRect(&base);
  // Rectangles come in the coordinates of the pane rectangle, but the device context starts at the
  // control's corner. Both are shifted by the pane's origin before drawing.
  OffsetRect(&base, -pane.left, -pane.top);
  RECT title{};
  GetTitleRect(&title);
  OffsetRect(&title, -pane.left, -pane.top);
  RECT band{base.left, base.top, base.right, title.bottom + kTitleGap};
  FillRect(dc.Get(), &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Drawn before the title, because its right edge decides where the title may start.
  const int statusRight = DrawCacheStatus(dc.Get(), title);
  {
    // The selection is declared after the font and so is undone first; a font must not be deleted
    // while it is still selected. The pen below relies on the same order.
    const GdiObject<HFONT> font = TitleFont(dc.Get());
    const UniqueSelection chosen = SelectInto(dc.Get(), font.Get());
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), RGB(0, 0, 0));
    const std::string text = AlbumTitle(folder_, CountItems());
    constexpr UINT kFormat = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    // Centred on the band unless that runs into the cache status; then centred right of it.
    RECT room = title;
    RECT needed = title;
    // This call only measures: DT_CALCRECT changes the rectangle and draws nothing.
    DrawTextA(dc.Get(), text.c_str(), -1, &needed, kFormat | DT_CALCRECT);
    const int left = (title.left + title.right - RectWidth(needed)) / 2;
    // A status that ends at the title's left edge means nothing was shown. For a band from 0 to
    // 400 and a text 100 wide, the centred text starts at 150; a status ending at 160 needs 168,
    // so the title is centred between 168 and 400 instead.
    if (statusRight > title.left && left < statusRight + kStatusGap) {
      room.left = statusRight + kStatusGap;
    }
    DrawTextA(dc.Get(), text.c_str(), -1, &room, kFormat | DT_END_ELLIPSIS);
  }
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kTitleRule));
  const UniqueSelection chosenPen = SelectInto(dc.Get(), pen.Get());
  const int y = title.bottom + kTitleGap - 3;
  MoveToEx(dc.Get(), base.left + 10, y, nullptr);
  LineTo(dc.Get(), base.right - 10, y);
}

void AlbumPane::SetAlbumFolder(const std::string& folder) { folder_ = folder; }

const std::string& AlbumPane::GetAlbumFolder() const { return folder_; }

std::vector<IntRect> AlbumPane::OtherCells(const ThumbnailItem* except) const {
  std::vector<IntRect> cells;
  for (const ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem())
    if (item != except) cells.push_back(PixelOf(item->CellRect()));
  return cells;
}

void AlbumPane::PlaceItem(int x, int y, ThumbnailItem* item, int hotX, int hotY) {
  if (item == nullptr) return;
  RECT pane{};
  GetPaneRect(&pane);
  // The index is asked for only within a drop group. A single drop counts as first.
  const bool first = !InDropGroup() || NextDropIndex() == 0;
  const int top = GetHeaderHeight() + kCellGap;
  // The upper limit for cells: the title band plus one gap, so no item is placed under the title.
  PixelPoint origin{};
  if (first && PtInRect(&pane, {x, y})) {
    const POINT p = ContentPoint(x, y);
    // The item itself is left out of the occupied cells, since its present place must not block
    // the new one. The grab offset keeps the spot under the pointer where the user took hold.
    origin = DropCellOrigin(OtherCells(item), {p.x, p.y}, {hotX, hotY}, top);
  } else {
    const POINT free = FindFreePlace(item);
    // A free place is already a cell corner, so no grab offset applies.
    origin = DropCellOrigin(OtherCells(item), {free.x, free.y}, {0, 0}, top);
  }
  // Items move by a difference, not to a position. A cell at left 10 with its origin at 40 is
  // shifted by 30.
  item->OffsetItem(origin.x - item->CellRect().left, origin.y - item->CellRect().top);
  UpdateScrollRanges(false);
}

ThumbnailItem* AlbumPane::NewItem(const std::string& path) {
  auto item = std::make_unique<ThumbnailItem>(GetDialogWindow(), GetControlId(), this);
  item->SetScale(static_cast<float>(ThumbnailSizeRatio(4, GetSizeClass())));
  // The item is built with its thumbnail at the content origin; the callers move it by PlaceItem
  // once its other data is set.
  const int side = ThumbnailSizeForCode(GetSizeClass());
  RECT cell{};
  item->CellRectFromThumbRect(0, 0, side, side, &cell);
  item->SetFileInfo({}, {0, 0, side, side}, cell, true, path);
  item->SetSelectable(true);
  (void)item->SetSelected(true);
  // The cache flag is set only for files the image readers do not take by extension and that
  // already have a cache file.
  if (!IsImageReaderExtension(FileExtension(path)) && HasCacheFile(path)) item->SetHasRawCache(1);
  // The unique_ptr covers the steps before this one. From AppendItem on the pane's list owns the
  // item, and the returned pointer is only borrowed.
  ThumbnailItem* added = item.release();
  AppendItem(added);
  return added;
}

ThumbnailItem* AlbumPane::AddFile(int x, int y, const std::string& path, int hotX, int hotY,
                                  bool hidden, std::int32_t rawState) {
  ThumbnailItem* item = NewItem(path);
  item->SetHidden(hidden);
  item->SetRawCacheState(rawState);
  ApplyExifOrientation(item, path);
  // The host and its callbacks are both optional; without them the item keeps the caption it was
  // built with.
  if (const LightTableCallbacks* callbacks = Host() ? Host()->Callbacks() : nullptr) {
    if (auto caption = GetImageCaption(path, *callbacks)) item->SetCaption(*caption);
  }
  PlaceItem(x, y, item, hotX, hotY);
  item->SetPending(true);
  return item;
}

ThumbnailItem* AlbumPane::AddCopyOfItem(int x, int y, const ThumbnailItem& source, int hotX,
                                        int hotY) {
  ThumbnailItem* item = NewItem(source.Path());
  const PendingOrientation& pending = source.Pending();
  // The source's turns and flips are replayed on the fresh item as one change, so the copy keeps
  // the orientation without sharing state with the source.
  item->AddOrientationChange(pending.quarterTurns, pending.stateFlipHorizontal,
                             pending.stateFlipVertical);
  item->SetMark(source.GetMark());
  item->SetCaption(source.GetCaption());
  PlaceItem(x, y, item, hotX, hotY);
  // Set last, once orientation, mark, caption and place are final.
  item->SetPending(true);
  return item;
}

void AlbumPane::SortAndArrange(FolderSortOrder order) {
  std::vector<ThumbnailItem*> items;
  std::vector<FolderFileEntry> entries;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    items.push_back(item);
    // Both lists grow in step, so a position in the sorted order indexes either of them.
    entries.push_back(SortEntryOf(*item));
  }
  if (items.empty()) return;
  const std::vector<std::size_t> positions = SortedOrder(entries, order);
  // The items are taken out but kept alive, because the same pointers are appended again below.
  // Until then the items vector is the only thing that holds them.
  for (ThumbnailItem* item : items) (void)RemoveItem(item, false);
  RecomputeMetrics();
  POINT line{};
  GetScrollSteps(&line, nullptr);
  const GridMetrics metrics{line.x, line.y};
  RECT inner{};
  GetInnerRect(&inner);
  const int top = GetHeaderHeight();
  // Appending in sorted order makes the list order match the rows. Positions {2, 0, 1} put the
  // third item in the first place, then the first and the second.
  for (int index = 0; const std::size_t i : positions) {
    ThumbnailItem* item = items[i];
    AppendItem(item);
    const PixelPoint at = RowPlace(index++, RectWidth(inner), metrics);
    item->OffsetItem(at.x - item->CellRect().left, top + at.y - item->CellRect().top);
  }
  RecomputeMetrics();
  UpdateScrollRanges(false);
  Paint();
}

void AlbumPane::SnapAllToGrid() {
  if (GetFirstItem() == nullptr) return;
  RecomputeMetrics();
  POINT line{};
  GetScrollSteps(&line, nullptr);
  RECT inner{};
  GetInnerRect(&inner);
  const int top = GetHeaderHeight() + kCellGap;
  // A separate copy of all origins, in list order, gives the snapping one view of both moved and
  // unmoved items.
  std::vector<PixelPoint> origins;
  for (const ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem())
    origins.push_back({item->CellRect().left, item->CellRect().top});
  std::size_t n = 0;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem(), ++n) {
    const PixelPoint snapped =
        SnapCellOrigin(origins, origins[n], {line.x, line.y}, RectWidth(inner), top);
    item->OffsetItem(snapped.x - origins[n].x, snapped.y - origins[n].y);
    // Stored back at once, so that later items are compared with where this one now stands, not
    // with where it was.
    origins[n] = snapped;
  }
  UpdateScrollRanges(false);
  Paint();
}

void AlbumPane::FillFromEntries(std::span<const LightTableEntry> entries) {
  // The old items go first, so the entries must not point into them. ArrangeItems passes a vector
  // of its own for this reason.
  RemoveAllItems();
  const double scale = ThumbnailSizeRatio(4, GetSizeClass());
  // The stored rectangles are not used for the size: 128 is divided by the scale, so a scale of 2
  // gives a side of 64.
  const int side = static_cast<int>(128 / scale);
  for (const LightTableEntry& entry : entries) {
    const std::optional<std::string> path = TerminatedText(entry.path);
    // An entry without a readable path has no file to show and is skipped, so the pane may hold
    // fewer items than there were entries.
    if (!path || path->empty()) continue;
    auto item = std::make_unique<ThumbnailItem>(GetDialogWindow(), GetControlId(), this);
    item->SetScale(static_cast<float>(scale));
    // Only the stored left and top are kept. The cell is worked out again from this square, so
    // entries written at another size class still fit the present one.
    const RECT thumb{entry.thumbRect[0], entry.thumbRect[1], entry.thumbRect[0] + side,
                     entry.thumbRect[1] + side};
    RECT cell{};
    item->CellRectForSquare(thumb, &cell);
    item->SetFileInfo({}, thumb, cell, true, *path);
    item->SetSelectable(true);
    item->SetDisplayPath(TerminatedText(entry.displayPath).value_or(std::string()));
    item->SetCaption(TerminatedText(entry.caption).value_or(std::string()));
    (void)item->SetSelected(entry.selected != 0);
    // Any nonzero byte counts as one quarter turn and any nonzero flip byte as a flip.
    item->AddOrientationChange(entry.quarterTurn != 0 ? 1 : 0, entry.flipHorizontal != 0,
                               entry.flipVertical != 0);
    item->SetMark(entry.mark);
    item->SetHidden(entry.hidden != 0);
    item->SetRawCacheState(entry.rawCacheState);
    if (!IsImageReaderExtension(FileExtension(*path)) && HasCacheFile(*path))
      item->SetHasRawCache(1);
    ThumbnailItem* added = item.release();
    AppendItem(added);
    added->SetPending(true);
  }
  UpdateScrollRanges(true);
}

void AlbumPane::RemoveHiddenItems() {
  ThumbnailItem* item = GetFirstItem();
  while (item != nullptr) {
    // The next item is fetched before the removal, since this one's link must not be followed
    // afterwards.
    ThumbnailItem* next = item->GetNextItem();
    if (item->IsHidden()) RemoveItem(item, true);
    item = next;
  }
}

ThumbnailItem* AlbumPane::TextLineAt(POINT p, bool* caption) const {
  // The out value is written only on a hit, so callers set it beforehand. Where both lines hold
  // the point, the caption wins.
  ThumbnailItem* found = nullptr;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    if (item->IsHidden()) continue;
    const RECT& c = item->CellRect();
    RECT name{};
    RECT line{};
    item->GetNameLineRect(c.left, c.top, c.right, c.bottom, &name);
    item->GetCaptionLineRect(c.left, c.top, c.right, c.bottom, &line);
    if (PtInRect(&name, p) || PtInRect(&line, p)) {
      found = item;  // the last one in list order lies on top
      *caption = PtInRect(&line, p) != FALSE;
    }
  }
  return found;
}

// A new name typed over the name line renames the file in its folder, with its extension,
// its camera-raw cache entry, its cached thumbnail and a raw file's ".thm" companion.
void AlbumPane::EditName(ThumbnailItem& item) {
  RECT cell = CellOnControl(item);
  RECT line{};
  item.GetNameLineRect(cell.left, cell.top, cell.right, cell.bottom, &line);
  std::string name;
  std::string extension;
  GetFileNamePart(item.Path(), name, &extension);
  const std::optional<std::string> typed =
      EditTextInPlace(Control(), line, name, kEntryTextBytes - 1);
  // An edit without a result, or an unchanged name, leaves the file alone and does not save.
  if (!typed || *typed == name) return;
  const Result<std::string> renamed = RenameAlbumFile(item.Path(), *typed);
  if (!renamed) {
    // On failure the item keeps its old path, and the reason is shown when there is a host.
    if (Host()) Host()->ShowStatus(renamed.GetStatus().Message());
    return;
  }
  // The path is copied before Repath changes it, because the thumbnail callback needs the old one.
  const std::string old = item.Path();
  item.Repath(renamed.Value());
  const LightTableCallbacks* callbacks = Host() ? Host()->Callbacks() : nullptr;
  if (callbacks && callbacks->renameCachedThumbnail) {
    std::string newName;
    GetFileNamePart(renamed.Value(), newName);
    callbacks->renameCachedThumbnail(old, newName);
  }
  DrawItem(&item, nullptr);
  if (Host()) Host()->SaveAlbum();
}

void AlbumPane::EditCaption(ThumbnailItem& item) {
  RECT cell = CellOnControl(item);
  RECT line{};
  item.GetCaptionLineRect(cell.left, cell.top, cell.right, cell.bottom, &line);
  // The width is taken before either edge moves. A line from 20 to 100 becomes -20 to 140, twice
  // as wide.
  const int width = RectWidth(line);
  line.left -= width / 2;
  line.right += width / 2;
  const std::optional<std::string> text =
      EditTextInPlace(Control(), line, item.GetCaption(), kEntryTextBytes - 1);
  // Only an edit without a result stops here. An empty text is accepted and clears the caption.
  if (!text) return;
  item.SetCaption(*text);
  DrawItem(&item, nullptr);
  if (Host()) Host()->SaveAlbum();
}

bool AlbumPane::OnMouseDown(int x, int y, bool* openImage, bool doubleClick) {
  if (openImage) *openImage = false;
  RECT pane{};
  GetPaneRect(&pane);
  if (!PtInRect(&pane, {x, y})) return false;
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  const POINT p = ContentPoint(x, y);
  ThumbnailItem* hit = nullptr;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem())
    if (!item->IsHidden() && PtInRect(&item->CellRect(), p)) hit = item;  // the topmost
  LightTablePaneHost* host = Host();
  const bool albumPlace = host == nullptr || host->ViewMode() != 3;
  // The button's rectangle is kept in control coordinates, so the pane's origin is taken off. This
  // test and the text lines come before the cell, so a click there edits or starts work and does
  // not select.
  if (OnCacheButton({x - pane.left, y - pane.top})) return true;
  bool onCaption = false;
  if (ThumbnailItem* line = TextLineAt(p, &onCaption)) {
    if (onCaption) {
      EditCaption(*line);
    } else {
      EditName(*line);
    }
    return true;
  }
  if (hit == nullptr) {
    if (host && albumPlace) host->ClearOverviewSelection();
    TrackRubberBand(x, y, shift);
  } else if (host && host->ToolMode() == 2) {
    // The mark works as a switch: any mark other than kMarkedMark becomes kMarkedMark, and
    // kMarkedMark goes back to 0.
    hit->SetMark(hit->GetMark() == kMarkedMark ? 0 : kMarkedMark);
    DrawItem(hit, nullptr);
    host->SaveAlbum();
  } else if (hit->IsSelected() && !shift && !ctrl && !doubleClick &&
             StartDrag(5, hit, false, x, y) != -1) {
  } else {
    if (host && albumPlace) host->ClearOverviewSelection();
    // A Shift-click selects here like a plain click: the canvas has no order to extend.
    ClickSelect(hit, hit, hit, false, false, ctrl);
    if (!shift && !ctrl && hit->HasImage() && host) host->ShowInPreview(*hit, false);
    // Moving to the end of the list raises the item above those it overlaps.
    MoveToEnd(hit);
    if (!shift && !ctrl && !doubleClick) {
      (void)StartDrag(5, hit, false, x, y);
    } else if (doubleClick && hit->IsSelected() && hit->HasImage() && host) {
      const PendingOrientation& turn = hit->Pending();
      // The orientation change still pending is handed over, so the opened image is turned as its
      // thumbnail is.
      host->OpenImage(hit->Path().c_str(), turn.quarterTurn, turn.flipHorizontal,
                      turn.flipVertical);
      if (openImage) *openImage = true;
    }
  }
  if (host) host->UpdateToolbarStates();
  return true;
}

bool AlbumPane::UpdateCursor(int x, int y) {
  RECT pane{};
  GetPaneRect(&pane);
  bool onCaption = false;
  // The point is converted only when it lies in the pane; everything else is left to the base
  // class.
  if (!PtInRect(&pane, {x, y}) || TextLineAt(ContentPoint(x, y), &onCaption) == nullptr)
    return ThumbnailGridPane::UpdateCursor(x, y);
  SetCursor(LoadCursor(nullptr, IDC_IBEAM));
  return true;
}

bool AlbumPane::OnRightClick(int x, int y) {
  RECT pane{};
  GetPaneRect(&pane);
  if (!PtInRect(&pane, {x, y})) return false;
  (void)ShowContextMenu(x, y);
  // The click counts as handled even when no command was chosen.
  return true;
}

void AlbumPane::RescalePositions(int newClass) {
  // The old size comes from the class still set, so this has to run before the class is changed.
  // Called afterwards, both classes would be equal and nothing would move.
  const int oldSize = ThumbnailSizeForCode(GetSizeClass());
  const int newSize = ThumbnailSizeForCode(newClass);
  if (newClass == GetSizeClass() || oldSize <= 0 || newSize <= 0) return;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    const RECT& cell = item->CellRect();
    // The new origin is worked out in full before the move, because the cell is a reference to the
    // item's own rectangle and changes with it.
    const PixelPoint to = RescaledCellOrigin({cell.left, cell.top}, oldSize, newSize);
    item->OffsetItem(to.x - cell.left, to.y - cell.top);
  }
  RecomputeMetrics();
  UpdateScrollRanges(false);
}

// Every item made again at the size class where its thumbnail stands (the album file's
// entries carry all else); the thumbnails are read again.
void AlbumPane::ArrangeItems() {
  const std::vector<LightTableEntry> entries = BuildLightTableEntries(*this, ExportScope::All);
  FillFromEntries(entries);
  if (CountItems() > 0) Paint();
}

}  // namespace vq

#include "lighttable/overview_pane.h"

#include <shlobj.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "core/raw_cache.h"
#include "core/shell_link.h"
#include "formats/image_file_types.h"
#include "lighttable/item_geometry.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_item.h"

namespace vq {
namespace {

constexpr std::size_t kLongestFolder = 255;

std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

std::string DesktopFolder() {
  char path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path))) return {};
  const std::string desktop = path;
  return desktop.size() <= kLongestFolder ? desktop : std::string{};
}

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

std::string LoadText(int id) {
  char text[256] = {};
  LoadStringA(ModuleInstance(), static_cast<UINT>(id), text, sizeof text);
  return text;
}

std::string OpenedPath(const std::string& path) {
  std::string target;
  const bool shortcut = path.size() > 4 && CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE,
                                                          path.c_str() + path.size() - 4, -1,
                                                          ".lnk", -1) == CSTR_EQUAL;
  return shortcut && ResolveShellLink(nullptr, path, &target) ? target : path;
}

}  // namespace

OverviewPane::OverviewPane(HWND dialog, int controlId, WNDPROC windowProc)
    : ThumbnailGridPane(dialog, controlId, windowProc) {
  SetPaneKind(PaneKind::kOverview);
}

OverviewPane::~OverviewPane() {
  RemoveAllItems();
  const LightTableCallbacks* callbacks = Host() ? Host()->Callbacks() : nullptr;
  if (callbacks && callbacks->freeFolderFileList) callbacks->freeFolderFileList();
}

bool OverviewPane::HandleScrollMessage(WPARAM request, HWND bar) {
  int vertical = 0;
  int horizontal = 0;
  GetScrollBarIds(&vertical, &horizontal);
  HWND dialog = GetDialogWindow();
  const bool isVertical = vertical != 0 && bar == GetDlgItem(dialog, vertical);
  const bool isHorizontal = horizontal != 0 && bar == GetDlgItem(dialog, horizontal);
  if (!isVertical && !isHorizontal) return false;
  const int code = LOWORD(request);
  if (code == SB_ENDSCROLL) {
    SetScrolling(false);
    Paint();
    return true;
  }
  SetScrolling(true);
  const std::optional<int> moved = ScrolledBarPosition(bar, code, isVertical);
  if (!moved) return true;
  const int position = *moved;
  SetScrollPos(bar, SB_CTL, position, TRUE);
  OnScrolled(isVertical);
  // Items that came into view are read first.
  if (Host() && Host()->ThumbnailReaderRunning()) StartThumbnailReading();
  return true;
}

bool OverviewPane::OnMouseDown(int x, int y, bool* openImage, bool doubleClick) {
  if (openImage) *openImage = false;
  RECT pane{};
  GetPaneRect(&pane);
  if (!PtInRect(&pane, {x, y})) return false;
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  const bool space = (GetAsyncKeyState(VK_SPACE) & 0x8000) != 0;
  const POINT p = ContentPoint(x, y);
  ThumbnailItem* firstSelected = nullptr;
  ThumbnailItem* lastSelected = nullptr;
  ThumbnailItem* hit = nullptr;
  bool hitAfterSelection = false;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    if (item->IsSelected()) {
      if (firstSelected == nullptr) firstSelected = item;
      lastSelected = item;
    }
    if (!item->IsHidden() && PtInRect(&item->CellRect(), p)) {
      hit = item;
      hitAfterSelection = firstSelected != nullptr && firstSelected != item;
    }
  }
  LightTablePaneHost* host = Host();
  const bool album = host == nullptr || host->ViewMode() != 3;
  if (hit == nullptr) {
    if (host && album) host->ClearAlbumSelection();
    TrackRubberBand(x, y, shift);
    if (host) host->UpdateToolbarStates();
    return true;
  }
  const bool plain = !shift && !ctrl;
  if (hit->IsSelected() && plain && !doubleClick && StartDrag(4, hit, false, x, y) != -1) {
    if (host) host->UpdateToolbarStates();
    return true;
  }
  if (host && album) host->ClearAlbumSelection();
  ClickSelect(firstSelected, lastSelected, hit, hitAfterSelection, shift, ctrl);
  if (plain && hit->HasImage() && host) host->ShowInPreview(*hit, space);
  if (!doubleClick && plain && StartDrag(4, hit, false, x, y) != -1) {
    if (host) host->UpdateToolbarStates();
    return true;
  }
  if (doubleClick && plain && hit->IsSelected() && hit->HasImage()) {
    const PendingOrientation& turn = hit->Pending();
    if (host)
      host->OpenImage(OpenedPath(hit->Path()).c_str(), turn.quarterTurn, turn.flipHorizontal,
                      turn.flipVertical);
    if (openImage) *openImage = true;
  }
  if (host) host->UpdateToolbarStates();
  return true;
}

bool OverviewPane::OnMouseMove(int x, int y, bool* overImage) {
  if (overImage) *overImage = false;
  RECT pane{};
  GetPaneRect(&pane);
  if (!PtInRect(&pane, {x, y})) return false;
  return ThumbnailGridPane::OnMouseMove(x, y, overImage);
}

void OverviewPane::ArrangeItems() {
  RecomputeMetrics();
  POINT line{};
  GetScrollSteps(&line, nullptr);
  GridMetrics metrics;
  metrics.pitchX = line.x;
  metrics.pitchY = line.y;
  RECT inner{};
  GetInnerClientRect(&inner);
  int index = 0;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    const PixelPoint at = RowPlace(index++, RectWidth(inner), metrics);
    item->OffsetItem(inner.left + at.x - item->CellRect().left,
                     inner.top + at.y - item->CellRect().top);
  }
  UpdateScrollRanges(false);
  Paint();
}

int OverviewPane::ShowContextMenu(int x, int y) {
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) return 0;
  const bool any = CountItems() > 0;
  const auto key = static_cast<int>(sortKey_);
  struct Entry {
    int command;
    int text;
    bool enabled;
    bool checked;
  };
  const Entry entries[] = {
      {IDM_LT_SORT_BY_NAME, IDS_LT_SORT_BY_NAME, any, key == 0},
      {IDM_LT_SORT_BY_SIZE, IDS_LT_SORT_BY_SIZE, any, key == 1},
      {IDM_LT_SORT_BY_DATE, IDS_LT_SORT_BY_DATE, any, key == 2},
      {IDM_LT_SORT_BY_TYPE, IDS_LT_SORT_BY_TYPE, any, key == 3},
      {0, 0, false, false},
      {IDM_LT_SELECT_ALL, IDS_LT_SELECT_ALL, any, false},
      {0, 0, false, false},
      {IDM_LT_DELETE_ALL, IDS_LT_DELETE_ALL, any, false},
      {IDM_LT_DELETE_SELECTED, IDS_LT_DELETE_SELECTED, CountSelected() > 0, false},
      {IDM_LT_DELETE_UNREADABLE, IDS_LT_DELETE_UNREADABLE, CountUnreadable() > 0, false},
      {0, 0, false, false},
      {IDM_LT_REFRESH_THUMBNAILS, IDS_LT_REFRESH_THUMBNAILS, any, false},
      {0, 0, false, false},
      {IDM_LT_RENAME_SELECTED, IDS_LT_RENAME_SELECTED, CountSelected() > 0 && Host(), false},
  };
  for (const Entry& e : entries) {
    if (e.command == 0) {
      AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT flags =
        MF_STRING | (e.enabled ? MF_ENABLED : MF_GRAYED) | (e.checked ? MF_CHECKED : MF_UNCHECKED);
    AppendMenuA(menu.Get(), flags, static_cast<UINT_PTR>(e.command), LoadText(e.text).c_str());
  }
  POINT screen{x, y};
  ClientToScreen(GetDialogWindow(), &screen);
  const int command = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x,
                                     screen.y, 0, GetDialogWindow(), nullptr);
  RunMenuCommand(command);
  return command;
}

void OverviewPane::RunMenuCommand(int command) {
  switch (command) {
    case IDM_LT_SORT_BY_NAME:
    case IDM_LT_SORT_BY_SIZE:
    case IDM_LT_SORT_BY_DATE:
    case IDM_LT_SORT_BY_TYPE: {
      const SortKey keys[] = {SortKey::kName, SortKey::kSize, SortKey::kDate, SortKey::kType};
      SetSortKey(keys[command - IDM_LT_SORT_BY_NAME], true);
      break;
    }
    case IDM_LT_SELECT_ALL:
      SelectAll();
      break;
    case IDM_LT_DELETE_ALL:
      (void)ForEachFile(ItemSet::kAll);
      break;
    case IDM_LT_DELETE_SELECTED:
      (void)ForEachFile(ItemSet::kSelected);
      break;
    case IDM_LT_DELETE_UNREADABLE:
      (void)ForEachFile(ItemSet::kUnreadable);
      break;
    case IDM_LT_RENAME_SELECTED: {
      std::vector<std::string> paths;
      for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem())
        if (item->IsSelected()) paths.push_back(item->Path());
      if (Host() && Host()->MoveAndRenameFiles(paths)) LoadFolder(false);
      break;
    }
    case IDM_LT_REFRESH_THUMBNAILS: {
      if (Host()) Host()->StopThumbnailReader(true);
      const LightTableCallbacks* callbacks = Host() ? Host()->Callbacks() : nullptr;
      if (callbacks && callbacks->deleteThumbnailCacheFile && !folder_.empty())
        callbacks->deleteThumbnailCacheFile(WithBackslash(folder_));
      LoadFolder(true);
      break;
    }
    default:
      break;
  }
  if (command != 0 && Host()) Host()->UpdateToolbarStates();
}

bool OverviewPane::OnRightClick(int x, int y) {
  RECT pane{};
  GetPaneRect(&pane);
  if (!PtInRect(&pane, {x, y})) return false;
  (void)ShowContextMenu(x, y);
  return true;
}

void OverviewPane::SetSortKey(SortKey key, bool resort) {
  if (key == sortKey_) return;
  sortKey_ = key;
  if (resort) Sort();
}

SortKey OverviewPane::GetSortKey() const { return sortKey_; }

void OverviewPane::SetFolder(const std::string& path, bool load) {
  const std::string folder = path.empty() ? DesktopFolder() : path;
  // A path the stored records cannot hold is refused whole, never cut.
  if (folder.size() > kLongestFolder || folder == folder_) return;
  folder_ = folder;
  desktop_ = path.empty();
  if (!load) return;
  if (Host()) Host()->StopThumbnailReader(true);
  LoadFolder(true);
}

std::string OverviewPane::GetFolder() const { return desktop_ ? std::string{} : folder_; }

void OverviewPane::LoadFolder(bool resetScroll) {
  LightTablePaneHost* host = Host();
  // The reader may still hold work for these items: it ends before they go.
  if (host) host->StopThumbnailReader(true);
  RemoveAllItems();
  const LightTableCallbacks* callbacks = host ? host->Callbacks() : nullptr;
  if (callbacks && callbacks->freeFolderFileList) callbacks->freeFolderFileList();
  Paint();
  if (!folder_.empty() && callbacks && callbacks->countFolderImageFiles) {
    const std::string folder = WithBackslash(folder_);
    const std::size_t count = callbacks->countFolderImageFiles(folder);
    callbacks->setLightTableFolder(folder);
    callbacks->listFolderImageFiles(folder, count);
    callbacks->sortFolderFileList(static_cast<FolderSortOrder>(sortKey_));
    RecomputeMetrics();
    POINT line{};
    GetScrollSteps(&line, nullptr);
    const GridMetrics metrics{line.x, line.y, 0, 0};
    RECT inner{};
    GetInnerClientRect(&inner);
    const int side = ThumbnailSizeForCode(GetSizeClass());
    for (std::size_t i = 1; i <= count; ++i) {
      const std::optional<std::string> path = callbacks->getFolderFileListPath(i, true);
      if (!path) break;
      auto item = std::make_unique<ThumbnailItem>(GetDialogWindow(), GetControlId(), this);
      item->SetScale(static_cast<float>(ThumbnailSizeRatio(4, GetSizeClass())));
      RECT cell{};
      item->CellRectFromThumbRect(0, 0, side, side, &cell);
      item->SetFileInfo({}, {0, 0, side, side}, cell, true, *path);
      const PixelPoint at = RowPlace(static_cast<int>(i - 1), RectWidth(inner), metrics);
      item->OffsetItem(inner.left + at.x - cell.left, inner.top + at.y - cell.top);
      item->SetSelectable(false);
      (void)item->SetSelected(false);
      // Only camera raw files have a decoded cache; the search for one is not cheap.
      if (!IsImageReaderExtension(FileExtension(*path)) && HasCacheFile(*path))
        item->SetHasRawCache(1);
      ThumbnailItem* added = item.release();
      AppendItem(added);
      DrawItem(added, nullptr);
      added->SetPending(true);
    }
  }
  UpdateScrollRanges(resetScroll);
  if (host) host->UpdateToolbarStates();
  if (CountPending(false) > 0) StartThumbnailReading();
  InvalidateRect(Control(), nullptr, FALSE);
}

void OverviewPane::Sort() {
  const LightTableCallbacks* callbacks = Host() ? Host()->Callbacks() : nullptr;
  if (folder_.empty() || callbacks == nullptr || !callbacks->countFolderImageFiles) return;
  // The list is built afresh, so that its count and its entries agree.
  const std::string folder = WithBackslash(folder_);
  const std::size_t count = callbacks->countFolderImageFiles(folder);
  callbacks->setLightTableFolder(folder);
  callbacks->listFolderImageFiles(folder, count);
  callbacks->sortFolderFileList(static_cast<FolderSortOrder>(sortKey_));
  // The first item of each path, as a lookup by path finds it.
  std::unordered_map<std::string, ThumbnailItem*> byPath;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem())
    byPath.try_emplace(item->Path(), item);
  std::vector<ThumbnailItem*> order;
  std::unordered_set<ThumbnailItem*> placed;
  for (std::size_t i = 1; i <= count; ++i) {
    const std::optional<std::string> path = callbacks->getFolderFileListPath(i, true);
    if (!path) break;
    const auto found = byPath.find(*path);
    if (found != byPath.end() && placed.insert(found->second).second)
      order.push_back(found->second);
  }
  // Items whose files left the folder keep their order after the listed ones.
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem())
    if (placed.insert(item).second) order.push_back(item);
  for (ThumbnailItem* item : order) (void)RemoveItem(item, false);
  for (ThumbnailItem* item : order) AppendItem(item);
  ArrangeItems();
}

}  // namespace vq

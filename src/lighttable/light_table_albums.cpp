// The albums at work in the window: the album list and the navigator, the current album and
// its file, new and deleted albums, and the copies of files dropped into an album.
#include <algorithm>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/file_transfer.h"
#include "core/paths.h"
#include "core/resource_file.h"
#include "lighttable/album_entries.h"
#include "lighttable/album_pane.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/list_panes.h"
#include "lighttable/overview_pane.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_item.h"
#include "ui/module_resources.h"

namespace vq {

std::string LightTableSession::AlbumFolderOf(const std::string& name) {
  std::string albums;
  if (!IsSafeLeafName(name) || !MakeAlbumsFolder(albums)) return {};
  return albums + name + "\\";
}

void LightTableSession::MakeListPanes() {
  folderList = std::make_unique<ListPane>(window, IDC_LIGHT_TABLE_BROWSER, PaneSubclassProc);
  albumList = std::make_unique<AlbumListPane>(window, IDC_LIGHT_TABLE_ALBUM_LIST, PaneSubclassProc);
  folderList->SetHost(this);
  albumList->SetHost(this);
  folderList->SetScrollBarIds(IDC_LIGHT_TABLE_BROWSER_SCROLLER, 0);
  albumList->SetScrollBarIds(IDC_LIGHT_TABLE_ALBUM_LIST_SCROLLER, 0);
  std::string start = overview->GetFolder();
  if (start.empty()) (void)GetDesktopFolderPath(start);
  folderList->CreateFolderTree(start, [this](const std::string& folder) {
    if (previewMode != PreviewMode::InOverview) overview->SetFolder(folder, true);
  });
  albumList->CreateAlbumTree(
      [this](const std::string& path) { OpenAlbum(LastPathPart(path), false); },
      [this](const std::string& oldPath, const std::string& newPath) {
        if (LastPathPart(oldPath) != currentAlbum) return;
        currentAlbum = LastPathPart(newPath);
        album->SetAlbumFolder(AlbumFolderOf(currentAlbum));
        album->Paint();
      });
  // The stored album when it is still there, else the first album, else a new one.
  std::string name = currentAlbum;
  if (name.empty() || !albumList->HasAlbum(name)) {
    const std::vector<std::string> names = albumList->GetAlbumNames();
    if (!names.empty()) {
      name = names.front();
    } else if (const auto made = CreateUntitledAlbum()) {
      name = *made;
      albumList->ReloadTree();
    }
  }
  currentAlbum.clear();
  if (!name.empty()) OpenAlbum(name, true);
}

void LightTableSession::SyncAlbumWithFolder(const std::string& name) {
  const std::string folder = AlbumFolderOf(name);
  std::string path;
  if (folder.empty() || !MakeAlbumFilePath(name, &path)) return;
  const std::optional<std::vector<LightTableEntry>> entries = ReadLightTableFile(path);
  if (!entries && PathExists(path)) return;  // a file that cannot be read is left as it is
  AlbumPane pane(window, IDC_LIGHT_TABLE_ALBUM, nullptr);
  if (album) pane.SetSizeClass(album->GetSizeClass());
  pane.FillFromEntries(entries.value_or(std::vector<LightTableEntry>{}));
  bool changed = false;
  ThumbnailItem* next = nullptr;
  for (ThumbnailItem* item = pane.GetFirstItem(); item != nullptr; item = next) {
    next = item->GetNextItem();
    if (IsInFolder(item->Path(), folder)) continue;
    // A file dropped in whose copy is still to be made waits for it while it is there.
    if (item->IsHidden() && PathExists(item->Path())) continue;
    std::string same = item->Path();
    GetFileNamePart(same, same);
    same = folder + same;
    if (PathExists(same)) {
      item->Repath(same);
      item->SetHidden(false);
    } else {
      pane.RemoveItem(item, true);
    }
    changed = true;
  }
  for (const std::string& file : ImageFilesIn(folder)) {
    bool known = false;
    for (const ThumbnailItem* item = pane.GetFirstItem(); item != nullptr && !known;
         item = item->GetNextItem())
      known = lstrcmpiA(item->Path().c_str(), file.c_str()) == 0;
    if (known) continue;
    if (ThumbnailItem* added = pane.AddFile(-1, -1, file, 0, 0, false, 0))
      (void)added->SetSelected(false);
    changed = true;
  }
  if (changed && !WriteAlbumFile(name, pane).IsOk()) ShowStatusText(IDS_LT_ALBUM_NOT_SAVED);
}

void LightTableSession::OpenAlbum(const std::string& name, bool force) {
  if (!album || (!force && name == currentAlbum) || !IsSafeLeafName(name)) return;
  StopThumbnailReader(true);
  if (!currentAlbum.empty()) SaveAlbum();
  currentAlbum = name;
  SyncAlbumWithFolder(name);
  std::string path;
  std::vector<LightTableEntry> entries;
  if (MakeAlbumFilePath(name, &path)) entries = ReadLightTableFile(path).value_or(entries);
  album->SetAlbumFolder(AlbumFolderOf(name));
  album->FillFromEntries(entries);
  album->RecomputeMetrics();
  album->UpdateScrollRanges(true);
  album->Paint();
  if (albumList) albumList->SelectAlbum(name);
  if (album->CountPending(false) > 0) StartThumbnailReader(album.get());
  // Files dropped into the album whose copies were not made yet are copied now.
  std::vector<std::string> toCopy;
  for (const ThumbnailItem* item = album->GetFirstItem(); item != nullptr;
       item = item->GetNextItem())
    if (item->IsHidden()) toCopy.push_back(item->Path());
  if (!toCopy.empty()) StartAlbumCopyThread(name, toCopy);
  // The album's camera raw files are counted; its button then offers their conversion.
  album->SetCacheProgress(0, 0);
  StartRawCacheBuilder(AlbumFolderOf(name));
  UpdateToolbarStates();
}

void LightTableSession::StartAlbumRawCache(bool convert) {
  const std::string folder = AlbumFolderOf(currentAlbum);
  if (!folder.empty()) rawCacheBuilder_.Start(folder, convert);
}

void LightTableSession::StopAlbumRawCache() { StopRawCacheBuilder(); }

// The album's thumbnails made anew from its files: their cache goes, files that went leave,
// and the album is read again from its folder.
void LightTableSession::RefreshAlbum() {
  if (!album || currentAlbum.empty()) return;
  StopThumbnailReader(true);
  StopRawCacheBuilder();
  const std::string folder = AlbumFolderOf(currentAlbum);
  if (callbacks_.deleteThumbnailCacheFile && !folder.empty())
    callbacks_.deleteThumbnailCacheFile(folder);
  ThumbnailItem* next = nullptr;
  for (ThumbnailItem* item = album->GetFirstItem(); item != nullptr; item = next) {
    next = item->GetNextItem();
    if (!item->IsHidden() && !PathExists(item->Path())) album->RemoveItem(item, true);
  }
  const bool converting = album->GetCacheState() == AlbumPane::CacheState::kConverting;
  SaveAlbum();
  album->RemoveAllItems();
  album->Paint();
  OpenAlbum(currentAlbum, true);
  if (converting) StartAlbumRawCache(true);
}

void LightTableSession::SaveAlbum() {
  if (!album || currentAlbum.empty()) return;
  if (!WriteAlbumFile(currentAlbum, *album).IsOk()) ShowStatusText(IDS_LT_ALBUM_NOT_SAVED);
}

void LightTableSession::ShowStatusText(int textId) {
  SetDlgItemTextA(window, IDC_LIGHT_TABLE_STATUS, LoadModuleString(textId).c_str());
}

// A new album takes the first "Untitled-N" that no album has yet.
void LightTableSession::NewAlbum() {
  std::string albums;
  if (!albumList || !MakeAlbumsFolder(albums)) return;
  const std::string name = UntitledName(
      LoadModuleString(IDS_LIGHT_TABLE_UNTITLED),
      [&](const std::string& candidate) { return PathExists(albums + candidate + "\\"); });
  if (PathExists(albums + name + "\\") || !CreateFolderPath(albums + name)) return;  // all taken
  albumList->ReloadTree();
  OpenAlbum(name, true);
}

void LightTableSession::DeleteCurrentAlbum() {
  if (!albumList || currentAlbum.empty()) return;
  const std::string gone = currentAlbum;
  StopCopyThread(gone, true);  // nothing more is copied into the folder that goes
  const std::optional<std::string> next = albumList->DeleteAlbum(gone);
  if (!next) return;
  // A record the album may have left in the preferences goes with it.
  const LightTableShell& shell = LightTableShellOf();
  if (shell.preferencesStore) {
    const ResourceFile store = shell.preferencesStore();
    std::int32_t id = 0;
    if (FindRecordByName(store, kLightTableEntriesRecordType, gone.c_str(), &id))
      (void)DeleteRecord(store, kLightTableEntriesRecordType, id);
  }
  currentAlbum.clear();  // its file went with its folder: nothing to save
  album->RemoveAllItems();
  std::string name = *next;
  if (name.empty()) {
    name = CreateUntitledAlbum().value_or(std::string());
    albumList->ReloadTree();
  }
  if (!name.empty()) OpenAlbum(name, true);
}

void LightTableSession::ClearAlbumSelection() {
  if (album) album->DeselectAll();
}

void LightTableSession::ClearOverviewSelection() {
  if (overview) overview->DeselectAll();
}

}  // namespace vq

// What the light table does with data dragged over it and dropped on it: shell files and
// its own drag records, onto the album, an album of the album list, or a folder of the
// navigator.
#include "lighttable/light_table_drop.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/folder_walk.h"
#include "core/paths.h"
#include "formats/image_file_types.h"
#include "lighttable/album_entries.h"
#include "lighttable/album_pane.h"
#include "lighttable/drag_record_data.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/list_panes.h"
#include "lighttable/overview_pane.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_item.h"

namespace vq {

namespace {

constexpr int kShellFileStep = 10;  // between shell files dropped together

enum class DropPlace { kNone, kAlbum, kAlbumList, kFolderList };

struct DropTarget {
  // Stays kNone when no pane takes the point; DropHit and Drop both refuse the data then.
  DropPlace place = DropPlace::kNone;
  int control = 0;
  // The pane's or folder's rectangle, which DropHit passes on to its caller. For the album it is
  // in client coordinates, since it is tested against a client point.
  RECT rect{};
  std::string album;   // kAlbumList
  std::string folder;  // kFolderList
};

// One dropped thing: a path, or an item of this process's running drag.
struct DroppedSource {
  std::string path;
  int offsetX = 0;
  int offsetY = 0;
  // Set only for an item entry that ResolveDraggedItem still finds; null for shell files and path
  // entries, which are handled by path alone.
  ThumbnailItem* item = nullptr;
};

bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// Takes a client point and returns the first match in a fixed order: a named album in the visible
// album list, then a folder of the navigator, then the album pane.
DropTarget TargetAt(const LightTableSession& s, POINT at) {
  DropTarget target;
  if (s.albumList && IsWindowVisible(s.albumList->Control())) {
    // A point in the list that is on no album name does not end the search; it goes on to the
    // tests below.
    if (const auto name = s.albumList->AlbumNameAtPoint(at.x, at.y)) {
      target.place = DropPlace::kAlbumList;
      target.control = IDC_LIGHT_TABLE_ALBUM_LIST;
      target.album = *name;
      s.albumList->GetPaneRect(&target.rect);
      return target;
    }
  }
  if (s.folderList && s.folderList->FindDropFolder(at.x, at.y, &target.folder, &target.rect)) {
    target.place = DropPlace::kFolderList;
    target.control = IDC_LIGHT_TABLE_BROWSER;
    return target;
  }
  if (s.AlbumShown() && s.AlbumGrid() != nullptr) {
    RECT pane{};
    s.album->GetPaneRect(&pane);
    if (PtInRect(&pane, at)) {
      target.place = DropPlace::kAlbum;
      target.control = IDC_LIGHT_TABLE_ALBUM;
      target.rect = pane;
    }
  }
  return target;
}

// Shell files that are folders or readable images, each 10 pixels up and left of the one
// before; else the record's entries, item entries only while their drag runs.
std::vector<DroppedSource> SourcesOf(IDataObject* data) {
  std::vector<DroppedSource> sources;
  const LightTableShell& shell = LightTableShellOf();
  if (shell.droppedFilePaths) {
    // Counts accepted paths only, so a skipped file leaves no gap: the third accepted one gets
    // -20, -20 however many were passed over before it.
    int k = 0;
    for (const std::string& path : shell.droppedFilePaths(data)) {
      if (!IsFolder(path) && !IsSupportedImageFile(path)) continue;
      sources.push_back({path, -kShellFileStep * k, -kShellFileStep * k, nullptr});
      ++k;
    }
    // Shell files win. The drag record is read only when they yield nothing usable.
    if (!sources.empty()) return sources;
  }
  const auto entries = ReadDragRecord(data);
  if (!entries) return sources;
  for (const DraggedEntry& entry : *entries) {
    if (entry.kind == kDragEntryPath) {
      sources.push_back({entry.path, entry.offsetX, entry.offsetY, nullptr});
    } else if (entry.kind == kDragEntryItem) {
      // An item that no longer resolves is left out without a message, so a record of such items
      // alone gives an empty list and the drop is refused.
      if (ThumbnailItem* item = ResolveDraggedItem(entry.itemId))
        sources.push_back({item->Path(), entry.offsetX, entry.offsetY, item});
    }
  }
  return sources;
}

}  // namespace

// Each out parameter may be null, and none is written when the result is false. The target and the
// sources are worked out anew on each call; nothing is kept for Drop.
bool LightTableSession::DropHit(IDataObject* data, POINTL point, DWORD* effect, RECT* rect,
                                int* controlId) {
  POINT at{point.x, point.y};
  ScreenToClient(window, &at);
  const DropTarget target = TargetAt(*this, at);
  if (target.place == DropPlace::kNone || SourcesOf(data).empty()) return false;
  DWORD chosen = DROPEFFECT_COPY;
  // This affects only the effect reported to the caller. Drop does not read dragKind: it decides
  // by whether the item belongs to the receiving pane.
  if (target.place == DropPlace::kAlbum && dragKind == 5) chosen = DROPEFFECT_MOVE;
  // Drop tests the key again for itself, so the state of Shift at the moment of the drop decides,
  // not the effect reported here.
  if (target.place == DropPlace::kFolderList && ShiftDown()) chosen = DROPEFFECT_MOVE;
  if (effect) *effect = chosen;
  if (rect) *rect = target.rect;
  if (controlId) *controlId = target.control;
  return true;
}

// True means the drop was taken, not that each file arrived: failures to copy, move or save show a
// status text and the result stays true.
bool LightTableSession::Drop(IDataObject* data, POINTL point) {
  POINT at{point.x, point.y};
  ScreenToClient(window, &at);
  const DropTarget target = TargetAt(*this, at);
  const std::vector<DroppedSource> sources = SourcesOf(data);
  if (target.place == DropPlace::kNone || sources.empty()) return false;

  if (target.place == DropPlace::kFolderList) {
    // Read once before the loop, so that one drop either copies all its files or moves them all.
    const bool move = ShiftDown();
    bool moved = false;
    for (const DroppedSource& source : sources) {
      // The navigator gets the original screen point, not the client point used to find the
      // target.
      const Status copied = folderList->DropFileOnTree({!move, source.path, {point.x, point.y}});
      if (!copied.IsOk()) {
        ShowStatusText(IDS_LT_FILE_NOT_MOVED);
        // One failed file does not stop the others, and its item stays in the album.
        continue;
      }
      moved = moved || move;
      if (!move) continue;
      // The source went: no pane may keep showing it.
      if (ThumbnailItem* shown = album->FindItemByPath(source.path)) album->RemoveItem(shown, true);
    }
    // Done once after the loop, because every source is dropped by the same screen point and the
    // tree should not change under it between files.
    folderList->RebuildTree();
    // Copies leave the shown folder's files and the album's items in place, so only a drop that
    // really moved a file reloads the overview and saves the album.
    if (moved) {
      overview->LoadFolder(false);
      SaveAlbum();
      album->Paint();
    }
    UpdateToolbarStates();
    return true;
  }

  // Dropping on the shown album's own name in the list counts as a drop into the shown pane; a
  // second pane filled from its file would compete with the live one.
  const bool intoCurrent = target.place == DropPlace::kAlbum || target.album == currentAlbum;
  const std::string albumName = intoCurrent ? currentAlbum : target.album;
  // An album that is not shown takes the files through a pane of its own.
  std::unique_ptr<AlbumPane> other;
  if (!intoCurrent) {
    // Lives until the end of this call. It serves to load the album's entries, add to them and
    // write them back.
    other = std::make_unique<AlbumPane>(window, IDC_LIGHT_TABLE_ALBUM, nullptr);
    other->SetSizeClass(album->GetSizeClass());
    std::string path;
    if (MakeAlbumFilePath(albumName, &path))
      other->FillFromEntries(ReadLightTableFile(path).value_or(std::vector<LightTableEntry>{}));
  }
  AlbumPane& pane = other ? *other : *album;
  // A name in the album list gives no position within the album, so -1, -1 stands for "no place
  // given".
  const POINT place = target.place == DropPlace::kAlbum ? at : POINT{-1, -1};
  // Everything placed or added up to EndDropGroup belongs to one group, however many files the
  // sources expand to.
  pane.BeginDropGroup();
  // A file from elsewhere waits in the album, hidden, until its copy in the album's folder
  // stands.
  const std::string albumFolder = AlbumFolderOf(albumName);
  std::vector<std::string> toCopy;
  const auto add = [&](const std::string& path, const DroppedSource& source) {
    // Without an album folder there is nowhere to copy to, so no file is added; items already in
    // the pane can still be moved.
    if (albumFolder.empty()) return;
    // One test decides both things: a file outside the album's folder is queued for copying and
    // added hidden, one already inside is added visible and not copied.
    const bool inFolder = IsInFolder(path, albumFolder);
    if (!inFolder) toCopy.push_back(path);
    (void)pane.AddFile(place.x, place.y, path, source.offsetX, source.offsetY, !inFolder, 0);
  };
  for (const DroppedSource& source : sources) {
    // An item of the receiving pane is moved to the new place, not added a second time. An item
    // from another pane is added by its path.
    if (source.item != nullptr && source.item->GetOwnerPane() == &pane) {
      pane.PlaceItem(place.x, place.y, source.item, source.offsetX, source.offsetY);
    } else if (IsFolder(source.path)) {
      // Each image of a dropped folder gets the folder's own offsets.
      for (const std::string& file : ImageFilesIn(source.path)) add(file, source);
    } else {
      add(source.path, source);
    }
  }
  (void)pane.EndDropGroup();
  // The separate pane is only written to its file. Scroll ranges, painting and the thumbnail
  // reader concern the album on screen.
  if (other) {
    if (!WriteAlbumFile(albumName, *other).IsOk()) ShowStatusText(IDS_LT_ALBUM_NOT_SAVED);
  } else {
    SaveAlbum();
    album->UpdateScrollRanges(false);
    album->Paint();
    if (album->CountPending(false) > 0) StartThumbnailReader(album.get());
  }
  // Starts after the album has been written with the new entries, since the list is complete only
  // once all sources are handled.
  if (!toCopy.empty()) StartAlbumCopyThread(albumName, toCopy);
  UpdateToolbarStates();
  return true;
}

// PanesMade must be tested first, because the session's methods use the album and overview panes
// without null checks.
bool LightTableDropHit(IDataObject* data, POINTL point, DWORD* effect, RECT* rect, int* controlId) {
  LightTableSession* s = RunningLightTable();
  return s != nullptr && s->PanesMade() && s->DropHit(data, point, effect, rect, controlId);
}

bool LightTableDrop(IDataObject* data, POINTL point) {
  LightTableSession* s = RunningLightTable();
  return s != nullptr && s->PanesMade() && s->Drop(data, point);
}

}  // namespace vq

/*
 * Turns the items of a thumbnail pane into album records and manages the files and folders behind
 * an album. BuildLightTableEntries walks the pane's item list, keeps the items that InExportScope
 * accepts and converts each with EntryOf; WriteAlbumFile sends the full list to the path that
 * MakeAlbumFilePath prepares. GetImageCaption reads such a file back when the image itself gives
 * no caption. The remaining functions work directly on disk, and nothing is kept in memory between
 * calls.
 */
#include "lighttable/album_entries.h"

#include <windows.h>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/folder_walk.h"
#include "core/paths.h"
#include "formats/image_file_types.h"
#include "core/file_transfer.h"
#include "core/raw_cache.h"
#include "lighttable/album_copy.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "ui/module_resources.h"

namespace vq {

namespace {

constexpr int kUntitledAlbumLimit = 99;

void PutRect(std::int32_t (&out)[4], const RECT& rect) {
  out[0] = rect.left;
  out[1] = rect.top;
  out[2] = rect.right;
  out[3] = rect.bottom;
}

LightTableEntry EntryOf(const ThumbnailItem& item) {
  LightTableEntry entry{};
  PutRect(entry.thumbRect, item.ThumbRect());
  PutRect(entry.cellRect, item.CellRect());
  entry.hasImage = item.HasImage() ? 1 : 0;
  // Paths and texts longer than their fields are stored empty, never cut to another name.
  (void)SetTextField(entry.path, item.Path());
  (void)SetTextField(entry.displayPath, item.GetDisplayPath());
  (void)SetTextField(entry.caption, item.GetCaption());
  entry.mark = item.GetMark();
  entry.selected = item.IsSelected() ? 1 : 0;
  const PendingOrientation& pending = item.Pending();
  entry.quarterTurn = pending.quarterTurn ? 1 : 0;
  entry.flipHorizontal = pending.flipHorizontal ? 1 : 0;
  entry.flipVertical = pending.flipVertical ? 1 : 0;
  entry.hidden = item.IsHidden() ? 1 : 0;
  entry.rawCacheState = item.GetRawCacheState();
  return entry;
}

}  // namespace

bool InExportScope(const ThumbnailItem& item, ExportScope scope) {
  switch (scope) {
    case ExportScope::All:
      return true;
    case ExportScope::Marked:
      return item.GetMark() == kMarkedMark;
    case ExportScope::Processed:
      return item.GetRawCacheState() == kRawCacheProcessed;
    case ExportScope::Selected:
      return item.IsSelected();
  }
  // Reached only by a value outside the cases above, which then matches no item.
  return false;
}

std::vector<LightTableEntry> BuildLightTableEntries(const ThumbnailGridPane& pane,
                                                    ExportScope scope) {
  std::vector<LightTableEntry> entries;
  for (const ThumbnailItem* item = pane.GetFirstItem(); item != nullptr;
       item = item->GetNextItem()) {
    if (InExportScope(*item, scope)) entries.push_back(EntryOf(*item));
  }
  return entries;
}

bool MakeAlbumFilePath(const std::string& album, std::string* path) {
  std::string albums;
  // AlbumFilePathIn judges the name before a folder is made from it, so a refused name leaves no
  // album folder behind.
  if (!MakeAlbumsFolder(albums) || !AlbumFilePathIn(albums, album, path)) return false;
  return CreateFolderPath(albums + album);
}

Status WriteAlbumFile(const std::string& album, const ThumbnailGridPane& pane) {
  std::string path;
  if (!MakeAlbumFilePath(album, &path)) return Status(StatusCode::NotFound);
  // InExportScope does not look at IsHidden, so hidden items are written too, with their hidden
  // flag set.
  return WriteLightTableFile(path, BuildLightTableEntries(pane, ExportScope::All));
}

// The readable image files directly inside a folder, by name.
std::vector<std::string> ImageFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::string inside = folder;
  AddTrailingBackslash(inside);
  FindFilesRecursive(inside, 1, [&](const std::string& in, const FolderEntry& entry, bool&) {
    if ((entry.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN)) == 0 &&
        IsSupportedImageFile(entry.name))
      files.push_back(in + entry.name);
  });
  return files;
}

bool IsInFolder(const std::string& path, const std::string& folder) {
  // Both folders end in a backslash and are compared whole, so "C:\a\b\x.jpg" lies in "C:\a\b\"
  // but not in "C:\a\". An empty folder matches nothing.
  std::string in = path;
  GetFolderPart(in);
  AddTrailingBackslash(in);
  return !folder.empty() && lstrcmpiA(in.c_str(), folder.c_str()) == 0;
}

// The checks come first, and a failed move of the image ends the rename before its cache entry or
// companion is moved. Those two follow as best effort: their failures are neither reported nor
// undo the rename.
Result<std::string> RenameAlbumFile(const std::string& path, const std::string& newName) {
  std::string name;
  std::string extension;
  GetFileNamePart(path, name, &extension);
  if (!IsSafeLeafName(newName + extension))
    return Status(StatusCode::BadData, IDS_LT_NAME_NOT_PLAIN);
  std::string target = path;
  SetPathName(target, newName, extension);
  if (PathExists(target)) return Status(StatusCode::AccessDenied, IDS_LT_NAME_IN_USE);
  std::string cache;
  // The cache entry and the companion are both found through the old path, so these lookups must
  // come before the move.
  const bool cached = FindCacheFile(path, cache, CacheMode::LookOnly, CacheEviction::Refuse, 0) ==
                      CacheLookup::Valid;
  const std::optional<std::string> thm = ThmCompanionOf(path);
  if (!MoveFileSafely(path, target).IsOk())
    return Status(StatusCode::WriteFailed, IDS_LT_RENAME_FAILED);
  // The cache entry is named for its source: it takes the name made for the new path.
  std::string identity;
  // The identity is made from the file at its new path, so this has to follow the move; without an
  // identity the cache entry keeps its old name.
  if (cached && FileIdentityString(target, identity)) {
    std::string renamedCache = cache;
    GetFolderPart(renamedCache);
    AddTrailingBackslash(renamedCache);
    MoveFileSafely(cache, renamedCache + identity).IgnoreError();
  }
  if (thm) {
    std::string thmName;
    std::string thmExtension;
    GetFileNamePart(*thm, thmName, &thmExtension);
    std::string thmTarget = *thm;
    SetPathName(thmTarget, newName, thmExtension);
    // A ".thm" that already has the new name is not overwritten; the companion then keeps its old
    // name.
    if (!PathExists(thmTarget)) MoveFileSafely(*thm, thmTarget).IgnoreError();
  }
  return target;
}

std::optional<std::string> CreateUntitledAlbum() {
  std::string albums;
  if (!MakeAlbumsFolder(albums)) return std::nullopt;
  const std::string prefix = LoadModuleString(IDS_LIGHT_TABLE_UNTITLED);
  for (int n = 1; n <= kUntitledAlbumLimit; ++n) {
    const std::string name = prefix + std::to_string(n);
    const std::string folder = albums + name;
    // Creating the folder is itself the test for a free name. When a plain file holds the name,
    // IsFolder fails as well and the next number is tried.
    if (CreateDirectoryA(folder.c_str(), nullptr) || IsFolder(folder)) return name;
  }
  return std::nullopt;
}

std::optional<std::string> GetImageCaption(const std::string& path,
                                           const LightTableCallbacks& callbacks) {
  ImageMetadataBlocks blocks;
  // The callback may be unset. In that case, or when it fails or the blocks hold no caption, the
  // album file is asked.
  if (callbacks.readImageMetadataBlocks && callbacks.readImageMetadataBlocks(path, blocks)) {
    if (auto caption = IptcCaption(blocks.iptc)) return caption;
  }
  const PathParts parts = SplitPath(path);
  const auto entries = ReadLightTableFile(parts.drive + parts.folder + kAlbumFileName);
  if (!entries) return std::nullopt;
  for (const LightTableEntry& entry : *entries) {
    // The first entry with exactly this path decides; a path field that yields no text matches
    // nothing.
    if (TerminatedText(entry.path) == path) return TerminatedText(entry.caption);
  }
  return std::nullopt;
}

bool SetImageCaption(const std::string&, const std::string&) { return false; }

}  // namespace vq

// The grid panes' operations on the files behind their items: deletion runs to the recycle
// bin with the files' companions, lossless turns and flips of JPEG files (other files turn
// only on the screen), new folders for items, and duplicate target names.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/paths.h"
#include "core/raw_cache.h"
#include "formats/image_file_types.h"
#include "formats/jpeg_transform.h"
#include "lighttable/exif_info_dialog.h"
#include "lighttable/item_paths.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"

namespace vq {
namespace {

// Works on its own copy and also strips a root, so "C:\" becomes "C:". Callers can then add
// exactly one separator before a name.
std::string WithoutTrailingSeparators(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

bool IsJpegName(const std::string& path) {
  return SameExtension(FileExtension(path), "jpg") || SameExtension(FileExtension(path), "jpeg") ||
         SameExtension(FileExtension(path), "jpe");
}

// The side file a deletion takes along: the ".THM" of a CRW, MRW or ORF file, when present.
std::string ThumbnailSideFile(const std::string& path) {
  const std::string_view extension = FileExtension(path);
  if (!SameExtension(extension, "crw") && !SameExtension(extension, "mrw") &&
      !SameExtension(extension, "orf")) {
    return {};
  }
  std::string side = path.substr(0, path.size() - extension.size()) + ".THM";
  return GetFileAttributesA(side.c_str()) != INVALID_FILE_ATTRIBUTES ? side : std::string();
}

// Folders count as well, since GetFileAttributesA answers for them too.
bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The lossless transformation codes of a change: a quarter turn one way or the other, else
// a flip.
int TransformCode(std::int16_t turns, bool flipHorizontal, bool flipVertical) {
  // The first match wins, so one call yields one transformation, with a quarter turn ahead of a
  // flip. No match gives 0, for which TransformSelection leaves the file alone.
  if (turns == 1) return static_cast<int>(JpegTransform::RotateClockwise);
  if (turns == -1) return static_cast<int>(JpegTransform::RotateCounterClockwise);
  if (flipHorizontal) return static_cast<int>(JpegTransform::FlipHorizontal);
  if (flipVertical) return static_cast<int>(JpegTransform::FlipVertical);
  return 0;
}

}  // namespace

// Gathers the items before the first file is handled, for two reasons: each call needs the total
// count, and the last call can remove items from the list, which would upset a walk still under
// way. Items still awaiting their thumbnail are left out.
bool ThumbnailGridPane::ForEachFile(ItemSet which) {
  std::vector<ThumbnailItem*> chosen;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    if (!item->IsAwaitingThumbnail(false) && InItemSet(*item, which)) chosen.push_back(item);
  }
  const int count = static_cast<int>(chosen.size());
  bool any = false;
  // The call stands left of the || so that it runs for each item; with the operands swapped, the
  // first success would skip the rest. Indices passed on start at 1.
  for (int i = 0; i < count; ++i)
    any = ForOneFile(i + 1, count, chosen[static_cast<std::size_t>(i)]) || any;
  return any;
}

bool ThumbnailGridPane::ForOneFile(int index, int count, ThumbnailItem* item) {
  return item != nullptr && ProcessFile(index, count, item->Path());
}

bool ThumbnailGridPane::ProcessFile(int index, int count, const std::string& path) {
  // A run is spread over calls that must come with index 1 to count in order. With three files,
  // the first call clears the state and asks once for the whole run, each call asks about its own
  // file, and the third starts the deletion. Without a host, or after a refusal, the calls return
  // false and nothing is recycled.
  if (index == 1) {
    deletion_ = {};
    deletion_.confirmed = Host() != nullptr && Host()->ConfirmDeletion();
  }
  if (!deletion_.confirmed) return false;
  // A confirmed run implies a host, so no further test is needed here or in FinishDeletion.
  const bool taken = Host()->ConfirmDeletingFile(path);
  if (taken) {
    deletion_.paths.push_back(path);
    const std::string side = ThumbnailSideFile(path);
    if (!side.empty()) deletion_.paths.push_back(side);
  }
  // Runs even when the last file was declined, because earlier ones may be waiting in the list.
  if (index >= count) FinishDeletion();
  return taken;
}

// Only what went leaves the pane, the thumbnail cache and the camera-raw cache: a file the
// recycle bin refused keeps its item and everything kept for it.
void ThumbnailGridPane::FinishDeletion() {
  // The run is taken out and the member reset before the host is called, so nothing of this run is
  // left over for a later one.
  DeletionRun run = std::move(deletion_);
  deletion_ = {};
  if (run.paths.empty()) return;
  Host()->RecycleFiles(run.paths);
  std::vector<std::string> gone;
  // The disk decides what was deleted: a path that still exists after the recycling is kept out of
  // the list.
  for (const std::string& path : run.paths)
    if (!FileExists(path)) gone.push_back(path);
  const LightTableCallbacks* callbacks = Host()->Callbacks();
  if (callbacks && callbacks->deleteCachedThumbnails) callbacks->deleteCachedThumbnails(gone);
  for (const std::string& path : gone) {
    // The list also holds side files, which need not have an item in the pane, so the lookup may
    // find none.
    DeleteCacheFile(path);
    if (ThumbnailItem* item = FindItemByPath(path)) RemoveItem(item, true);
  }
  UpdateScrollRanges(false);
  ArrangeItems();
  Paint();
  RefreshRawCacheBadges();
}

// Changes only the paths the items hold, not the disk. Just the items directly in the old folder
// are changed: for "D:\a" that is "D:\a\x.jpg" but not "D:\a\b\y.jpg".
bool ThumbnailGridPane::ReplaceFolder(const std::string& oldFolder, const std::string& newFolder) {
  const std::string from = WithoutTrailingSeparators(oldFolder);
  const std::string to = WithoutTrailingSeparators(newFolder);
  bool any = false;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    if (!SamePathNoCase(FolderOfPath(item->Path()), from)) continue;
    item->Repath(to + "\\" + FileNameOfPath(item->Path()));
    any = true;
  }
  return any;
}

bool ThumbnailGridPane::MoveItemsToFolder(const std::string& albumName) {
  std::string albums;
  // The albums folder is asked for last, so an empty name or one with a folder part fails before
  // anything is made on disk.
  if (albumName.empty() || !IsBareFileName(albumName) || !MakeAlbumsFolder(albums)) return false;
  const std::string target = WithoutTrailingSeparators(albums) + "\\" + albumName;
  bool outside = false;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr;) {
    // Taken first, because the item may be removed below and its link could not be read
    // afterwards.
    ThumbnailItem* next = item->GetNextItem();
    if (!SamePathNoCase(FolderOfPath(item->Path()), target)) {
      outside = true;
      const std::string moved = target + "\\" + FileNameOfPath(item->Path());
      // No file is moved here. An item whose file is already in the album follows it there; an
      // item without a file in the album leaves the pane.
      if (FileExists(moved)) {
        item->Repath(moved);
      } else {
        RemoveItem(item, true);
      }
    }
    item = next;
  }
  // True when at least one item lay outside the album, whether it was repathed or removed.
  return outside;
}

bool ThumbnailGridPane::MarkDuplicateNames(bool redraw) {
  std::vector<ThumbnailItem*> items;
  std::vector<bool> before;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    items.push_back(item);
    // The old marks are kept so that only items whose mark really changed are redrawn at the end.
    before.push_back(item->HasDuplicateName());
    item->SetDuplicateName(false);
  }
  // Files of two folders that share a name would meet in one target folder.
  const auto targetName = [](const ThumbnailItem* item) {
    return FileNameOfPath(item->GetDisplayPath().empty() ? item->Path() : item->GetDisplayPath());
  };
  bool any = false;
  // Compares each pair once and marks both sides, so three files of one name all get the mark. The
  // work grows with the square of the count: 1000 items take 499,500 comparisons.
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (!SamePathNoCase(targetName(items[i]), targetName(items[j]))) continue;
      items[i]->SetDuplicateName(true);
      items[j]->SetDuplicateName(true);
      any = true;
    }
  }
  if (redraw) {
    std::vector<ThumbnailItem*> changed;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i]->HasDuplicateName() != before[i]) changed.push_back(items[i]);
    RedrawItems(changed);
  }
  return any;
}

// The cached thumbnail is turned only after the file was, so a failed write leaves the two in
// step. The item's pending change is not touched; that is left to the callers.
bool ThumbnailGridPane::TransformFile(ThumbnailItem* item, int code) {
  if (!TransformJpegFile(item->Path(), code)) return false;
  const LightTableCallbacks* callbacks = Host() ? Host()->Callbacks() : nullptr;
  if (callbacks && callbacks->transformCachedThumbnail)
    callbacks->transformCachedThumbnail(item->Path(), code);
  return true;
}

bool ThumbnailGridPane::ApplyPendingOrientation(ThumbnailItem* item, bool showNotice) {
  if (item == nullptr) return false;
  bool turn = false, flipHorizontal = false, flipVertical = false;
  item->GetPendingOrientation(&turn, &flipHorizontal, &flipVertical);
  if (!turn && !flipHorizontal && !flipVertical) return false;
  bool written = false;
  if (SameExtension(FileExtension(item->Path()), "jpg")) {
    if (showNotice && Host()) Host()->ShowLosslessNotice();
    // Each step only once the one before it stood: the pending change stays whole otherwise.
    written =
        (!turn || TransformFile(item, static_cast<int>(JpegTransform::RotateClockwise))) &&
        (!flipHorizontal || TransformFile(item, static_cast<int>(JpegTransform::FlipHorizontal))) &&
        (!flipVertical || TransformFile(item, static_cast<int>(JpegTransform::FlipVertical)));
    // The thumbnail takes over the change only now that the file holds it. The result then becomes
    // that of resetting the tag, so true means that both pixels and tag were written.
    if (written) {
      item->ApplyPendingOrientationToBitmap();
      if (Host()) Host()->ForgetImageFiles(item->Path());
      // The pixels hold the whole orientation now: the tag would turn them a second time.
      written = ResetJpegFileExifOrientation(item->Path());
    }
  }
  RedrawItems({item});
  return written;
}

bool ThumbnailGridPane::TransformSelection(std::int16_t turns, bool flipHorizontal,
                                           bool flipVertical) {
  std::vector<ThumbnailItem*> selected;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem())
    if (item->IsSelected()) selected.push_back(item);
  if (selected.empty()) return false;
  const int code = TransformCode(turns, flipHorizontal, flipVertical);
  bool all = true;
  for (ThumbnailItem* item : selected) {
    // The change is recorded before the file is tried, so files of other types turn on the screen
    // too. For a JPEG that was written, applying it to the bitmap follows.
    item->AddOrientationChange(turns, flipHorizontal, flipVertical);
    if (IsJpegName(item->Path()) && code != 0) {
      // A file that could not be turned keeps its change pending, and everything kept for
      // it; the thumbnail shows what the file will become.
      if (TransformFile(item, code)) {
        item->ApplyPendingOrientationToBitmap();
        if (Host()) Host()->ForgetImageFiles(item->Path());
      } else {
        // Only a failed JPEG lowers the result; files of other types do not count against it.
        all = false;
      }
    }
  }
  RedrawItems(selected);
  return all;
}

void ThumbnailGridPane::ShowExifInfo() {
  const LightTableCallbacks* callbacks = Host() ? Host()->Callbacks() : nullptr;
  if (callbacks == nullptr || !callbacks->readExifFields) return;
  std::vector<std::string> paths;
  // Positions in the selection start at 1, and the first missing one ends the loop.
  for (int n = 1; ThumbnailItem* item = SelectedItemAt(n); ++n) paths.push_back(item->Path());
  if (paths.empty()) return;
  RunExifInfoDialog(GetDialogWindow(), paths, callbacks->readExifFields);
}

void ThumbnailGridPane::RefreshRawCacheBadges() {
  std::vector<ThumbnailItem*> changed;
  for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    const std::int32_t cached = HasCacheFile(item->Path()) ? 1 : 0;
    // Only items whose badge changes are collected, so a refresh without changes repaints no item.
    if (cached == item->HasRawCache()) continue;
    item->SetHasRawCache(cached);
    changed.push_back(item);
  }
  RedrawItems(changed);
}

}  // namespace vq

// The light table's background workers at the window: the album copy workers, whose copies
// join their albums here, and the stops of every worker, which wait for it under
// "Waiting for background process...".
#include <memory>
#include <string>
#include <vector>

#include "lighttable/album_copy.h"
#include "lighttable/album_entries.h"
#include "lighttable/album_pane.h"
#include "lighttable/light_table_notices.h"
#include "lighttable/light_table_session.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_item.h"
#include "ui/module_resources.h"

namespace vq {

namespace {

// The wait window over the desktop while a worker is being waited for.
class BackgroundWait {
 public:
  explicit BackgroundWait(bool waiting) : open_(waiting) {
    if (open_) OpenBackgroundWait();
  }
  ~BackgroundWait() {
    if (open_) CloseBackgroundWait();
  }
  BackgroundWait(const BackgroundWait&) = delete;
  BackgroundWait& operator=(const BackgroundWait&) = delete;

 private:
  bool open_;
};

ThumbnailItem* HiddenItemOf(AlbumPane& pane, const std::string& source) {
  for (ThumbnailItem* item = pane.GetFirstItem(); item != nullptr; item = item->GetNextItem())
    if (item->IsHidden() && item->Path() == source) return item;
  return nullptr;
}

// Points each item of a file that was copied at its copy and shows it; the number of items
// that took a copy.
int TakeCopies(AlbumPane& pane, const std::vector<AlbumCopyOutcome>& outcomes,
               const LightTableCallbacks& callbacks) {
  int taken = 0;
  for (const AlbumCopyOutcome& outcome : outcomes) {
    if (!outcome.status.IsOk()) continue;
    ThumbnailItem* item = HiddenItemOf(pane, outcome.source);
    if (item == nullptr) continue;
    item->Repath(outcome.copy);
    if (callbacks.copyCachedThumbnail) callbacks.copyCachedThumbnail(outcome.source, outcome.copy);
    item->SetHidden(false);
    item->SetPending(true);
    ++taken;
  }
  return taken;
}

bool AnyFailed(const std::vector<AlbumCopyOutcome>& outcomes) {
  for (const AlbumCopyOutcome& outcome : outcomes)
    if (!outcome.status.IsOk()) return true;
  return false;
}

}  // namespace

void LightTableSession::StartAlbumCopyThread(const std::string& albumName,
                                             const std::vector<std::string>& sources) {
  const std::string folder = AlbumFolderOf(albumName);
  if (folder.empty() || sources.empty()) return;
  workers_.StartAlbumCopyThread(albumName, folder, sources, LoadModuleString(IDS_LT_COPYING_FILES));
}

void LightTableSession::TakeAlbumCopies(AlbumCopyWorker& worker) {
  const std::vector<AlbumCopyOutcome> outcomes = worker.TakeOutcomes();
  if (outcomes.empty()) return;
  // A failed copy ends its worker's run: said once, its file waits for the album's next
  // opening.
  if (AnyFailed(outcomes)) ShowStatusText(IDS_LT_ALBUM_COPY_FAILED);
  const std::string& name = worker.AlbumName();
  if (album && name == currentAlbum) {
    if (TakeCopies(*album, outcomes, callbacks_) == 0) return;
    SaveAlbum();
    album->Paint();
    if (!ThumbnailReaderRunning() && album->CountPending(false) > 0)
      StartThumbnailReader(album.get());
    UpdateToolbarStates();
    return;
  }
  // An album that is not shown keeps its file current after every copy.
  std::string path;
  if (!MakeAlbumFilePath(name, &path)) return;
  AlbumPane other(window, IDC_LIGHT_TABLE_ALBUM, nullptr);
  if (album) other.SetSizeClass(album->GetSizeClass());
  const std::optional<std::vector<LightTableEntry>> entries = ReadLightTableFile(path);
  if (!entries) return;
  other.FillFromEntries(*entries);
  if (TakeCopies(other, outcomes, callbacks_) == 0) return;
  if (!WriteAlbumFile(name, other).IsOk()) ShowStatusText(IDS_LT_ALBUM_NOT_SAVED);
}

void LightTableSession::OnCopyThreadEnded(const std::string& albumName) {
  AlbumCopyWorker* worker = workers_.FindCopyThread(albumName);
  // Files dropped since have started a new run: its own end follows.
  if (worker == nullptr || worker->Running()) return;
  const std::unique_ptr<AlbumCopyWorker> ended = workers_.TakeCopyThread(albumName);
  TakeAlbumCopies(*ended);
  // Files left after a failure are not retried here, so a copy that cannot be made is
  // reported once rather than tried for ever.
  if (albumName == currentAlbum) StartRawCacheBuilder(AlbumFolderOf(albumName));
}

void LightTableSession::StopCopyThread(const std::string& albumName, bool dropPending) {
  if (std::unique_ptr<AlbumCopyWorker> worker = workers_.TakeCopyThread(albumName)) {
    {
      const BackgroundWait wait(worker->Running());
      worker->Stop();
    }
    TakeAlbumCopies(*worker);
  }
  if (!dropPending || !album || albumName != currentAlbum || album->CountHidden() == 0) return;
  album->RemoveHiddenItems();
  SaveAlbum();
  album->UpdateScrollRanges(false);
  album->Paint();
  UpdateToolbarStates();
}

// The builders end with the picture in hand. The camera-raw decoders' abort flag is left
// alone: it is the cache builder's, whose conversion it would end too.
void LightTableSession::StopZoomPreviewThread() { zoomCache_.reset(); }

void LightTableSession::StopRawCacheBuilder() {
  const BackgroundWait wait(rawCacheBuilder_.Running());
  rawCacheBuilder_.Stop();
}

void LightTableSession::StopBackgroundWorkers() {
  workers_.StopThumbnailReader();
  StopMediaImport();
  StopZoomPreviewThread();
  std::vector<std::unique_ptr<AlbumCopyWorker>> copies = workers_.TakeCopyThreads();
  bool running = rawCacheBuilder_.Running();
  for (const auto& copy : copies) running = running || copy->Running();
  const BackgroundWait wait(running);
  for (const auto& copy : copies) copy->Stop();
  rawCacheBuilder_.Stop();
  // What was copied before the stop joins its album; the rest stays to be copied.
  for (const auto& copy : copies) TakeAlbumCopies(*copy);
}

}  // namespace vq

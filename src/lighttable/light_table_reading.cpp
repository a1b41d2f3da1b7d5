// The light-table session's panes in their slots and the thumbnail reader it runs for them:
// the reader works on copies of the items' paths and posts what it made; the window puts
// each thumbnail into its item only when the item still stands for that file.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "lighttable/item_geometry.h"
#include "lighttable/light_table_notices.h"
#include "lighttable/light_table_session.h"
#include "lighttable/list_panes.h"
#include "lighttable/overview_pane.h"
#include "lighttable/splitter_pane.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/zoom_grid_pane.h"

namespace vq {

LightTableSession::LightTableSession(const LightTableCallbacks& callbacks)
    : callbacks_(callbacks), rawCacheBuilder_(RawCacheNoticeSink()) {}

// The workers stop and join before the panes go (the member order says so too).
LightTableSession::~LightTableSession() { workers_.StopThumbnailReader(); }

// The builder counts what the album's camera raw files need, and converts them only while
// the album's button says so.
void LightTableSession::StartRawCacheBuilder(const std::string& folder) {
  const bool convert = album && album->GetCacheState() == AlbumPane::CacheState::kConverting;
  if (!folder.empty()) rawCacheBuilder_.Start(folder, convert);
}

int LightTableSession::ZoomBackground(COLORREF* custom) const {
  *custom = customColour;
  return static_cast<int>(background);
}

ThumbnailGridPane* LightTableSession::OverviewGrid() const {
  return previewMode == PreviewMode::InOverview ? nullptr : overview.get();
}

ThumbnailGridPane* LightTableSession::AlbumGrid() const {
  return previewMode == PreviewMode::InAlbum ? nullptr : album.get();
}

bool LightTableSession::OverviewShown() const {
  const LightTablePane* const slot = OverviewSlot();
  return slot != nullptr && slot->IsVisible();
}

bool LightTableSession::AlbumShown() const {
  const LightTablePane* const slot = AlbumSlot();
  return slot != nullptr && slot->IsVisible();
}

void LightTableSession::StartThumbnailReader(ThumbnailGridPane* pane) {
  if (pane == nullptr) return;
  std::vector<ThumbnailJob> jobs;
  int sizeClass = 0;
  int n = 1;
  for (ThumbnailItem* item = pane->GetFirstItem(); item != nullptr;
       item = item->GetNextItem(), ++n) {
    if (!item->IsPending(false)) continue;
    jobs.push_back({static_cast<std::size_t>(n), item->Path(), item->IsVisibleInPane()});
    sizeClass = item->LoadSizeClass();
  }
  if (jobs.empty()) return;
  // The reader renders at the size the items keep their thumbnails at, so that they take
  // its pixels as they come.
  ThumbnailReaderSettings settings;
  const int side = ThumbnailSizeForCode(sizeClass);
  settings.box = {side, side};
  readerPane_ = pane;
  readerRun_ = workers_.StartThumbnailReader(std::move(jobs), settings, std::string());
}

void LightTableSession::StopThumbnailReader(bool /*wait*/) {
  // Stopping always waits: a reader is never left running behind the window's back.
  workers_.StopThumbnailReader();
  readerPane_ = nullptr;
}

bool LightTableSession::ThumbnailReaderRunning() const { return workers_.ThumbnailReaderRunning(); }

void LightTableSession::OnThumbnailReady(LPARAM lParam) {
  std::unique_ptr<ThumbnailReadyRecord> record =
      TakeLightTableRecord<ThumbnailReadyRecord>(LightTableNotice::ThumbnailReady, lParam);
  if (record == nullptr || record->run != readerRun_ || readerPane_ == nullptr) return;
  ThumbnailGridPane* const pane = readerPane_;
  ThumbnailItem* const item = pane->ItemAt(static_cast<int>(record->item));
  if (item == nullptr || item->Path() != record->path || !item->IsPending(false)) return;
  if (record->failed) {
    item->SetPending(false);
  } else if (!item->TakeReadThumbnail(record->thumbnail, !record->quick)) {
    (void)item->LoadThumbnail(ThumbnailLoad::kDisplay, true, true);
  }
  pane->DrawItem(item, nullptr);
  if (item->IsSelected()) UpdateToolbarStates();
}

}  // namespace vq

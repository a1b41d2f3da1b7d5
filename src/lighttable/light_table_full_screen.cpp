// The full-screen view over the light table's grids and over single files: which grid feeds
// it, the images it steps through, and what the window keeps of it afterwards.
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/app_folders.h"
#include "lighttable/full_screen_view.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/overview_pane.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/thumbnail_render.h"
#include "lighttable/zoom_view.h"

namespace vq {
namespace {

// Zoom previews too large for memory are kept in the product data folder.
std::filesystem::path ZoomSpillFolder() {
  // When the folder cannot be had, the cache is given an empty path.
  std::string folder;
  return GetProductDataFolder(folder) ? std::filesystem::path(folder) : std::filesystem::path();
}

}  // namespace

// Made on first use and then kept by the session, so that later views share one cache.
ZoomPreviewCache& LightTableSession::ZoomCache() {
  if (!zoomCache_)
    zoomCache_ = std::make_unique<ZoomPreviewCache>(ZoomBuilder{}, ZoomSpillFolder());
  return *zoomCache_;
}

// Every size except FullSize is asked for as FitToScreen. The size is the one the last
// ShowFullScreen stored.
std::shared_ptr<const ZoomPreview> LightTableSession::ZoomPreviewFor(const ZoomImage& image) {
  const FullScreenSize size = fullScreenSize == FullScreenSize::FullSize
                                  ? FullScreenSize::FullSize
                                  : FullScreenSize::FitToScreen;
  return ZoomCache().Peek(FullScreenRequest(image, size));
}

// The overview comes before the album when both have a selection. A pane that is hidden or has
// nothing selected does not count; null means there is nothing to show.
ThumbnailGridPane* LightTableSession::PreviewFeed() const {
  if (OverviewGrid() != nullptr && OverviewShown() && OverviewGrid()->CountSelected() > 0) {
    return OverviewGrid();
  }
  if (AlbumGrid() != nullptr && AlbumShown() && AlbumGrid()->CountSelected() > 0) {
    return AlbumGrid();
  }
  return nullptr;
}

void LightTableSession::ShowFullScreen(FullScreenSize size) {
  ThumbnailGridPane* const grid = PreviewFeed();
  // Grid positions count from 1, as in the loop below, which ends at the first null item.
  const ThumbnailItem* const chosen = grid != nullptr ? grid->SelectedItemAt(1) : nullptr;
  if (chosen == nullptr) return;
  FullScreenShow show;
  for (int n = 1; const ThumbnailItem* item = grid->ItemAt(n); ++n) {
    if (item->IsHidden()) continue;
    // Taken before the push, so the size is this item's index. Hidden items shift it: with item 2
    // hidden and item 3 chosen, current is 1.
    if (item == chosen) show.current = show.images.size();
    OrientationFlags flags;
    item->GetPendingOrientation(&flags.turn, &flags.mirrorHorizontal, &flags.mirrorVertical);
    show.images.push_back({item->Path(), flags});
  }
  show.size = size;
  show.background = background;
  show.custom = customColour;
  // The reader rests while the view is open and is started again below if thumbnails are still
  // pending.
  StopThumbnailReader(false);
  fullScreenSize = size;
  const bool shown = RunFullScreenView(window, show, ZoomCache());
  // Kept even when the view reports failure, unlike the selection, which follows the last image
  // viewed only on success.
  background = show.background;
  if (shown) SelectItemByPath(grid, show.images[show.current].path);
  if (grid->CountPending(false) > 0) StartThumbnailReader(grid);
}

bool ShowFileInZoomView(const std::string& path, FullScreenSize size, bool quiet) {
  (void)quiet;  // the image is read as the view opens, behind its own waiting bar
  const LightTableShell& shell = LightTableShellOf();
  // The given path wins over the shell's source file; with neither, nothing opens and the result
  // is false.
  const std::string file = !path.empty()          ? path
                           : shell.sourceFilePath ? shell.sourceFilePath()
                                                  : std::string();
  if (file.empty()) return false;
  FullScreenShow show;
  OrientationFlags flags;
  (void)GetExifOrientationFlags(file, flags);
  show.images.push_back({file, flags});
  // The list holds one image, so there is nothing to step to.
  show.stepping = false;
  show.size = size;
  LightTableSession* const session = RunningLightTable();
  // Without a running light table the colours keep their defaults. A background changed in this
  // view is not carried back to the session.
  if (session != nullptr) {
    show.background = session->background;
    show.custom = session->customColour;
  }
  const HWND owner = shell.mainWindow ? shell.mainWindow() : nullptr;
  if (session != nullptr) return RunFullScreenView(owner, show, session->ZoomCache());
  // With no session to own a cache, this one lasts just as long as the view.
  ZoomPreviewCache cache(ZoomBuilder{}, ZoomSpillFolder());
  return RunFullScreenView(owner, show, cache);
}

}  // namespace vq

// The preview pane in the overview's or the album's place: the grid it stands in for waits
// aside with its items, and the grid that stays feeds the preview its current item.
#include <windows.h>

#include <memory>

#include "lighttable/light_table_session.h"
#include "lighttable/overview_pane.h"
#include "lighttable/splitter_pane.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/zoom_grid_pane.h"

namespace vq {

LightTablePane* LightTableSession::OverviewSlot() const {
  if (previewMode == PreviewMode::InOverview && preview) return preview.get();
  return overview.get();
}

LightTablePane* LightTableSession::AlbumSlot() const {
  if (previewMode == PreviewMode::InAlbum && preview) return preview.get();
  return album.get();
}

void LightTableSession::GiveBackDisplacedPane() {
  if (previewMode == PreviewMode::Off || !preview) return;
  LightTablePane* const displaced = previewMode == PreviewMode::InOverview
                                        ? static_cast<LightTablePane*>(overview.get())
                                        : static_cast<LightTablePane*>(album.get());
  const bool shown = preview->IsVisible();
  // The preview lets go of the control before the grid takes it, and empties off screen.
  preview->SetWindowProc(nullptr);
  preview->SetControlId(0);
  preview->SetScrollBarIds(0, 0);
  preview->ShowInPreview(nullptr);
  displaced->SetWindowProc(PaneSubclassProc);
  // The grid takes the place as the preview left it: shown or hidden.
  if (displaced->IsVisible() != shown) displaced->ToggleVisible();
  previewMode = PreviewMode::Off;
  splitter->SetSplitPanes(overview.get(), album.get());
  if (displaced == overview.get() && overview->GetFirstItem() == nullptr)
    overview->LoadFolder(false);
}

void LightTableSession::SetPreviewMode(PreviewMode mode) {
  if (!PanesMade()) {
    previewMode = mode;
    return;
  }
  if (mode == previewMode && (mode == PreviewMode::Off || preview)) return;
  StopThumbnailReader(true);
  GiveBackDisplacedPane();
  if (mode != PreviewMode::Off) {
    if (!preview) {
      preview = std::make_unique<ZoomGridPane>(window, 0, nullptr);
      preview->SetHost(this);
      preview->SetInfoPane(info.get());
    }
    LightTablePane* const displaced = mode == PreviewMode::InOverview
                                          ? static_cast<LightTablePane*>(overview.get())
                                          : static_cast<LightTablePane*>(album.get());
    int vertical = 0;
    int horizontal = 0;
    displaced->GetScrollBarIds(&vertical, &horizontal);
    preview->SetControlId(displaced->GetControlId());
    preview->SetScrollBarIds(vertical, horizontal);
    preview->SetWindowProc(PaneSubclassProc);
    if (preview->IsVisible() != displaced->IsVisible()) preview->ToggleVisible();
    RECT place{};
    displaced->GetPaneRect(&place);
    previewMode = mode;
    splitter->SetSplitPanes(OverviewSlot(), AlbumSlot());
    preview->MovePane(place, false);
  }
  ArrangeGrids(true);
  for (LightTablePane* pane : {OverviewSlot(), AlbumSlot()}) pane->Paint();
  // The window's tick starts the reader again for the grids that wait for thumbnails.
  UpdateToolbarStates();
}

void LightTableSession::FollowCurrentItem() {
  if (!preview || previewMode == PreviewMode::Off) return;
  ThumbnailGridPane* const feed = PreviewFeed();
  const ThumbnailItem* item = feed != nullptr ? feed->SelectedItemAt(1) : nullptr;
  if (item == nullptr) {
    // Without a current item the preview keeps what it shows while that is still there, else
    // it shows the first item of the grid beside it.
    ThumbnailGridPane* const grid = OverviewGrid() != nullptr ? OverviewGrid() : AlbumGrid();
    if (grid == nullptr) return;
    item = grid->FindItemByPath(preview->ShownPath());
    if (item == nullptr) item = grid->GetFirstItem();
  }
  preview->ShowInPreview(item);
}

}  // namespace vq

// The light table's print menu: contact sheets of the overview and the album, and the print
// layout, which runs while the light-table window is hidden.
#include "lighttable/light_table_menus.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_window.h"
#include "lighttable/print_layout_launch.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"

namespace vq {

namespace {

constexpr UINT kTickMilliseconds = 500;

ThumbnailItem* FirstItemOf(const ThumbnailGridPane* grid) {
  return grid != nullptr ? grid->GetFirstItem() : nullptr;
}

}  // namespace

bool LightTableSession::RunPrintMenu() {
  // The overview's sheet is off while the preview stands in its place, the album's while
  // the preview stands in the album's.
  ThumbnailItem* const overview =
      previewMode == PreviewMode::InOverview ? nullptr : FirstItemOf(OverviewGrid());
  ThumbnailItem* const album =
      previewMode == PreviewMode::InAlbum ? nullptr : FirstItemOf(AlbumGrid());
  const bool sheets = ContactSheetPrinterInstalled();
  const std::vector<MenuRow> rows = {
      {IDM_LT_CONTACT_SHEET_OVERVIEW, IDS_LT_CONTACT_SHEET_OVERVIEW, false,
       sheets && overview != nullptr},
      {IDM_LT_CONTACT_SHEET_ALBUM, IDS_LT_CONTACT_SHEET_ALBUM, false, sheets && album != nullptr},
      {0, 0, false, false},
      {IDM_LT_PRINT_LAYOUT, IDS_PRINT_LAYOUT_TITLE, false, PrintLayoutOpenerInstalled()},
  };
  const int choice =
      RunMenu(window, rows, ToolbarButtonRect(IDC_LIGHT_TABLE_LEFT_TOOLBAR, IDC_LIGHT_TABLE_PRINT));
  if (choice == IDM_LT_CONTACT_SHEET_OVERVIEW || choice == IDM_LT_CONTACT_SHEET_ALBUM) {
    // The reader and the tick that restarts it rest while the sheet reads the thumbnails.
    KillTimer(window, IDT_LIGHT_TABLE_TICK);
    StopThumbnailReader(true);
    const bool ofOverview = choice == IDM_LT_CONTACT_SHEET_OVERVIEW;
    (void)PrintContactSheetOf(window, ofOverview ? overview : album,
                              ofOverview ? ContactSheetPane::kOverview : ContactSheetPane::kAlbum);
    SetTimer(window, IDT_LIGHT_TABLE_TICK, kTickMilliseconds, nullptr);
  }
  if (choice == IDM_LT_PRINT_LAYOUT) {
    StopThumbnailReader(true);
    const PrintSourceCallbacks sources = PrintSources();
    (void)HideLightTable(false, true);
    OpenPrintLayout(window, sources);
    (void)ShowLightTable();
  }
  UpdateToolbarStates();
  return false;
}

}  // namespace vq

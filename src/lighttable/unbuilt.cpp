// Operations of the light table that are not built yet, each off: nothing is taken, the
// commands' buttons are disabled.
#include "lighttable/light_table_features.h"
#include "lighttable/resource_ids.h"

namespace vq {

// The album menu, media import, printing, file tools, the preview pane, the
// job manager and the help movie.
bool LightTableCommandBuilt(int command) {
  switch (command) {
    case IDC_LIGHT_TABLE_ALBUM_MENU:
    case IDC_LIGHT_TABLE_PRINT:
    case IDC_LIGHT_TABLE_ROTATE:
    case IDC_LIGHT_TABLE_FLIP:
    case IDC_LIGHT_TABLE_JOB_MANAGER:
    case IDC_LIGHT_TABLE_DELETE:
    case IDC_LIGHT_TABLE_MOVIE:
    case IDC_LIGHT_TABLE_LOAD:
    case IDC_LIGHT_TABLE_CANCEL_IMPORT:
    case IDM_LIGHT_TABLE_SORT_ALBUM_NAME:
    case IDM_LIGHT_TABLE_SORT_ALBUM_SIZE:
    case IDM_LIGHT_TABLE_SORT_ALBUM_DATE:
    case IDM_LIGHT_TABLE_SORT_ALBUM_TYPE:
    case IDM_LIGHT_TABLE_SNAP_ALBUM:
    case IDM_LIGHT_TABLE_PREVIEW_IN_OVERVIEW:
    case IDM_LIGHT_TABLE_PREVIEW_IN_ALBUM:
      return false;
    default:
      return true;
  }
}

bool MagnifierBuilt() { return false; }

}  // namespace vq

// The file tools of the grid panes (deleting, turning files losslessly, moving, duplicate
// names, EXIF information, camera-raw badges) are not built:
// each does nothing and reports that nothing was done.
#include "lighttable/thumbnail_grid_pane.h"

namespace vq {

bool ThumbnailGridPane::ApplyPendingOrientation(ThumbnailItem*, bool) { return false; }
bool ThumbnailGridPane::ForEachFile(int) { return false; }
bool ThumbnailGridPane::ForOneFile(int, int, ThumbnailItem*) { return false; }
bool ThumbnailGridPane::ProcessFile(int, int, const std::string&) { return false; }
bool ThumbnailGridPane::ReplaceFolder(const std::string&, const std::string&) { return false; }
bool ThumbnailGridPane::MoveItemsToFolder(const std::string&) { return false; }
bool ThumbnailGridPane::TransformSelection(std::int16_t, bool, bool) { return false; }
void ThumbnailGridPane::MarkDuplicateNames(bool) {}
void ThumbnailGridPane::ShowExifInfo() {}
void ThumbnailGridPane::RefreshRawCacheBadges() {}

}  // namespace vq

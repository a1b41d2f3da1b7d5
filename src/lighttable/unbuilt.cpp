// Operations of the light table that are not built yet, each off: nothing is taken, the
// commands' buttons are disabled.
#include "lighttable/light_table_features.h"
#include "lighttable/resource_ids.h"

namespace vq {

// Media import, contact sheets, the job manager and the help movie.
bool LightTableCommandBuilt(int command) {
  switch (command) {
    case IDM_LT_CONTACT_SHEET_OVERVIEW:
    case IDM_LT_CONTACT_SHEET_ALBUM:
    case IDC_LIGHT_TABLE_JOB_MANAGER:
    case IDC_LIGHT_TABLE_MOVIE:
    case IDC_LIGHT_TABLE_LOAD:
    case IDC_LIGHT_TABLE_CANCEL_IMPORT:
      return false;
    default:
      return true;
  }
}

bool MagnifierBuilt() { return false; }

}  // namespace vq

// The grid panes' EXIF information and camera-raw badges are not built: each does nothing
// and reports that nothing was done.
#include "lighttable/thumbnail_grid_pane.h"

namespace vq {

void ThumbnailGridPane::ShowExifInfo() {}
void ThumbnailGridPane::RefreshRawCacheBadges() {}

}  // namespace vq

// The light table's print sources are not built: the print layout is offered no images
// from the album or the overview.
#include "lighttable/light_table_session.h"

namespace vq {

PrintSourceCallbacks LightTableSession::PrintSources() { return {}; }

}  // namespace vq

// Operations of the light table that are not built yet, each off: nothing is taken, the
// commands' buttons are disabled.
#include "lighttable/light_table_features.h"
#include "lighttable/resource_ids.h"

namespace vq {

// Contact sheets and the help movie.
bool LightTableCommandBuilt(int command) {
  switch (command) {
    case IDM_LT_CONTACT_SHEET_OVERVIEW:
    case IDM_LT_CONTACT_SHEET_ALBUM:
    case IDC_LIGHT_TABLE_MOVIE:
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

}  // namespace vq

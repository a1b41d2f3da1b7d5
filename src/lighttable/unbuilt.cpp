// Operations of the light table that are not built yet, each off: nothing is taken, the
// commands' buttons are disabled.
#include "lighttable/light_table_features.h"
#include "lighttable/resource_ids.h"

namespace vq {

// Contact sheets.
bool LightTableCommandBuilt(int command) {
  switch (command) {
    case IDM_LT_CONTACT_SHEET_OVERVIEW:
    case IDM_LT_CONTACT_SHEET_ALBUM:
      return false;
    default:
      return true;
  }
}

}  // namespace vq

// The light table's print menu: contact sheets of the overview and the album, and the print
// layout, which runs while the light-table window is hidden.
#include "lighttable/light_table_features.h"
#include "lighttable/light_table_menus.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_window.h"
#include "lighttable/print_layout_launch.h"
#include "lighttable/resource_ids.h"

namespace vq {

bool LightTableSession::RunPrintMenu() {
  const std::vector<MenuRow> rows = {
      {IDM_LT_CONTACT_SHEET_OVERVIEW, IDS_LT_CONTACT_SHEET_OVERVIEW, false,
       LightTableCommandBuilt(IDM_LT_CONTACT_SHEET_OVERVIEW)},
      {IDM_LT_CONTACT_SHEET_ALBUM, IDS_LT_CONTACT_SHEET_ALBUM, false,
       LightTableCommandBuilt(IDM_LT_CONTACT_SHEET_ALBUM)},
      {0, 0, false, false},
      {IDM_LT_PRINT_LAYOUT, IDS_LT_PRINT_LAYOUT, false, PrintLayoutOpenerInstalled()},
  };
  const int choice =
      RunMenu(window, rows, ToolbarButtonRect(IDC_LIGHT_TABLE_LEFT_TOOLBAR, IDC_LIGHT_TABLE_PRINT));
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

// Operations of the light table that are not built yet, each off: nothing is taken, the
// window never shows.
#include "lighttable/light_table_drop.h"
#include "lighttable/light_table_window.h"

namespace vq {

bool LightTableDropHit(IDataObject*, POINTL, DWORD*, RECT*, int*) { return false; }
bool LightTableDrop(IDataObject*, POINTL) { return false; }

bool LightTableVisible() { return false; }
bool ShowLightTable() { return false; }
bool HideLightTable(bool, bool) { return false; }

}  // namespace vq

// Operations of the light table that are not built yet, each off: nothing is taken.
#include "lighttable/light_table_drop.h"

namespace vq {

bool LightTableDropHit(IDataObject*, POINTL, DWORD*, RECT*, int*) { return false; }
bool LightTableDrop(IDataObject*, POINTL) { return false; }

}  // namespace vq

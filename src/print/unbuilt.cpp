// Operations of the print layout that are not built yet, each off: nothing is taken.
#include "print/layout_drop.h"

namespace vq {

int LayoutControlAt(int, int) { return 0; }
bool LayoutDropEffect(IDataObject*, POINTL, DWORD*) { return false; }
bool LayoutDrop(IDataObject*, POINTL, DWORD) { return false; }

}  // namespace vq

// Operations of the print layout that are not built yet, each off: nothing is taken.
#include "print/layout_drop.h"
#include "print/layout_panel.h"

namespace vq {

int LayoutControlAt(int, int) { return 0; }
bool LayoutDropEffect(IDataObject*, POINTL, DWORD*) { return false; }
bool LayoutDrop(IDataObject*, POINTL, DWORD) { return false; }

// Printing the pages to a file ("PDF"): its button is off. Printing on a printer is built.
bool LayoutPrintingBuilt() { return false; }

}  // namespace vq

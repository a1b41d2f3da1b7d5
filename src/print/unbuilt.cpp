// Operations of the print layout that are not built yet, each off: nothing is taken.
#include "print/layout_drop.h"
#include "print/layout_panel.h"

namespace vq {

int LayoutControlAt(int, int) { return 0; }
bool LayoutDropEffect(IDataObject*, POINTL, DWORD*) { return false; }
bool LayoutDrop(IDataObject*, POINTL, DWORD) { return false; }

// Printing the pages to a file ("PDF") and the image-text dialog: their buttons and menu
// entries are off. Printing on a printer is built.
bool LayoutPrintingBuilt() { return false; }
bool ImageTextDialogBuilt() { return false; }

}  // namespace vq

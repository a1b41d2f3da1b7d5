// Operations of the print layout that are not built yet, each off: nothing is taken.
#include "print/layout_drop.h"
#include "print/layout_panel.h"

namespace vq {

int LayoutControlAt(int, int) { return 0; }
bool LayoutDropEffect(IDataObject*, POINTL, DWORD*) { return false; }
bool LayoutDrop(IDataObject*, POINTL, DWORD) { return false; }

// The image-text dialog and new text boxes: their buttons and menu entries are off.
bool ImageTextDialogBuilt() { return false; }
bool TextBoxCreationBuilt() { return false; }

// The grid's settings dialog: the options page's "Settings..." is off.
bool LayoutGridDialogBuilt() { return false; }

}  // namespace vq

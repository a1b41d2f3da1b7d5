// Operations of the print layout that are not built yet, each off: nothing is taken.
#include "print/layout_drop.h"
#include "print/layout_panel.h"

namespace vq {

int LayoutControlAt(int, int) { return 0; }
bool LayoutDropEffect(IDataObject*, POINTL, DWORD*) { return false; }
bool LayoutDrop(IDataObject*, POINTL, DWORD) { return false; }

// The panel's contents and the printer device: the panel shows its frame only and the
// layout keeps the fallback paper.
std::unique_ptr<LayoutPanel> CreateLayoutPanel(LayoutServices&) { return nullptr; }
PrinterDevicePtr CreatePrinterDevice(HWND) { return nullptr; }
void PrinterDeviceDelete::operator()(PrinterDevice*) const {}
PaperGeometry PrinterPaper(const PrinterDevice&) { return FallbackPaper(); }

// Printing the pages, the image-text dialog and new text boxes: their buttons and menu
// entries are off.
bool LayoutPrintingBuilt() { return false; }
bool ImageTextDialogBuilt() { return false; }
bool TextBoxCreationBuilt() { return false; }

}  // namespace vq

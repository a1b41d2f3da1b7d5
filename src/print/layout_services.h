#pragma once
// What the print layout's panels and tools ask of the open layout: its pages and items,
// the paper, the selected item, the undo snapshot every change takes first, and the
// refreshes after a change. The layout's session answers; the panels hold a reference.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/win32_handles.h"
#include "lighttable/print_layout_launch.h"
#include "print/layout_undo_record.h"
#include "print/page/layout_pages.h"
#include "print/page/page_geometry.h"

namespace vq {

class PrinterDevice;

class LayoutServices {
 public:
  virtual ~LayoutServices() = default;

  [[nodiscard]] virtual LayoutPages& Pages() = 0;
  // The printer's paper and printable area, or the A4 fallback without a printer.
  [[nodiscard]] virtual const PaperGeometry& Paper() const = 0;
  // A new paper (a printer or page setup changed): items are kept inside the printable
  // area, the page window takes its default size and the page view follows.
  virtual void ChangePaper(const PaperGeometry& paper) = 0;
  // The one selected item of the current page; null with none or several.
  [[nodiscard]] virtual PlacedImageState* CurrentItem() = 0;
  // Before every change of the layout: the layout as it is goes to the undo slot.
  virtual void SaveUndoSnapshot(SnapshotKind kind) = 0;
  // Redraws the page view after its items changed.
  virtual void RefreshPageView() = 0;
  // The page-number strip, the "+" and "-" buttons and the tool column after a change of
  // selection, page or mode.
  virtual void RefreshPageControls() = 0;
  // The area clicked last, which select-all acts on: the page area or the source strip
  // (their control ids).
  virtual void SetLastClickedArea(int controlId) = 0;
  [[nodiscard]] virtual HWND PanelWindow() const = 0;
  [[nodiscard]] virtual HWND PageWindow() const = 0;
  // The light table's images; members may be unset.
  [[nodiscard]] virtual const PrintSourceCallbacks& Sources() const = 0;
  // Runs an OLE drag of the file browser's "QZ_MultiImage" record (its files' paths) from
  // the screen point, showing the rows' image (taken; may be empty) at its hot spot; -1 when
  // the pointer did not pass the drag distance, 0 after a drag.
  virtual int DragSourceFiles(std::vector<std::uint8_t> record, GdiObject<HBITMAP> image,
                              POINT hotSpot, POINT screen) = 0;
  // Null without a printer device.
  [[nodiscard]] virtual PrinterDevice* Printer() = 0;
};

}  // namespace vq

#pragma once
// The control panel's contents (settings, image properties, source browser, templates)
// and the printer device, which the layout's session creates and owns. The session hands
// the panel every panel message first and keeps the commands of the two windows' frames.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/layout_services.h"
#include "print/templates/page_templates.h"

namespace vq {

class LayoutPanel {
 public:
  virtual ~LayoutPanel() = default;
  // WM_INITDIALOG of the panel; false when a part could not be made (the alert shown).
  virtual bool Init(HWND panel) = 0;
  // A message of the panel window; true when taken, with the dialog result.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) = 0;
  // After a change of selection or page: the image properties and the sources' marks.
  virtual void Refresh() = 0;
  // The number of files chosen in the source browser.
  [[nodiscard]] virtual int SelectedSourceCount() const = 0;
  // Places the files chosen in the source browser on the current page (the undo snapshot
  // taken first); false with none chosen.
  virtual bool AddSelectedFilesToPage(bool tryRotated) = 0;
  // Places the files on the current page as the add button does (no undo snapshot: the
  // caller took it, and the caller redraws); the unique ids of the new items, in order.
  virtual std::vector<std::uint32_t> PlaceFilesOnPage(const std::vector<std::string>& paths) = 0;
  // How pictures go into template slots with the layout's placement options.
  [[nodiscard]] virtual SlotFilling SlotFillingOptions() = 0;
  // The font new texts start with, kept in the settings.
  [[nodiscard]] virtual TextFont DefaultTextFont() const { return {}; }
  // The light table's changed picture file: the items showing it are read again.
  virtual void RefreshFile(const std::string& path) = 0;
  // The selected picture's scale moved by `delta` percent (the scale keys).
  virtual void StepScale(int delta) = 0;
  // A key while the source strip was clicked last (arrows, with Alt or without); true when
  // the strip took it.
  virtual bool BrowserKey(int key, bool alt) = 0;
  // Alt with Enter on the source strip: its chosen files placed, or its chosen folder opened.
  virtual void OpenBrowserSelection() = 0;
  // The pointer's tip over an item of the page: "Free movable text" for a text box, else
  // the picture's path, size, pixels and resolution.
  [[nodiscard]] virtual std::string ItemInfo(const PlacedImageState& item) = 0;
  // The default profile chosen on the options page (a full path); empty for none.
  [[nodiscard]] virtual std::string DefaultProfileName() const { return {}; }
  // WM_DESTROY of the panel: the settings are stored.
  virtual void Close() = 0;
  // The page window's rectangle kept in the settings (screen coordinates); nothing when
  // none is kept, and the window then fills the work area beside the panel.
  [[nodiscard]] virtual std::optional<RECT> StoredPageWindowRect() const { return std::nullopt; }
  // The page window was sized while it shows the page whole (an empty rectangle forgets
  // it: the next opening takes the default size).
  virtual void StorePageWindowRect(const RECT& rect) { (void)rect; }
  // The layout file saved or loaded last, kept in the settings; empty before the first.
  [[nodiscard]] virtual std::string CurrentLayoutFile() const { return {}; }
  virtual void SetCurrentLayoutFile(const std::string& path) { (void)path; }
};

// Null while the panel's contents are not built (the panel then shows its frame only).
[[nodiscard]] std::unique_ptr<LayoutPanel> CreateLayoutPanel(LayoutServices& layout);

struct PrinterDeviceDelete {
  void operator()(PrinterDevice* device) const;
};
using PrinterDevicePtr = std::unique_ptr<PrinterDevice, PrinterDeviceDelete>;

// The printer device with its stored setup loaded; null when none can be made, and the
// layout uses the A4 fallback paper.
[[nodiscard]] PrinterDevicePtr CreatePrinterDevice(HWND owner);
[[nodiscard]] PaperGeometry PrinterPaper(const PrinterDevice& device);

}  // namespace vq

#pragma once
// The light table's images offered to the print layout, and the print layout's opening,
// which the shell installs at start (the print layout lies above the light table). Without
// an installed opener the light table's print menu entry stays off.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lighttable/thumbnail_render.h"

namespace vq {

class ThumbnailItem;

// The light table's print sources: album and overview, all or selected files. Sources and
// items count from 0. An unset member is a function the light table does not offer.
struct PrintSourceCallbacks {
  std::function<int()> getPrintSourceCount;
  std::function<std::optional<std::string>(int source)> getPrintSourceName;
  std::function<std::optional<int>(int source)> getPrintSourceItemCount;
  std::function<std::optional<std::string>(int source, int item)> getPrintSourceItemPath;
  std::function<const ThumbnailItem*(int source, int item)> getPrintSourceItem;
  // The item's thumbnail fitted into `box`.
  std::function<bool(int source, int item, PixelSize box, RenderedThumbnail& out)>
      getPrintSourceImage;
  std::function<std::optional<ImageFileSize>(int source, int item)> getPrintSourceItemSize;
  std::function<std::optional<ImageFileSize>(const std::string& path)> getPrintFileSize;
  std::function<bool(const std::string& path)> deleteCachedThumbnailOfFile;
};

// Runs the print layout over `parent` (disabled meanwhile) and returns when it closes.
using PrintLayoutOpener = std::function<void(HWND parent, const PrintSourceCallbacks& sources)>;

// The open print layout's control panel, null while none is open.
using PrintLayoutPanelQuery = std::function<HWND()>;

void SetPrintLayoutOpener(PrintLayoutOpener opener, PrintLayoutPanelQuery panel);
[[nodiscard]] bool PrintLayoutOpenerInstalled();
// False without an installed opener.
bool OpenPrintLayout(HWND parent, const PrintSourceCallbacks& sources);

// Which pane a contact sheet is made of: the overview's sheet names its folder.
enum class ContactSheetPane : std::int32_t { kOverview = 2, kAlbum = 3 };
// Prints a contact sheet of the pane's item list from `first` on, `owner` held still
// meanwhile; returns when the printer has it (or the user cancelled).
using ContactSheetPrinter =
    std::function<void(HWND owner, const ThumbnailItem* first, ContactSheetPane pane)>;

void SetContactSheetPrinter(ContactSheetPrinter printer);
[[nodiscard]] bool ContactSheetPrinterInstalled();
// False without an installed printer.
bool PrintContactSheetOf(HWND owner, const ThumbnailItem* first, ContactSheetPane pane);

// Tells an open print layout that a picture file changed: its panel is posted the notice
// command with a copy of the path. False when no layout is open or the post failed.
bool PostPrintLayoutFileNotice(const std::string& path);
// The path of a notice this process posted, taken back (and freed) once; nothing for any
// other value, which is left alone.
[[nodiscard]] std::optional<std::string> TakePrintLayoutFileNotice(LPARAM notice);

}  // namespace vq

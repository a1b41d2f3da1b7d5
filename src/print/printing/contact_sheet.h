#pragma once
// Contact sheets of a light-table pane: each picture's thumbnail fitted into a cell with its
// file name below, the folder and page number above, printed through the band road of the
// printing run on a printer chosen in the system's print dialog. The thumbnails are those
// the pane holds; a picture whose thumbnail is not loaded yet takes its row of the folder's
// thumbnail cache.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/status.h"
#include "core/win32_handles.h"
#include "lighttable/print_layout_launch.h"

namespace vq {

struct ContactSheetEntry {
  bool selected = false;
  GdiObject<HBITMAP> thumbnail;  // 32-bit, turned and mirrored as shown; empty without one
  std::int32_t width = 0, height = 0;
  std::string path;
};

struct ContactSheet {
  ContactSheetPane pane = ContactSheetPane::kOverview;
  std::vector<ContactSheetEntry> entries;
};

// The entries of the pane's item list from `first` on, in list order.
[[nodiscard]] ContactSheet CollectContactSheet(const ThumbnailItem* first, ContactSheetPane pane);

// The header (number 0): the first picture's folder for the overview, nothing for the album;
// a number from 1: that entry's file name. Empty when there is none.
[[nodiscard]] std::string ContactSheetCaption(const ContactSheet& sheet, std::int32_t number);
// The numbers (from 1) of the selected entries, in order.
[[nodiscard]] std::vector<std::int32_t> SelectedEntryNumbers(const ContactSheet& sheet);

// Prints the sheet on `printer`: every entry, or only the selected ones when not `all`.
// Held windows take no input meanwhile; `keepGoing` is told the bands sent and may cancel.
struct ContactSheetPrint {
  bool all = true;
  std::vector<HWND> heldWindows;
  std::function<bool(std::int32_t sent, std::int32_t total)> keepGoing;
};
[[nodiscard]] Status PrintContactSheetDocument(HDC printer, const ContactSheet& sheet,
                                               const ContactSheetPrint& print);

// The print dialog, with the selection chosen beforehand when more than one entry is
// selected; the printer's context (null when cancelled) and whether all are printed.
[[nodiscard]] UniqueCreatedDc RunContactSheetPrintDialog(const ContactSheet& sheet, bool* all);

// The light table's command: the sheet of the pane's items from `first`, printed after the
// print dialog, `owner` held still meanwhile; a failure is said.
void PrintContactSheet(HWND owner, const ThumbnailItem* first, ContactSheetPane pane);

}  // namespace vq

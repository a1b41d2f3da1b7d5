/*
 * Takes a snapshot of a light-table item list and prints it as pages of thumbnails with captions.
 * PrintContactSheet drives the whole run: it collects the sheet, shows the print dialog, then
 * hands the chosen context to PrintContactSheetDocument, which picks the entries, lays out the
 * grid and lets a SheetPainter draw each band on request. Pictures are addressed throughout by
 * their number in the sheet, counted from 1, so printing a selection changes the list of numbers
 * and not the sheet itself. An entry without a thumbnail keeps its place and its caption.
 */
#include "print/printing/contact_sheet.h"

#include <commdlg.h>

#include <cstring>

#include "core/module_instance.h"
#include "core/paths.h"
#include "core/resource_ids.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/thumbnail_render.h"
#include "lighttable/zoom_preview.h"
#include "pipeline/oriented_drawing.h"
#include "print/printing/contact_sheet_layout.h"
#include "print/printing/layout_print_run.h"
#include "print/resource_ids.h"
#include "ui/alerts.h"
#include "ui/dib_section.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

// The cache's row decoded for a box this large: its JPEG halved, near enough a 30 mm
// square at 300 dpi, and read in half the time of the whole row.
constexpr std::int32_t kCachedThumbnailSide = 256;

// The single copy relies on 32-bit rows carrying no padding and on the buffer holding no more than
// width x height pixels. The bits belong to the bitmap and need no freeing of their own.
GdiObject<HBITMAP> BitmapOfPixels(const ThumbnailPixels& pixels) {
  if (pixels.Empty()) return {};
  const BITMAPINFO info = TopDownBitmapInfo(pixels.width, pixels.height);
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return {};
  std::memcpy(bits, pixels.pixels.data(), pixels.pixels.size() * sizeof pixels.pixels.front());
  return bitmap;
}

// The folder's cached thumbnail (or the file's embedded preview), standing as the file says;
// the file itself is never decoded for a sheet.
GdiObject<HBITMAP> CachedThumbnail(const std::string& path, PendingOrientation* orientation) {
  ThumbnailRequest request;
  request.path = path;
  request.mode = ThumbnailMode::Preview;
  request.box = {kCachedThumbnailSide, kCachedThumbnailSide};
  RenderedThumbnail rendered;
  if (!RenderThumbnailPixels(request, rendered)) return {};
  // An orientation already pending on the item wins; the flags that came with the rendered
  // thumbnail count only when nothing is pending.
  if (!orientation->Any()) {
    orientation->Set(rendered.flags.turn, rendered.flags.mirrorHorizontal,
                     rendered.flags.mirrorVertical);
  }
  return BitmapOfPixels(rendered.pixels);
}

// Makes the entry's own oriented bitmap from the item's loaded thumbnail or, failing that, from
// the cache, so that printing no longer draws from the item's handle.
ContactSheetEntry EntryOf(const ThumbnailItem& item) {
  ContactSheetEntry entry;
  entry.selected = item.IsSelected();
  entry.path = item.Path();
  PendingOrientation orientation = item.Pending();
  // Declared outside the branch because `shown` may borrow its handle, which has to live until the
  // oriented copy is made.
  GdiObject<HBITMAP> cached;
  HBITMAP shown = item.Thumbnail();
  if (shown == nullptr) {
    cached = CachedThumbnail(item.Path(), &orientation);
    shown = cached.Get();
  }
  // The entry goes back with its path and selection even so: dropping it would shift the numbers
  // of all that follow, and DrawCell has a notice for it.
  if (shown == nullptr || !CreateOrientedBitmap(shown, &entry.thumbnail, orientation.Switches())) {
    return entry;
  }
  // Measured after the turn, since a quarter turn swaps the sides: 160 x 120 becomes 120 x 160.
  BITMAP size{};
  if (GetObjectA(entry.thumbnail.Get(), sizeof size, &size) == sizeof size) {
    entry.width = size.bmWidth;
    entry.height = size.bmHeight;
  }
  return entry;
}

// "Page 2/5", or "Image 7" without a total.
std::string NumberedText(const std::string& word, std::int32_t number, std::int32_t total = 0) {
  std::string text = word + " " + std::to_string(number);
  if (total > 0) text += "/" + std::to_string(total);
  return text;
}

RECT Win(const SheetRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

// The sheet's fonts in the printer's points.
struct SheetFonts {
  GdiObject<HFONT> header, caption;
  explicit SheetFonts(std::int32_t dpi) : header(Arial(dpi, 10)), caption(Arial(dpi, 8)) {}
  static GdiObject<HFONT> Arial(std::int32_t dpi, int points) {
    // A negative height asks for the character height without internal leading, which is what a
    // point size means. 10 points at 600 dpi give MulDiv(10, 600, 72) = 83 pixels.
    return GdiObject<HFONT>(CreateFontA(-MulDiv(points, dpi, 72), 0, 0, 0, 0, FALSE, FALSE, FALSE,
                                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                        PROOF_QUALITY, DEFAULT_PITCH, "Arial"));
  }
};

// Draws any page of the sheet, one band per call. It keeps references to the sheet and the grid,
// so both must outlive it, while the numbers to print are its own. Fonts and texts are made once
// in the constructor and reused for every band.
class SheetPainter {
 public:
  SheetPainter(const ContactSheet& sheet, const ContactSheetGrid& grid,
               std::vector<std::int32_t> numbers, std::int32_t dpi)
      : sheet_(sheet),
        grid_(grid),
        numbers_(std::move(numbers)),
        fonts_(dpi),
        header_(ContactSheetCaption(sheet, 0)),
        pageWord_(LoadModuleString(IDS_PRINT_SHEET_PAGE)),
        imageWord_(LoadModuleString(IDS_PRINT_SHEET_IMAGE)),
        missing_(LoadModuleString(IDS_PRINT_SHEET_NO_THUMBNAIL)) {}

  // One band of page `page`: everything is drawn at the printer's pixels, the band's rows
  // moved up to its top.
  bool Paint(HDC band, std::int32_t page, const BandRows& rows) {
    POINT old{};
    SetViewportOrgEx(band, 0, -rows.top, &old);
    SetBkMode(band, TRANSPARENT);
    SetStretchBltMode(band, HALFTONE);
    // GDI wants the brush origin set again after HALFTONE is chosen, or brushes may come out
    // misaligned.
    SetBrushOrgEx(band, 0, 0, nullptr);
    DrawHeader(band, page);
    {
      const UniqueSelection font = SelectInto(band, fonts_.caption.Get());
      // Pages count from 1: with 24 cells a page, page 2 starts at index 24, and of 30 numbers it
      // draws the last 6. Each band goes through all the page's cells, and GDI clips what falls
      // outside the bitmap.
      const std::int32_t first = (page - 1) * grid_.CellsPerPage();
      const std::int32_t count = static_cast<std::int32_t>(numbers_.size());
      for (std::int32_t n = first; n < count && n < first + grid_.CellsPerPage(); ++n) {
        const SheetPoint corner = grid_.CellCorner(n - first);
        DrawCell(band, corner, numbers_[static_cast<std::size_t>(n)]);
      }
    }
    // DrawPageInBands fills the next band white in this same context, with coordinates from 0; a
    // shift left behind would move that fill off its rows.
    SetViewportOrgEx(band, old.x, old.y, nullptr);
    return true;
  }

 private:
  void DrawHeader(HDC dc, std::int32_t page) const {
    const UniqueSelection font = SelectInto(dc, fonts_.header.Get());
    RECT text = Win(grid_.HeaderText());
    // DT_NOPREFIX keeps an ampersand in a folder name from turning into an underline.
    DrawTextA(dc, header_.c_str(), -1, &text,
              DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS | DT_NOPREFIX);
    const std::string number = NumberedText(pageWord_, page, grid_.pages);
    RECT right = Win(grid_.HeaderPage());
    DrawTextA(dc, number.c_str(), -1, &right, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }

  // `number` is the place in the whole sheet, not among the printed entries, and is not checked
  // here; the lists built by PrintContactSheetDocument stay within range.
  void DrawCell(HDC dc, SheetPoint corner, std::int32_t number) const {
    const ContactSheetEntry& entry = sheet_.entries[static_cast<std::size_t>(number - 1)];
    const SheetCell cell = ContactSheetCell(grid_, corner.x, corner.y);
    if (entry.thumbnail) {
      const RECT to = Win(FitSheetThumbnail(grid_, cell, entry.width, entry.height));
      // The order matters: locals are destroyed in reverse, so the bitmap's selection ends before
      // its context is deleted.
      const UniqueCreatedDc memory(CreateCompatibleDC(dc));
      const UniqueSelection held = SelectInto(memory.Get(), entry.thumbnail.Get());
      StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, memory.Get(), 0, 0,
                 entry.width, entry.height, SRCCOPY);
    } else {
      RECT box = Win(cell.noThumbnail);
      const COLORREF old = SetTextColor(dc, RGB(255, 0, 0));
      DrawTextA(dc, missing_.c_str(), -1, &box, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
      // The caption below is drawn in the context's text colour and would turn red as well.
      SetTextColor(dc, old);
    }
    std::string caption = ContactSheetCaption(sheet_, number);
    if (caption.empty()) caption = NumberedText(imageWord_, number);
    RECT band = Win(cell.caption);
    DrawTextA(dc, caption.c_str(), -1, &band,
              DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    const RECT frame = Win(cell.frame);
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }

  const ContactSheet& sheet_;
  const ContactSheetGrid& grid_;
  std::vector<std::int32_t> numbers_;
  SheetFonts fonts_;
  std::string header_, pageWord_, imageWord_, missing_;
};

}  // namespace

// A null `first` gives a sheet without entries, which PrintContactSheetDocument later refuses for
// want of a grid.
ContactSheet CollectContactSheet(const ThumbnailItem* first, ContactSheetPane pane) {
  ContactSheet sheet;
  sheet.pane = pane;
  for (const ThumbnailItem* item = first; item != nullptr; item = item->GetNextItem()) {
    sheet.entries.push_back(EntryOf(*item));
  }
  return sheet;
}

std::string ContactSheetCaption(const ContactSheet& sheet, std::int32_t number) {
  if (number == 0) {
    // The folder is that of the sheet's first entry, even when that entry is not among the
    // selected ones being printed.
    if (sheet.pane != ContactSheetPane::kOverview || sheet.entries.empty()) return {};
    const PathParts parts = SplitPath(sheet.entries.front().path);
    return parts.drive + parts.folder;
  }
  if (number < 1 || number > static_cast<std::int32_t>(sheet.entries.size())) return {};
  std::string name;
  GetFileNamePart(sheet.entries[static_cast<std::size_t>(number - 1)].path, name);
  return name;
}

std::vector<std::int32_t> SelectedEntryNumbers(const ContactSheet& sheet) {
  std::vector<std::int32_t> numbers;
  for (std::size_t n = 0; n < sheet.entries.size(); ++n) {
    if (sheet.entries[n].selected) numbers.push_back(static_cast<std::int32_t>(n + 1));
  }
  return numbers;
}

// Selects the numbers, lays out the grid for that many, then runs the banded job. Painter, grid
// and callback refer to one another as locals, which holds because PrintPagesInBands finishes
// before this returns.
Status PrintContactSheetDocument(HDC printer, const ContactSheet& sheet,
                                 const ContactSheetPrint& print) {
  std::vector<std::int32_t> numbers;
  if (print.all) {
    for (std::size_t n = 1; n <= sheet.entries.size(); ++n) {
      numbers.push_back(static_cast<std::int32_t>(n));
    }
  } else {
    numbers = SelectedEntryNumbers(sheet);
  }
  const std::int32_t dpi = GetDeviceCaps(printer, LOGPIXELSY);
  const SheetPrinter caps{dpi, GetDeviceCaps(printer, PHYSICALOFFSETX),
                          GetDeviceCaps(printer, PHYSICALOFFSETY), GetDeviceCaps(printer, HORZRES),
                          GetDeviceCaps(printer, VERTRES)};
  const std::optional<ContactSheetGrid> grid =
      LayOutContactSheetGrid(caps, static_cast<std::int32_t>(numbers.size()));
  // The same message covers an empty choice and a printable area too small for one cell.
  if (!grid) return {StatusCode::Failed, IDS_PRINT_SHEET_EMPTY};
  // The numbers are moved away only now, after the layout has taken their count.
  SheetPainter painter(sheet, *grid, std::move(numbers), dpi);
  BandedPrintJob job;
  job.documentName = "Vornaquill ContactSheet";
  job.pageCount = grid->pages;
  job.paint = [&](HDC band, std::int32_t page, const BandRows& rows) {
    return painter.Paint(band, page, rows);
  };
  job.heldWindows = print.heldWindows;
  job.keepGoing = print.keepGoing;
  const Status printed = PrintPagesInBands(printer, job);
  // A failure keeps its code but takes the contact sheet's own message; a cancellation passes
  // unchanged so that the caller can stay silent.
  if (!printed && printed.Code() != StatusCode::Cancelled) {
    return {printed.Code(), IDS_PRINT_SHEET_FAILED};
  }
  return printed;
}

UniqueCreatedDc RunContactSheetPrintDialog(const ContactSheet& sheet, bool* all) {
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  // Copies and collation are left to the printer driver, so the run sends its pages just once.
  dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE;
  if (SelectedEntryNumbers(sheet).size() > 1) dialog.Flags |= PD_SELECTION;
  const bool chosen = PrintDlgA(&dialog) != FALSE;
  // The sheet keeps no printer set-up.
  const UniqueGlobal devMode(dialog.hDevMode);
  // The dialog's results are all taken over before the early return below, so a cancelled dialog
  // goes through the same clean-up.
  const UniqueGlobal devNames(dialog.hDevNames);
  UniqueCreatedDc context(dialog.hDC);
  // `*all` keeps the caller's value here; it is written only when a printer was chosen.
  if (!chosen) return {};
  *all = (dialog.Flags & PD_SELECTION) == 0;
  return context;
}

void PrintContactSheet(HWND owner, const ThumbnailItem* first, ContactSheetPane pane) {
  // Collected ahead of the dialog, which needs the selection to preset its choice.
  const ContactSheet sheet = CollectContactSheet(first, pane);
  ContactSheetPrint print;
  const UniqueCreatedDc printer = RunContactSheetPrintDialog(sheet, &print.all);
  // A cancelled dialog and one that failed to open both end here without a word.
  if (!printer) return;
  print.heldWindows = {owner};
  const Status printed = PrintContactSheetDocument(printer.Get(), sheet, print);
  // The run is over and has enabled `owner` again, so the alert can use it as its parent.
  if (!printed && printed.Code() != StatusCode::Cancelled) {
    ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, printed.Message(), false, owner);
  }
}

}  // namespace vq

// Runs under scripts/with-print-spooler: contact sheets printed on the private printer and
// rendered back; every thumbnail must lie in its cell of the grid, the cells 40 x 44 mm
// under a 10 mm header, the spare room spread over the gaps, the printer's offset added.
#include <doctest/doctest.h>

#include <windows.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "print/printing/contact_sheet.h"
#include "print/resource_ids.h"
#include "print/contact_sheet_paper.h"
#include "print/spooler_pdf.h"
#include "ui/dib_section.h"

using namespace vq;
using namespace vq::test;
namespace fs = std::filesystem;

namespace {

// A black thumbnail of that size.
GdiObject<HBITMAP> Dark(int width, int height) {
  const BITMAPINFO info = TopDownBitmapInfo(width, height);
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  REQUIRE(bits != nullptr);
  std::memset(bits, 0, static_cast<std::size_t>(width) * height * 4);
  return bitmap;
}

// `count` entries of 4:3 thumbnails but for the second, which stands upright (3:4), and the
// third, which has none.
ContactSheet Sheet(int count) {
  ContactSheet sheet;
  sheet.pane = ContactSheetPane::kOverview;
  for (int n = 0; n < count; ++n) {
    ContactSheetEntry entry;
    entry.path = "C:\\photos\\photo" + std::to_string(n + 1) + ".jpg";
    if (n != 2) {
      entry.width = n == 1 ? 48 : 64;
      entry.height = n == 1 ? 64 : 48;
      entry.thumbnail = Dark(entry.width, entry.height);
    }
    sheet.entries.push_back(std::move(entry));
  }
  return sheet;
}

}  // namespace

TEST_CASE("a contact sheet prints each thumbnail fitted into its cell, page after page") {
  for (const fs::path& old : Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  const PaperGrid grid(printer.Get());
  REQUIRE(grid.columns >= 3);
  const int perPage = grid.columns * grid.rows;
  // One more than a page holds: the last one alone on page 2.
  const ContactSheet sheet = Sheet(perPage + 1);
  REQUIRE(PrintContactSheetDocument(printer.Get(), sheet, {}).IsOk());

  const std::optional<fs::path> pdf = PrintedPdf();
  REQUIRE(pdf);
  const std::optional<GrayPage> first = RenderBack(*pdf, 1);
  REQUIRE(first);
  for (int n = 0; n < perPage; ++n) {
    CAPTURE(n);
    const RECT found = DarkBounds(*first, grid.Square(n));
    if (n == 2) {
      // The red notice is written lower down; the square's top stays empty.
      RECT top = grid.Square(n);
      top.bottom = top.top + 8;
      CHECK(Blank(DarkBounds(*first, top)));
      CHECK_FALSE(Blank(found));
      continue;
    }
    CheckNear(found, grid.Thumbnail(n, n == 1));
  }
  // The header's page number stands at the right above the first row.
  CHECK_FALSE(Blank(DarkBounds(*first, grid.PageNumber())));

  const std::optional<GrayPage> second = RenderBack(*pdf, 2);
  REQUIRE(second);
  CheckNear(DarkBounds(*second, grid.Square(0)), grid.Thumbnail(0, false));
  CHECK(Blank(DarkBounds(*second, grid.Square(1))));
  CHECK_FALSE(RenderBack(*pdf, 3, 5).has_value());
}

TEST_CASE("the selection alone prints in one row of as many cells as it has") {
  for (const fs::path& old : Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  const PaperGrid grid(printer.Get());
  REQUIRE(grid.columns >= 4);
  ContactSheet sheet = Sheet(8);
  for (int n : {0, 5, 7}) sheet.entries[static_cast<std::size_t>(n)].selected = true;
  CHECK(SelectedEntryNumbers(sheet) == std::vector<std::int32_t>{1, 6, 8});
  CHECK(ContactSheetCaption(sheet, 0) == "C:\\photos\\");
  CHECK(ContactSheetCaption(sheet, 6) == "photo6.jpg");
  CHECK(ContactSheetCaption(sheet, 9).empty());
  ContactSheetPrint print;
  print.all = false;
  REQUIRE(PrintContactSheetDocument(printer.Get(), sheet, print).IsOk());

  const std::optional<fs::path> pdf = PrintedPdf();
  REQUIRE(pdf);
  const std::optional<GrayPage> page = RenderBack(*pdf, 1);
  REQUIRE(page);
  for (int n = 0; n < 3; ++n) {
    CAPTURE(n);
    CheckNear(DarkBounds(*page, grid.Square(n)), grid.Thumbnail(n, false));
  }
  CHECK(Blank(DarkBounds(*page, grid.Square(3))));
  CHECK(Blank(DarkBounds(*page, grid.Square(grid.columns))));
  CHECK_FALSE(RenderBack(*pdf, 2, 5).has_value());
}

TEST_CASE("a sheet with nothing to print sends the printer nothing and says so") {
  for (const fs::path& old : Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  ContactSheetPrint print;
  print.all = false;  // the selection, with none selected
  const Status printed = PrintContactSheetDocument(printer.Get(), Sheet(4), print);
  CHECK(printed.Code() == StatusCode::Failed);
  CHECK(printed.Message() == IDS_PRINT_SHEET_EMPTY);
  Sleep(3000);
  CHECK(Pdfs().empty());
}

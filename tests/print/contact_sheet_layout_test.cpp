#include <doctest/doctest.h>

#include "print/printing/contact_sheet_layout.h"

using namespace vq;

namespace {

// A4 at 300 dpi with no offset of its own: 2480 x 3508 printable pixels.
constexpr SheetPrinter kA4{.dpi = 300, .offsetX = 0, .offsetY = 0, .width = 2480, .height = 3508};

}  // namespace

TEST_CASE("a full A4 sheet: five columns, six rows, the spare room spread over the gaps") {
  const auto grid = LayOutContactSheetGrid(kA4, 100);
  REQUIRE(grid);
  // No offset of its own: 5 mm on the left (59 px), none on top.
  CHECK(grid->left == 59);
  CHECK(grid->top == 0);
  CHECK(grid->widthMm == 204);
  CHECK(grid->heightMm == 297);
  CHECK(grid->columns == 5);
  CHECK(grid->rows == 6);
  CHECK(grid->columnGap == 11);  // 4 mm over 4 gaps
  CHECK(grid->rowGap == 54);     // 23 mm over 5 gaps
  CHECK(grid->pages == 4);       // 30 a page
  CHECK(grid->CellsPerPage() == 30);
  // Row by row under the 10 mm header; the 31st entry starts the next page at the top.
  CHECK(grid->CellCorner(0) == SheetPoint{59, 118});
  CHECK(grid->CellCorner(6) == SheetPoint{59 + 472 + 11, 118 + 519 + 54});
  CHECK(grid->CellCorner(30) == grid->CellCorner(0));
  CHECK(grid->HeaderText() == SheetRect{59 + 23, 0, 59 + 2114, 118});
  CHECK(grid->HeaderPage() == SheetRect{59 + 2114, 0, 59 + 2385, 118});
}

TEST_CASE("few entries keep the gaps of the full page but only the cells they need") {
  // 170 mm wide at 254 dpi (10 px a mm): four columns, 10 mm spare.
  const SheetPrinter narrow{
      .dpi = 254, .offsetX = 30, .offsetY = 20, .width = 1730, .height = 2000};
  const auto grid = LayOutContactSheetGrid(narrow, 3);
  REQUIRE(grid);
  // The printer's own offset is added again as the sheet's margin.
  CHECK(grid->left == 30);
  CHECK(grid->top == 20);
  CHECK(grid->columns == 4);
  CHECK(grid->columnGap == 33);  // 10 mm over three gaps, for four columns
  CHECK(grid->usedColumns == 3);
  CHECK(grid->usedRows == 1);
  CHECK(grid->pages == 1);
  CHECK(grid->CellCorner(2) == SheetPoint{30 + 2 * 433, 120});
  // Nine entries on four columns need three rows, not the page's four.
  const auto nine = LayOutContactSheetGrid(narrow, 9);
  REQUIRE(nine);
  CHECK(nine->usedColumns == 4);
  CHECK(nine->usedRows == 3);
}

TEST_CASE("no sheet without room for a cell or without an entry") {
  const SheetPrinter cases[] = {
      {.dpi = 254, .offsetX = 0, .offsetY = 0, .width = 440, .height = 3000},   // 39 mm wide
      {.dpi = 254, .offsetX = 10, .offsetY = 0, .width = 2000, .height = 530},  // 53 mm high
      {.dpi = 0, .offsetX = 0, .offsetY = 0, .width = 2000, .height = 3000},
  };
  for (const SheetPrinter& printer : cases) {
    CAPTURE(printer.width);
    CHECK_FALSE(LayOutContactSheetGrid(printer, 10));
  }
  CHECK_FALSE(LayOutContactSheetGrid(kA4, 0));
  // 40 x 54 mm holds exactly one.
  const auto one = LayOutContactSheetGrid(
      {.dpi = 254, .offsetX = 10, .offsetY = 0, .width = 410, .height = 540}, 5);
  REQUIRE(one);
  CHECK(one->CellsPerPage() == 1);
  CHECK(one->pages == 5);
}

TEST_CASE("a thumbnail fills the square along its longer side, centred across") {
  const auto grid = LayOutContactSheetGrid(kA4, 1);
  REQUIRE(grid);
  const SheetCell cell = ContactSheetCell(*grid, 1000, 2000);
  CHECK(cell.frame == SheetRect{1000 + 23, 2000 + 23, 1000 + 448, 2000 + 496});
  CHECK(cell.caption == SheetRect{1000 + 29, 2000 + 413, 1000 + 442, 2000 + 490});
  // 30 mm is 354 px; 5 mm 59.
  CHECK(FitSheetThumbnail(*grid, cell, 200, 100) ==
        SheetRect{1059, 2059 + 88, 1059 + 354, 2059 + 88 + 177});
  CHECK(FitSheetThumbnail(*grid, cell, 100, 200) ==
        SheetRect{1059 + 88, 2059, 1059 + 88 + 177, 2059 + 354});
  CHECK(FitSheetThumbnail(*grid, cell, 128, 128) == SheetRect{1059, 2059, 1059 + 354, 2059 + 354});
  CHECK(FitSheetThumbnail(*grid, cell, 0, 100) == cell.square);
}

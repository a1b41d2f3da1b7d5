/*
 * Works out a contact sheet's geometry from the printer's figures and the number of entries,
 * without touching a device. LayOutContactSheetGrid comes first and fills the grid; the other
 * functions only read it, and CellCorner divides by its used columns and rows, so a default grid
 * will not do. Sizes are kept in millimetres and become whole pixels through Px.
 */
#include "print/printing/contact_sheet_layout.h"

namespace vq {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr std::int32_t kSheetSquareMm = 30;
// 5 + 30 + 5 mm centres the square across the 40 mm cell.
constexpr std::int32_t kSheetSquareInsetMm = 5;

// Rounds up, for positive values: 30 entries in 24 cells give (30 + 23) / 24 = 2.
std::int32_t CeilDiv(std::int32_t value, std::int32_t divisor) {
  return (value + divisor - 1) / divisor;
}

}  // namespace

std::int32_t ContactSheetGrid::Px(double mm) const {
  return static_cast<std::int32_t>(mm * pixelsPerMm);
}

SheetRect ContactSheetGrid::HeaderText() const {
  return {left + Px(2), top, left + Px(widthMm - 25), top + Px(kSheetHeaderMm)};
}

SheetRect ContactSheetGrid::HeaderPage() const {
  return {left + Px(widthMm - 25), top, left + Px(widthMm - 2), top + Px(kSheetHeaderMm)};
}

// The row wraps at the page's end, so an index running on over several pages also lands correctly.
// With 4 columns, n = 6 is column 2, row 1.
SheetPoint ContactSheetGrid::CellCorner(std::int32_t n) const {
  const std::int32_t column = n % usedColumns;
  const std::int32_t row = (n / usedColumns) % usedRows;
  return {left + column * (Px(kSheetCellWidthMm) + columnGap),
          top + Px(kSheetHeaderMm) + row * (Px(kSheetCellHeightMm) + rowGap)};
}

std::optional<ContactSheetGrid> LayOutContactSheetGrid(const SheetPrinter& printer,
                                                       std::int32_t entries) {
  if (printer.dpi <= 0 || entries <= 0) return std::nullopt;
  ContactSheetGrid grid;
  grid.pixelsPerMm = printer.dpi / kMmPerInch;
  grid.left = printer.offsetX != 0 ? printer.offsetX : grid.Px(kSheetFallbackLeftMm);
  grid.top = printer.offsetY;
  grid.widthMm = static_cast<std::int32_t>((printer.width - grid.left) / grid.pixelsPerMm);
  grid.heightMm = static_cast<std::int32_t>((printer.height - grid.top) / grid.pixelsPerMm);
  grid.columns = grid.widthMm / kSheetCellWidthMm;
  grid.rows = (grid.heightMm - kSheetHeaderMm) / kSheetCellHeightMm;
  if (grid.columns < 1 || grid.rows < 1) return std::nullopt;
  // The remainder goes between the cells, and a single column has no gap to divide by. At 300 dpi,
  // 197 mm hold 4 columns with 37 mm over: 437 pixels in 3 gaps, 145 each.
  if (grid.columns > 1) {
    grid.columnGap = static_cast<std::int32_t>((grid.widthMm % kSheetCellWidthMm) *
                                               grid.pixelsPerMm / (grid.columns - 1));
  }
  if (grid.rows > 1) {
    grid.rowGap =
        static_cast<std::int32_t>(((grid.heightMm - kSheetHeaderMm) % kSheetCellHeightMm) *
                                  grid.pixelsPerMm / (grid.rows - 1));
  }
  grid.pages = CeilDiv(entries, grid.columns * grid.rows);
  // A sheet of few entries keeps the full page's gaps but not its empty cells.
  grid.usedColumns = entries < grid.columns ? entries : grid.columns;
  const std::int32_t rowsNeeded = CeilDiv(entries, grid.usedColumns);
  // Cells are dropped only when everything fits on one page, so CellsPerPage agrees with `pages`.
  // On a 4 x 6 grid, 3 entries use 3 x 1 cells, 10 use 4 x 3, and 30 use the full grid.
  grid.usedRows = rowsNeeded < grid.rows ? rowsNeeded : grid.rows;
  return grid;
}

// Edges are truncated before the corner is added, so cells have the same pixel shape wherever they
// lie.
SheetCell ContactSheetCell(const ContactSheetGrid& grid, std::int32_t x, std::int32_t y) {
  const auto at = [&](double left, double top, double right, double bottom) {
    return SheetRect{x + grid.Px(left), y + grid.Px(top), x + grid.Px(right), y + grid.Px(bottom)};
  };
  return {.square = at(kSheetSquareInsetMm, kSheetSquareInsetMm,
                       kSheetSquareInsetMm + kSheetSquareMm, kSheetSquareInsetMm + kSheetSquareMm),
          .caption = at(2.5, 35, 37.5, 41.5),
          .frame = at(2, 2, 38, 42),
          .noThumbnail = at(5, 14, 35, 35)};
}

// The longer side fills the square, enlarging small thumbnails too. At 300 dpi the side is 354
// pixels: 160 x 120 becomes 354 x 265, moved down by 44.
SheetRect FitSheetThumbnail(const ContactSheetGrid& grid, const SheetCell& cell, std::int32_t width,
                            std::int32_t height) {
  if (width <= 0 || height <= 0) return cell.square;
  const std::int32_t side = grid.Px(kSheetSquareMm);
  const std::int64_t s = side;
  SheetRect fitted = cell.square;
  if (width > height) {
    const auto fittedHeight = static_cast<std::int32_t>(s * height / width);
    fitted.top += (side - fittedHeight) / 2;
    fitted.bottom = fitted.top + fittedHeight;
    fitted.right = fitted.left + side;
  } else {
    const auto fittedWidth = static_cast<std::int32_t>(s * width / height);
    fitted.left += (side - fittedWidth) / 2;
    fitted.right = fitted.left + fittedWidth;
    fitted.bottom = fitted.top + side;
  }
  return fitted;
}

}  // namespace vq

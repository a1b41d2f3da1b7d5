#pragma once
// Where a contact sheet's cells lie on the printer's pages: a grid of 40 x 44 mm cells under
// a 10 mm header band, the spare width and height spread over the gaps, each cell with its
// thumbnail square, caption band and frame. Device pixels of the printer, whose origin is the
// printable area's corner; the paper's offset is added again as the sheet's own margin.
#include <cstdint>
#include <optional>

namespace vq {

struct SheetRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const SheetRect&, const SheetRect&) = default;
};
struct SheetPoint {
  std::int32_t x = 0, y = 0;
  friend bool operator==(const SheetPoint&, const SheetPoint&) = default;
};

// What the sheet needs of the printer's context.
struct SheetPrinter {
  std::int32_t dpi = 0;  // vertical pixels per inch, used for both axes
  std::int32_t offsetX = 0, offsetY = 0;
  std::int32_t width = 0, height = 0;  // of the printable area
};

inline constexpr std::int32_t kSheetCellWidthMm = 40;
inline constexpr std::int32_t kSheetCellHeightMm = 44;
inline constexpr std::int32_t kSheetHeaderMm = 10;
// The left margin of a printer that reports no offset of its own.
inline constexpr std::int32_t kSheetFallbackLeftMm = 5;

struct ContactSheetGrid {
  double pixelsPerMm = 0;
  std::int32_t left = 0, top = 0;              // the sheet's corner
  std::int32_t widthMm = 0, heightMm = 0;      // usable, whole millimetres
  std::int32_t columns = 0, rows = 0;          // of a full page
  std::int32_t columnGap = 0, rowGap = 0;      // pixels, from the full page's spare room
  std::int32_t usedColumns = 0, usedRows = 0;  // fewer on a sheet of few entries
  std::int32_t pages = 0;

  [[nodiscard]] std::int32_t CellsPerPage() const { return usedColumns * usedRows; }
  // Millimetres as whole device pixels (truncated).
  [[nodiscard]] std::int32_t Px(double mm) const;
  // The header's folder text and its page number.
  [[nodiscard]] SheetRect HeaderText() const;
  [[nodiscard]] SheetRect HeaderPage() const;
  // The top-left corner of the cell of index `n` (from 0) on its page, row by row.
  [[nodiscard]] SheetPoint CellCorner(std::int32_t n) const;
};

// The grid for `entries` printed entries; nothing when the printer gives no room for one
// cell or there is no entry.
[[nodiscard]] std::optional<ContactSheetGrid> LayOutContactSheetGrid(const SheetPrinter& printer,
                                                                     std::int32_t entries);

// The parts of the cell whose corner is (`x`, `y`).
struct SheetCell {
  SheetRect square;       // where the thumbnail is fitted
  SheetRect caption;      // the file name
  SheetRect frame;        // drawn around the cell
  SheetRect noThumbnail;  // the notice of a missing thumbnail
};
[[nodiscard]] SheetCell ContactSheetCell(const ContactSheetGrid& grid, std::int32_t x,
                                         std::int32_t y);

// A `width` x `height` thumbnail fitted into the cell's square with its proportions, centred
// across; the square itself for an empty size.
[[nodiscard]] SheetRect FitSheetThumbnail(const ContactSheetGrid& grid, const SheetCell& cell,
                                          std::int32_t width, std::int32_t height);

}  // namespace vq

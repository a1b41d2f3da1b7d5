#pragma once
// Where items land on the album's free canvas: the free place after the lowest item, the
// drop point less the grab offset kept inside the canvas, and the cascade that keeps a
// dropped item from hiding one that lies (almost) at the same place. Cells are in the
// canvas's coordinates; the canvas starts at (kCellGap, top).
#include <span>

#include "lighttable/item_geometry.h"

namespace vq {

// Beside the lowest cell (the largest bottom; of equal ones the largest right edge), right
// of every cell of its row that it would meet; on a new row below it when the width does
// not take it. The canvas's first place when there are no cells.
[[nodiscard]] PixelPoint FreeCellPlace(std::span<const IntRect> others, int cellWidth,
                                       int cellHeight, int canvasWidth, int top);
// The origin for a cell dropped with its grab offset at the point: inside the canvas, and
// moved by (kCellGap, kCellGap) past every cell whose origin lies within 9 pixels of it.
[[nodiscard]] PixelPoint DropCellOrigin(std::span<const IntRect> others, PixelPoint point,
                                        PixelPoint grab, int top);
// A cell origin when the thumbnails grow or shrink from `oldSize` to `newSize` pixels: its
// distance from the canvas's first place scales with the pitch (size and gap), so the
// arrangement keeps its shape.
[[nodiscard]] PixelPoint RescaledCellOrigin(PixelPoint origin, int oldSize, int newSize);

// The free grid point nearest to a cell origin. Grid points lie at (kCellGap + i x pitch.x,
// top + n x pitch.y) in as many columns as the canvas width takes; one is taken when a cell
// origin of `origins` other than `origin` itself lies on it. The origin's row and those
// above it are searched first (the first row with a free point gives its nearest), the
// rows below only as far as one with a free point; the nearer wins, the upper on a tie.
// The origin stays when no point is free.
[[nodiscard]] PixelPoint SnapCellOrigin(std::span<const PixelPoint> origins, PixelPoint origin,
                                        PixelPoint pitch, int canvasWidth, int top);
}  // namespace vq

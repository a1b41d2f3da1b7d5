#pragma once
// The page window's commands on the selected items of a page, in millimetres: turning and
// mirroring, centring and fitting in the printable area, the crop mode, and nudges. A
// picture inside a template slot carries its slot along where it moves.
#include <cstdint>

#include "print/page/page_items.h"

namespace vq {

// `turns` is +1 (clockwise), -1 or 0: the item's angle turns by quarter turns about its
// centre (the picture's own orientation stays), the mirrors toggle.
void RotateFlipSelected(PageItems& items, std::int16_t page, int turns, bool mirrorH, bool mirrorV);
void CenterSelected(PageItems& items, std::int16_t page, const PrintableArea& area);
void FitSelectedToPage(PageItems& items, std::int16_t page, const PrintableArea& area);
void ToggleCropMode(PageItems& items, std::int16_t page);
// Moves every selected item of the page, and its partner, by the offset; the items are not
// kept on the paper.
void MoveSelected(PageItems& items, std::int16_t page, double dxMm, double dyMm);
// The item at `index` was resized from `oldMm` to its rectangle now: its partner follows,
// each side scaled as the item's was (a side as long as the item's old one takes the new
// length) and centred on the item. False when the item has no partner.
bool MapPartnerRects(PageItems& items, std::size_t index, const RectD& oldMm);

}  // namespace vq

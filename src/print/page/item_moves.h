#pragma once
// Items moved on the page and between pages: partners follow their item and a filled slot
// takes its picture along; where a moved rectangle snaps (a template slot, the guides, the
// grid, the printable area); the next line an arrow key jumps the selection to; and
// Shift's resize about the centre, kept inside the paper.
#include <cstdint>
#include <optional>
#include <span>

#include "core/short_rect.h"
#include "print/page/grid_guides.h"
#include "print/page/item_handles.h"
#include "print/page/layout_pages.h"
#include "print/page/page_geometry.h"
#include "print/templates/page_templates.h"

namespace vq {

// Shifts the items (list indices) by dx, dy millimetres; the partner of a moved item moves
// with it, and no item moves twice.
void MoveItemsWithPartners(PageItems& items, std::span<const std::size_t> moving, double dxMm,
                           double dyMm);

// The item onto another page of the layout: a filled slot takes its picture along, any
// other item leaves its partner. False for its own page or a page beyond the count.
bool MoveItemToPage(PageItems& items, std::size_t index, std::int16_t page, std::int16_t pageCount);
// A copy of the item, with a new id and no partner, on the page; false as above.
bool DuplicateItemToPage(PageItems& items, std::size_t index, std::int16_t page,
                         std::int16_t pageCount);

// The item (by unique id) dropped into the slot: both leave their partners and the item
// fills the slot; the slot's former picture goes into the slot the item came from, or off
// the page when it came from none. False, nothing changed, for a slot, a text box, or a
// picture that cannot be fitted.
bool DropIntoSlot(PageItems& items, std::uint32_t itemId, std::uint32_t slotId,
                  const SlotFilling& filling);
// The slot the next of several dropped pictures goes into: the page's first selected empty
// slot in reading order, else its first empty one.
[[nodiscard]] std::optional<std::size_t> NextEmptySlot(const PageItems& items, std::int16_t page,
                                                       double paperHeightMm);
// After the item's rectangle changed from `oldMm` and its angle by `turnedBy` degrees: its
// partner takes the new centre, its extents scaled as the item's were (an extent equal to
// the item's old one takes the new one), and turns by the same amount.
void CarryPartner(PageItems& items, std::size_t index, const RectD& oldMm, double turnedBy);

// Where a moved rectangle snaps, the first that takes it: a template slot under the
// pointer (its top-left corner; templates shown, none of the page's slots selected, only
// for a picture and never into its own slot), else the guides, else the grid,
// else the printable area. Hidden aids do not snap; with snapping off only the slot
// under the pointer is found (a drop there still fills it).
struct MoveSnap {
  SnapShift shift;
  std::optional<std::size_t> slot;  // the slot the drop goes into
};
[[nodiscard]] MoveSnap SnapMovedRect(const LayoutPages& pages, const PaperGeometry& paper,
                                     const RectD& rectMm, PointD pointerMm,
                                     const PlacedImageState* dragged, double pixelsPerMm);
// The slot of the page under the point, first in reading order, that is not the partner of
// the item with id `draggedId` (0 for none).
[[nodiscard]] std::optional<std::size_t> SlotAtPoint(const PageItems& items, std::int16_t page,
                                                     PointD pointMm, std::uint32_t draggedId,
                                                     double paperHeightMm);

// The arrow keys' jump of the current page's selected items to the next line beyond them:
// guides of that orientation (when shown), the printable area's two edges, grid lines
// (when shown). Left and up put the near edge on the line, right and down the last pixel
// row or column; an item with no line beyond it stays. True when any item moved.
bool JumpSelected(LayoutPages& pages, const PaperGeometry& paper, NudgeKey direction,
                  double pixelsPerMm);

// Shift's resize (view pixels): the edges opposite the dragged ones (both pairs with the
// aspect lock) mirrored about the starting centre, then each edge beyond `bounds` pushed in
// with its opposite edge, so that the centre stays; with the lock the other axis follows
// the starting proportion.
[[nodiscard]] RectD SymmetricResizeRect(const RectD& start, const RectD& dragged, HandleCode code,
                                        bool aspectLock, const RectD& bounds);
// Each edge of `rect` kept inside `bounds`.
[[nodiscard]] RectD ClampRectInside(const RectD& rect, const RectD& bounds);

}  // namespace vq

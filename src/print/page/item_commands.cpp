// The commands on a page's selected items.
#include "print/page/item_commands.h"

#include <cmath>

namespace vq {

namespace {

// Applies changes to the selected items of one page, addressed by list index. The commands share a
// loop that filters by page and selection and hands matching indices to a callback, which edits
// fields in place and leaves the list's length alone. Commands that move work out a target
// rectangle for MoveTo, which shifts an unselected partner by the same offset; a selected partner
// is skipped there, as the loop visits it itself when it is on the same page. MapPartnerRects
// stands apart: it needs the rectangle from before a resize.
template <class Change>
void ForSelected(PageItems& items, std::int16_t page, Change change) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].page == page && items[i].base.selected != 0) change(i);
  }
}

// Moves the item to `to`, its partner by the same offset (a slot and its picture stay
// together).
void MoveTo(PageItems& items, std::size_t index, const RectD& to) {
  PlacedImageState& item = items[index];
  const double dx = to.x - item.positionMm.x;
  const double dy = to.y - item.positionMm.y;
  item.positionMm = to;
  if (const auto partner = PartnerOf(items, index)) {
    if (items[*partner].base.selected == 0) {
      items[*partner].positionMm.x += dx;
      items[*partner].positionMm.y += dy;
    }
  }
}

}  // namespace

void RotateFlipSelected(PageItems& items, std::int16_t page, int turns, bool mirrorH,
                        bool mirrorV) {
  ForSelected(items, page, [&](std::size_t i) {
    PlacedImageState& item = items[i];
    // A filled slot keeps its angle and mirrors; a selected picture inside it still turns.
    if (item.IsTemplateSlot() && item.partnerId != 0) return;
    double angle = std::fmod(item.base.angle + 90.0 * turns, 360.0);
    // fmod keeps the sign: one turn back from 0 gives -90, stored as 270.
    if (angle < 0) angle += 360.0;
    item.base.angle = angle;
    if (mirrorH) item.base.flipH = item.base.flipH != 0 ? 0 : 1;
    if (mirrorV) item.base.flipV = item.base.flipV != 0 ? 0 : 1;
  });
}

void CenterSelected(PageItems& items, std::int16_t page, const PrintableArea& area) {
  ForSelected(items, page, [&](std::size_t i) {
    RectD to = items[i].positionMm;
    // With an area from 5 to 205 and a width of 50, x becomes 5 + 150 / 2 = 80. The angle plays no
    // part.
    to.x = area.left + ((area.right - area.left) - to.width) / 2;
    to.y = area.top + ((area.bottom - area.top) - to.height) / 2;
    MoveTo(items, i, to);
  });
}

void FitSelectedToPage(PageItems& items, std::int16_t page, const PrintableArea& area) {
  ForSelected(items, page, [&](std::size_t i) {
    if (const auto fitted = FitRectToArea(items[i].positionMm, items[i].base.angle, area)) {
      MoveTo(items, i, *fitted);
    }
  });
}

void ToggleCropMode(PageItems& items, std::int16_t page) {
  ForSelected(items, page,
              [&](std::size_t i) { items[i].cropMode = items[i].cropMode != 0 ? 0 : 1; });
}

void MoveSelected(PageItems& items, std::int16_t page, double dxMm, double dyMm) {
  ForSelected(items, page, [&](std::size_t i) {
    RectD to = items[i].positionMm;
    to.x += dxMm;
    to.y += dyMm;
    MoveTo(items, i, to);
  });
}

bool MapPartnerRects(PageItems& items, std::size_t index, const RectD& oldMm) {
  const auto partner = PartnerOf(items, index);
  if (!partner) return false;
  const RectD& now = items[index].positionMm;
  RectD& other = items[*partner].positionMm;
  const auto follow = [](double side, double before, double after) {
    // When the item's side went from 60 to 90, a partner's 30 becomes 45. A zero or negative old
    // side cannot serve as divisor, so the new length is taken.
    if (side == before || before <= 0) return after;
    return side * after / before;
  };
  other.width = follow(other.width, oldMm.width, now.width);
  other.height = follow(other.height, oldMm.height, now.height);
  other.x = now.x + (now.width - other.width) / 2;
  other.y = now.y + (now.height - other.height) / 2;
  return true;
}

}  // namespace vq

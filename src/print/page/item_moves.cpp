// Moving items with their partners, onto other pages, to the next line, and resizing
// about the centre.
#include "print/page/item_moves.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vq {

namespace {

// Moves items by an offset, to another page, into a slot or to the next line, and works out the
// rectangles for snapping and resizing about the centre. Work on items goes through list indices,
// and PartnerOf gives the linked item that has to follow or be released. JumpSelected gathers
// lines in millimetres, compares them in whole pixels and hands the resulting offset to
// MoveItemsWithPartners. SnapMovedRect changes nothing: it reports a shift and perhaps a slot.
// SymmetricResizeRect and ClampRectInside are plain arithmetic on rectangles.
bool ValidPage(std::int16_t page, std::int16_t pageCount) { return page >= 1 && page <= pageCount; }

PointD CentreOf(const RectD& r) { return PointD{r.x + r.width / 2, r.y + r.height / 2}; }

// The right and bottom edges are outside, so a point on the border between two adjoining
// rectangles belongs to one of them.
bool Contains(const RectD& r, PointD p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// The lines an item jumps to along one axis, in millimetres.
std::vector<double> JumpLines(const LayoutPages& pages, const PaperGeometry& paper,
                              bool horizontal) {
  // The list is neither sorted nor free of duplicates; JumpShift scans all of it for the nearest
  // line, so neither matters.
  std::vector<double> lines;
  if (pages.grid.guidesActive != 0) {
    for (const LayoutGuide& guide : pages.guides) {
      if (guide.used != 0 && (guide.horizontal != 0) == horizontal &&
          guide.page == static_cast<std::uint16_t>(pages.currentPage)) {
        lines.push_back(guide.positionMm);
      }
    }
  }
  const RectD area = PrintableRectMm(paper.area);
  // The area's two edges are added whatever aids are shown, so the list has at least two lines.
  lines.push_back(horizontal ? area.y : area.x);
  lines.push_back(horizontal ? area.y + area.height : area.x + area.width);
  if (pages.grid.active != 0) {
    const GridCount count = GridPointCount(pages.grid, area);
    const int n = horizontal ? count.rows : count.columns;
    for (int i = 0; i < n; ++i) {
      // One coordinate of the point is used, so the index along the other axis can stay 0.
      const PointD at = GridPointMm(pages.grid, area, horizontal ? 0 : i, horizontal ? i : 0);
      lines.push_back(horizontal ? at.y : at.x);
    }
  }
  return lines;
}

// Moves both ends of [low, high] so that it lies inside [least, most], its middle kept;
// whether it moved.
bool PushInside(double& low, double& high, double least, double most) {
  // Both ends move by the same amount in opposite directions. With bounds from 0 to 100, [-10, 50]
  // becomes [0, 40], still centred on 20. If the middle itself lies outside the bounds, the ends
  // can cross, which the caller turns into a zero extent.
  bool pushed = false;
  if (low < least) {
    high -= least - low;
    low = least;
    pushed = true;
  }
  if (high > most) {
    low += high - most;
    high = most;
    pushed = true;
  }
  return pushed;
}

// Edges and lines are rounded the same way before they are compared, so a tiny difference in
// millimetres does not count as a line still ahead.
long Pixel(double mm, double pixelsPerMm) { return std::lround(mm * pixelsPerMm); }

// The shift in pixels that brings the item's edge to the nearest line beyond it.
std::optional<long> JumpShift(const RectD& rect, std::span<const double> lines, NudgeKey direction,
                              double pixelsPerMm) {
  const bool horizontal = direction == NudgeKey::kUp || direction == NudgeKey::kDown;
  const long nearEdge = Pixel(horizontal ? rect.y : rect.x, pixelsPerMm);
  const long farEdge = Pixel(horizontal ? rect.y + rect.height : rect.x + rect.width, pixelsPerMm);
  const bool backwards = direction == NudgeKey::kLeft || direction == NudgeKey::kUp;
  std::optional<long> best;
  for (const double mm : lines) {
    const long line = Pixel(mm, pixelsPerMm);
    // Strictly before the near edge: an item already on a line goes on to the one before it.
    if (backwards && line < nearEdge && (!best || line > *best)) best = line;
    // The far edge is exclusive: its last pixel lies one before it.
    if (!backwards && line > farEdge - 1 && (!best || line < *best)) best = line;
  }
  if (!best) return std::nullopt;
  // At 4 pixels per millimetre, an item from 10 to 30 mm has its far edge at 120. A line at 30.5
  // mm is pixel 122, so the shift is 122 + 1 - 120 = 3, and the last pixel lands on 122. At the
  // next press that line no longer counts as beyond the item.
  return backwards ? *best - nearEdge : *best + 1 - farEdge;
}

}  // namespace

void MoveItemsWithPartners(PageItems& items, std::span<const std::size_t> moving, double dxMm,
                           double dyMm) {
  // One flag per item, shared by the listed items and their partners. When a slot and its picture
  // are both in `moving`, each is reached twice but shifted once.
  std::vector<bool> moved(items.size(), false);
  const auto shift = [&](std::size_t i) {
    if (i >= items.size() || moved[i]) return;
    moved[i] = true;
    items[i].positionMm.x += dxMm;
    items[i].positionMm.y += dyMm;
  };
  for (const std::size_t i : moving) {
    if (i >= items.size()) continue;
    shift(i);
    if (const auto partner = PartnerOf(items, i)) shift(*partner);
  }
}

bool MoveItemToPage(PageItems& items, std::size_t index, std::int16_t page,
                    std::int16_t pageCount) {
  if (index >= items.size() || !ValidPage(page, pageCount) || items[index].page == page)
    return false;
  const auto partner = PartnerOf(items, index);
  // The link survives just in this case. A picture moved without its slot, on the other hand, is
  // unlinked first, so that no pair is split over two pages.
  if (items[index].IsTemplateSlot() && partner) {
    items[*partner].page = page;
  } else {
    UnlinkPartner(items, index);
  }
  items[index].page = page;
  items[index].base.selected = 0;
  return true;
}

bool DuplicateItemToPage(PageItems& items, std::size_t index, std::int16_t page,
                         std::int16_t pageCount) {
  if (index >= items.size() || !ValidPage(page, pageCount) || items[index].page == page)
    return false;
  PlacedImageState copy;
  copy.CopyFrom(items[index]);
  copy.page = page;
  // The link would otherwise name a partner that still belongs to the original.
  copy.partnerId = 0;
  copy.base.selected = 0;
  copy.uniqueId = NextUniqueId(items);
  // An id of 0 is treated as none available: the list is renumbered and asked again. The copy is
  // not in the list yet, so it needs its id from the second call.
  if (copy.uniqueId == 0) {
    RenumberItems(items);
    copy.uniqueId = NextUniqueId(items);
  }
  AddItemKeepingPartners(items, std::move(copy));
  return true;
}

bool DropIntoSlot(PageItems& items, std::uint32_t itemId, std::uint32_t slotId,
                  const SlotFilling& filling) {
  const auto item = FindItemById(items, itemId);
  const auto slot = FindItemById(items, slotId);
  if (!item || !slot || items[*item].IsTemplateSlot() || items[*item].freeText != 0) return false;
  // Both former links are noted before the first fill, because filling changes them. With picture
  // A in slot 5 and B in slot 9, dropping A on 9 puts A in 9 and B in 5.
  std::uint32_t formerSlot = 0;
  if (const auto from = PartnerOf(items, *item); from && items[*from].IsTemplateSlot()) {
    formerSlot = items[*from].uniqueId;
  }
  if (formerSlot == slotId) return false;
  const auto former = PartnerOf(items, *slot);
  // Kept as an id rather than an index, since the picture is looked up again after the fills.
  const std::uint32_t formerPicture = former ? items[*former].uniqueId : 0;
  if (!FillTemplateSlot(items, slotId, itemId, filling)) return false;
  if (formerPicture == 0) return true;
  if (formerSlot != 0 && FillTemplateSlot(items, formerSlot, formerPicture, filling)) return true;
  // Reached when the item came from no slot, or when the former picture could not be put into that
  // slot. Erasing moves later items down by one, so indices held by a caller may no longer fit.
  if (const auto gone = FindItemById(items, formerPicture)) {
    UnlinkPartner(items, *gone);
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(*gone));
  }
  return true;
}

std::optional<std::size_t> NextEmptySlot(const PageItems& items, std::int16_t page,
                                         double paperHeightMm) {
  // Caption slots take text, not pictures.
  for (const bool selectedOnly : {true, false}) {
    for (std::size_t n = 0;; ++n) {
      const auto slot = FindTemplateSlot(items, n, {page, selectedOnly, true}, paperHeightMm);
      if (!slot) break;
      if (items[*slot].IsTemplateSlot()) return slot;
    }
  }
  return std::nullopt;
}

// Call it once the item has its new rectangle and while the partner still has its old one. If the
// item went from 60 to 90 wide, a partner 40 wide becomes 60.
void CarryPartner(PageItems& items, std::size_t index, const RectD& oldMm, double turnedBy) {
  const auto partner = PartnerOf(items, index);
  if (!partner) return;
  const RectD& now = items[index].positionMm;
  RectD& p = items[*partner].positionMm;
  const auto extent = [](double partnerSide, double oldSide, double newSide) {
    // Written as !(oldSide > 0) so that a NaN is caught along with zero and negative sides, before
    // the division.
    if (partnerSide == oldSide || !(oldSide > 0)) return newSide;
    return partnerSide * newSide / oldSide;
  };
  const double width = extent(p.width, oldMm.width, now.width);
  const double height = extent(p.height, oldMm.height, now.height);
  const PointD centre = CentreOf(now);
  p = RectD{centre.x - width / 2, centre.y - height / 2, width, height};
  double& angle = items[*partner].base.angle;
  angle = std::fmod(angle + turnedBy, 360.0);
  if (angle < 0) angle += 360;
}

std::optional<std::size_t> SlotAtPoint(const PageItems& items, std::int16_t page, PointD pointMm,
                                       std::uint32_t draggedId, double paperHeightMm) {
  const SlotFilter filter{page, false, false};
  for (std::size_t n = 0;; ++n) {
    const auto slot = FindTemplateSlot(items, n, filter, paperHeightMm);
    if (!slot) return std::nullopt;
    const PlacedImageState& s = items[*slot];
    // An id of 0 must not match here, because a slot without a partner has 0 in partnerId too.
    const bool ownPartner = draggedId != 0 && s.partnerId == draggedId;
    if (s.IsTemplateSlot() && !ownPartner && Contains(s.positionMm, pointMm)) return slot;
  }
}

MoveSnap SnapMovedRect(const LayoutPages& pages, const PaperGeometry& paper, const RectD& rectMm,
                       PointD pointerMm, const PlacedImageState* dragged, double pixelsPerMm) {
  MoveSnap snap;
  // Only pictures go into slots: a dragged slot or text box snaps as any rectangle.
  const bool picture = dragged == nullptr || (dragged->freeText == 0 && !dragged->IsTemplateSlot());
  // This comes before the snapOn test on purpose of order: a slot is found even with snapping off.
  if (pages.grid.templatesActive != 0 && picture &&
      CountTemplateSlots(pages.items, pages.currentPage, true) == 0) {
    const std::uint32_t id = dragged != nullptr ? dragged->uniqueId : 0;
    if (const auto slot =
            SlotAtPoint(pages.items, pages.currentPage, pointerMm, id, paper.heightMm)) {
      const RectD& target = pages.items[*slot].positionMm;
      // A slot at (50, 20) and a rectangle at (47, 25) give a shift of (3, -5). The sizes are not
      // compared.
      snap.shift.dx = target.x - rectMm.x;
      snap.shift.dy = target.y - rectMm.y;
      snap.slot = slot;
      return snap;
    }
  }
  if (!pages.snapOn) return snap;
  if (pages.grid.guidesActive != 0) {
    snap.shift = SnapToGuides(pages.guides, pages.currentPage, rectMm, pixelsPerMm);
    // The first aid that snaps ends the search; guides, grid and printable area are not combined.
    if (snap.shift.Snapped()) return snap;
  }
  const RectD printable = PrintableRectMm(paper.area);
  if (pages.grid.active != 0) {
    snap.shift = SnapToGrid(pages.grid, printable, rectMm, pixelsPerMm);
    if (snap.shift.Snapped()) return snap;
  }
  snap.shift = SnapToPrintableArea(printable, rectMm, pixelsPerMm);
  return snap;
}

bool JumpSelected(LayoutPages& pages, const PaperGeometry& paper, NudgeKey direction,
                  double pixelsPerMm) {
  // The scale is a divisor further down; the negated test also turns away NaN.
  if (!(pixelsPerMm > 0) || direction == NudgeKey::kOther) return false;
  const bool horizontal = direction == NudgeKey::kUp || direction == NudgeKey::kDown;
  const std::vector<double> lines = JumpLines(pages, paper, horizontal);
  std::vector<std::size_t> selected;
  for (std::size_t i = 0; i < pages.items.size(); ++i) {
    const PlacedImageState& item = pages.items[i];
    if (item.page == pages.currentPage && item.base.selected != 0) selected.push_back(i);
  }
  bool any = false;
  // A selected slot and its selected picture move once, with the first of them.
  std::vector<bool> moved(pages.items.size(), false);
  for (const std::size_t i : selected) {
    if (moved[i]) continue;
    moved[i] = true;
    // The partner is marked before the shift is known, so a selected partner gets no jump of its
    // own even when the first of the pair stays put.
    if (const auto partner = PartnerOf(pages.items, i)) moved[*partner] = true;
    const auto shift = JumpShift(pages.items[i].positionMm, lines, direction, pixelsPerMm);
    if (!shift || *shift == 0) continue;
    const double mm = static_cast<double>(*shift) / pixelsPerMm;
    const std::size_t one[] = {i};
    MoveItemsWithPartners(pages.items, one, horizontal ? 0 : mm, horizontal ? mm : 0);
    any = true;
  }
  return any;
}

RectD SymmetricResizeRect(const RectD& start, const RectD& dragged, HandleCode code,
                          bool aspectLock, const RectD& bounds) {
  const int c = static_cast<int>(code);
  // With the lock, an edge handle changes both axes. Handles 2 and 6 then count as moving the
  // right edge and 4 and 8 the bottom one, matching the anchors in ResizeDragRect.
  const bool movesX = aspectLock || (c != 2 && c != 6);
  const bool movesY = aspectLock || (c != 4 && c != 8);
  // Handles 1, 7 and 8 move the left edge, 1, 2 and 3 the top one.
  const bool leftMoves = c == 1 || c == 7 || c == 8;
  const bool topMoves = c == 1 || c == 2 || c == 3;
  const PointD centre = CentreOf(start);
  double left = dragged.x, right = dragged.x + dragged.width;
  double top = dragged.y, bottom = dragged.y + dragged.height;
  if (movesX) {
    if (leftMoves) {
      right = 2 * centre.x - left;
    } else {
      // A start from 100 to 140 has its centre at 120; with the right edge dragged to 160, the
      // left one becomes 240 - 160 = 80.
      left = 2 * centre.x - right;
    }
  }
  if (movesY) {
    if (topMoves) {
      bottom = 2 * centre.y - top;
    } else {
      top = 2 * centre.y - bottom;
    }
  }
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const double ratio = start.width > 0 ? start.height / start.width : 0;
  const auto heightFromWidth = [&] {
    if (!aspectLock || !(ratio > 0)) return;
    const double half = (right - left) * ratio / 2;
    top = centre.y - half;
    bottom = centre.y + half;
  };
  const auto widthFromHeight = [&] {
    if (!aspectLock || !(ratio > 0)) return;
    const double half = (bottom - top) / ratio / 2;
    left = centre.x - half;
    right = centre.x + half;
  };
  // The order matters with the lock: a push in x resets the height, and that new height is what
  // the y test then sees. A push in y in turn narrows the width about the same centre.
  if (PushInside(left, right, bounds.x, bounds.x + bounds.width)) heightFromWidth();
  if (PushInside(top, bottom, bounds.y, bounds.y + bounds.height)) widthFromHeight();
  return RectD{left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)};
}

// Edges are clamped one by one, so the rectangle is cut rather than moved: 90 to 130 within 0 to
// 100 becomes 90 to 100. One wholly outside shrinks to zero extent at the border. The bounds must
// not have a negative size, as std::clamp needs its limits in order.
RectD ClampRectInside(const RectD& rect, const RectD& bounds) {
  const double left = std::clamp(rect.x, bounds.x, bounds.x + bounds.width);
  const double top = std::clamp(rect.y, bounds.y, bounds.y + bounds.height);
  const double right = std::clamp(rect.x + rect.width, bounds.x, bounds.x + bounds.width);
  const double bottom = std::clamp(rect.y + rect.height, bounds.y, bounds.y + bounds.height);
  return RectD{left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)};
}

}  // namespace vq

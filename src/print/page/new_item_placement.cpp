/*
 * Plans places for a batch of new pictures, page by page. The planner tries each shape against the
 * rectangles already taken and adds the place it gives out to that list, so later shapes keep
 * clear of earlier ones. When a shape finds no room, the overflow answer decides between a fresh
 * page, an overlapping place and stopping.
 */
#include "print/page/new_item_placement.h"

#include "print/page/page_geometry.h"

namespace vq {
namespace {

// The shape turned by a quarter about the item's top-left corner.
NewItemShape Turned(const NewItemShape& s) {
  // Offsets from the item's corner change axes: an item 30 by 20 with a caption at 0,22 to 30,28
  // becomes 20 by 30 with the caption at 22,0 to 28,30.
  const auto swap = [&](const IntRect& r) {
    return IntRect{s.item.left + (r.top - s.item.top), s.item.top + (r.left - s.item.left),
                   s.item.left + (r.bottom - s.item.top), s.item.top + (r.right - s.item.left)};
  };
  const bool noCaption = s.caption.right <= s.caption.left || s.caption.bottom <= s.caption.top;
  return {swap(s.item), noCaption ? s.caption : swap(s.caption)};
}

std::optional<IntRect> Scan(const PlacementArea& area, std::span<const IntRect> occupied,
                            const NewItemShape& shape) {
  return ScanForFreePlace(area.printable, occupied, shape.item, shape.caption, area.spacingX,
                          area.spacingY);
}

}  // namespace

std::optional<FreePlace> FindFreePlace(const PlacementArea& area, std::span<const IntRect> occupied,
                                       const NewItemShape& shape, bool tryTurned) {
  if (const auto rect = Scan(area, occupied, shape)) return FreePlace{*rect, false};
  if (!tryTurned) return std::nullopt;
  if (const auto rect = Scan(area, occupied, Turned(shape))) return FreePlace{*rect, true};
  return std::nullopt;
}

IntRect OverlapPlace(const IntRect& item, const IntRect& printable) {
  const std::int32_t w = item.right - item.left;
  const std::int32_t h = item.bottom - item.top;
  return {printable.right - w, printable.bottom - h, printable.right, printable.bottom};
}

// The question belongs to the caller, so with ask already cleared its stored answer is used
// without asking.
PlacementPlan PlanNewItems(const PlacementArea& area, std::vector<IntRect> occupied,
                           std::span<const NewItemShape> shapes, bool tryTurned,
                           OverflowQuestion& question, const PlacementHost& host) {
  PlacementPlan plan;
  std::int32_t pageStep = 0;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    auto place = FindFreePlace(area, occupied, shapes[i], tryTurned);
    if (!place) {
      if (question.ask) {
        question.answer = host.askOverflow ? host.askOverflow() : OverflowAnswer::kCancel;
        question.asked = true;
        question.ask = false;
      }
      if (question.answer == OverflowAnswer::kNewPage) {
        if (host.insertPage) host.insertPage();
        ++pageStep;
        // The new page starts empty; old rectangles left in the list would block places on it.
        occupied.clear();
        place = FindFreePlace(area, occupied, shapes[i], tryTurned);
      } else if (question.answer == OverflowAnswer::kOverlap) {
        // The item keeps its own orientation here, even when turning was allowed.
        place = FreePlace{OverlapPlace(shapes[i].item, area.printable), false};
      }
      if (!place) {
        plan.cancelled = true;
        return plan;
      }
    }
    // The caption's offset must come from the orientation that was placed, or the wrong area would
    // be reserved.
    const NewItemShape shape = place->turned ? Turned(shapes[i]) : shapes[i];
    occupied.push_back(place->rect);
    if (shape.caption.right > shape.caption.left && shape.caption.bottom > shape.caption.top) {
      const std::int32_t dx = place->rect.left - shape.item.left;
      const std::int32_t dy = place->rect.top - shape.item.top;
      occupied.push_back({shape.caption.left + dx, shape.caption.top + dy, shape.caption.right + dx,
                          shape.caption.bottom + dy});
    }
    plan.items.push_back({i, pageStep, *place});
  }
  return plan;
}

}  // namespace vq

/*
 * Finds the index of the item an arrow key leads to, from nothing but the rectangles and flags
 * passed in. NeighbourOfSelection takes its source from ExtremeItem and asks NearestInDirection
 * for the closest item that DistanceBeyond accepts against the source's rectangle. When there is
 * none, SearchBands shifts that rectangle across the key's direction, once to each side, and
 * CentreDistance decides between the two finds. No state is kept between calls, and the indices
 * returned count into the caller's span.
 */
#include "lighttable/thumbnail_navigation.h"

#include <cstdint>
#include <limits>

namespace vq {

namespace {

bool Horizontal(ArrowKey key) { return key == ArrowKey::Left || key == ArrowKey::Right; }

// How far the item lies beyond the band in the key's direction; none when it is not beyond
// it or does not overlap the band across the direction.
std::optional<std::int64_t> DistanceBeyond(const IntRect& band, const IntRect& r, ArrowKey key) {
  // Both ends count, so with a band from 100 to 200 an item whose top is exactly 200 still
  // overlaps it.
  const auto within = [](std::int32_t v, std::int32_t low, std::int32_t high) {
    return v >= low && v <= high;
  };
  if (Horizontal(key)) {
    if (!within(r.top, band.top, band.bottom) && !within(r.bottom, band.top, band.bottom))
      return std::nullopt;
    // Items that touch are at distance 0; a band ending at 100 and an item starting at 110 give
    // 10. A source of positive width never finds itself, as its left edge lies before its right.
    if (key == ArrowKey::Right && r.left >= band.right) return r.left - band.right;
    if (key == ArrowKey::Left && r.right <= band.left) return band.left - r.right;
    return std::nullopt;
  }
  if (!within(r.left, band.left, band.right) && !within(r.right, band.left, band.right))
    return std::nullopt;
  if (key == ArrowKey::Down && r.top >= band.bottom) return r.top - band.bottom;
  if (key == ArrowKey::Up && r.bottom <= band.top) return band.top - r.bottom;
  return std::nullopt;
}

std::optional<std::size_t> NearestInDirection(std::span<const NavigationItem> items,
                                              const IntRect& band, ArrowKey key) {
  std::optional<std::size_t> best;
  std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].visible) continue;
    const std::optional<std::int64_t> d = DistanceBeyond(band, items[i].rect, key);
    // The strict comparison leaves the earlier item in place when two are equally far.
    if (d && *d < bestDistance) {
      best = i;
      bestDistance = *d;
    }
  }
  return best;
}

// The sums of the edges are not halved, so this is four times the squared distance of the centres.
// Spans 0..10 and 20..30 give 40 x 40 = 1600 where the centres lie 20 apart. Use it only to
// compare.
std::int64_t CentreDistance(const IntRect& a, const IntRect& b) {
  const std::int64_t dx = (a.left + a.right) - (b.left + b.right);
  const std::int64_t dy = (a.top + a.bottom) - (b.top + b.bottom);
  return dx * dx + dy * dy;
}

// The band moved step by step by its own height (or width) away from the source, in one
// sense, until an item beyond it is found or the bounding box is left.
std::optional<std::size_t> SearchBands(std::span<const NavigationItem> items, IntRect band,
                                       const IntRect& box, ArrowKey key, int sense) {
  const std::int32_t step = Horizontal(key) ? band.bottom - band.top : band.right - band.left;
  // A band without extent would never move, and the loop below would not end.
  if (step <= 0) return std::nullopt;
  for (;;) {
    // Moves before it looks, since the caller has already searched the source's own band. With a
    // band of 100..200, a box of 0..400 and sense 1, it searches 200..300, 300..400 and 400..500,
    // then stops at 500..600.
    if (Horizontal(key)) {
      band.top += sense * step;
      band.bottom += sense * step;
      if (band.bottom < box.top || band.top > box.bottom) return std::nullopt;
    } else {
      band.left += sense * step;
      band.right += sense * step;
      if (band.right < box.left || band.left > box.right) return std::nullopt;
    }
    if (std::optional<std::size_t> found = NearestInDirection(items, band, key)) return found;
  }
}

}  // namespace

std::optional<std::size_t> ExtremeItem(std::span<const NavigationItem> items, bool selectedOnly,
                                       ArrowKey key) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const NavigationItem& item = items[i];
    if (!item.visible || (selectedOnly && !item.selected)) continue;
    if (!best) {
      best = i;
      continue;
    }
    const IntRect& r = item.rect;
    const IntRect& b = items[*best].rect;
    const bool further = (key == ArrowKey::Left && r.left < b.left) ||
                         (key == ArrowKey::Up && r.top < b.top) ||
                         (key == ArrowKey::Right && r.right > b.right) ||
                         (key == ArrowKey::Down && r.bottom > b.bottom);
    if (further) best = i;
  }
  return best;
}

std::optional<std::size_t> NeighbourOfSelection(std::span<const NavigationItem> items,
                                                ArrowKey key) {
  const std::optional<std::size_t> from = ExtremeItem(items, true, key);
  if (!from) return std::nullopt;
  const IntRect source = items[*from].rect;
  if (std::optional<std::size_t> near = NearestInDirection(items, source, key)) return near;
  // Grown from the source, so the bands start inside it. Invisible items are left out because
  // NearestInDirection passes over them anyway and they would only lengthen the search.
  IntRect box = source;
  for (const NavigationItem& item : items) {
    if (!item.visible) continue;
    box.left = std::min(box.left, item.rect.left);
    box.top = std::min(box.top, item.rect.top);
    box.right = std::max(box.right, item.rect.right);
    box.bottom = std::max(box.bottom, item.rect.bottom);
  }
  const std::optional<std::size_t> before = SearchBands(items, source, box, key, -1);
  const std::optional<std::size_t> after = SearchBands(items, source, box, key, 1);
  // With one side empty the other wins; with both empty this returns `after`, which is then
  // nullopt.
  if (!before || !after) return before ? before : after;
  // On equal distances the item above, or to the left, is taken.
  return CentreDistance(items[*after].rect, source) < CentreDistance(items[*before].rect, source)
             ? after
             : before;
}

}  // namespace vq

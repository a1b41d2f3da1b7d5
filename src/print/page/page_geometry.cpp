/*
 * Converts between paper millimetres and view pixels, sizes new pictures, carries picture
 * rectangles along with their items and searches a page for room. Conversions go through
 * millimetres, with one averaged scale for both axes, and a scale of 0 means that there is none
 * yet. Initial sizes are worked out in centimetres first and only then turned into whole pixels.
 * The search tests only the rows and columns where an obstacle stops being in the way, so its cost
 * depends on the number of rectangles and not on the size of the area.
 */
#include "print/page/page_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vq {

RectD PrintableRectMm(const PrintableArea& area) {
  return RectD{static_cast<double>(area.left), static_cast<double>(area.top),
               static_cast<double>(area.right - area.left),
               static_cast<double>(area.bottom - area.top)};
}

PaperGeometry FallbackPaper() { return {210.0, 297.0, {5, 5, 205, 292}}; }

double ViewScale::MmPerPixel() const {
  if (contentWidth <= 0 || contentHeight <= 0) return 0;
  return (viewWidthMm / contentWidth + viewHeightMm / contentHeight) / 2;
}

namespace {

// Yields nothing for pixels without a scale, so that ConvertLength never divides by zero.
std::optional<double> MmPerUnit(LengthUnit unit, const ViewScale& scale) {
  switch (unit) {
    case LengthUnit::kMillimetre:
      return 1.0;
    case LengthUnit::kCentimetre:
      return 10.0;
    case LengthUnit::kInch:
      return kMmPerInch;
    case LengthUnit::kViewPixel: {
      const double mpp = scale.MmPerPixel();
      if (mpp > 0) return mpp;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::int32_t Width(const IntRect& r) { return r.right - r.left; }
std::int32_t Height(const IntRect& r) { return r.bottom - r.top; }

IntRect Offset(const IntRect& r, std::int32_t dx, std::int32_t dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

IntRect Grow(const IntRect& r, std::int32_t dx, std::int32_t dy) {
  return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

// The comparisons are strict, so rectangles that only touch do not overlap, and an item may lie at
// exactly the spacing from its neighbour. An empty rectangle strictly inside another does count as
// overlapping, so callers have to filter those out.
bool Overlap(const IntRect& a, const IntRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool IsEmpty(const IntRect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

std::optional<double> ConvertLength(double value, LengthUnit from, LengthUnit to,
                                    const ViewScale& scale) {
  // Equal units return early, which lets pixels convert to pixels even without a scale.
  if (from == to) return value;
  const auto fromMm = MmPerUnit(from, scale);
  const auto toMm = MmPerUnit(to, scale);
  if (!fromMm || !toMm) return std::nullopt;
  return value * *fromMm / *toMm;
}

// The cast truncates toward zero, so 2.5 gives 3 but -1.6 gives -1. Keeping 16 bits wraps large
// values: 40000 becomes -25536. The input must fit 32 bits before that.
std::int32_t RoundViewCoordinate(double pixels) {
  return static_cast<std::int16_t>(static_cast<std::int32_t>(pixels + 0.5));
}

IntRect MmToViewRect(const RectD& mm, const ViewScale& scale) {
  const double mpp = scale.MmPerPixel();
  if (mpp <= 0) return {0, 0, 0, 0};
  const std::int32_t left = RoundViewCoordinate(mm.x / mpp);
  const std::int32_t top = RoundViewCoordinate(mm.y / mpp);
  // The size is rounded apart from the position, so an item keeps its pixel size wherever it lies.
  // At 1 mm per pixel, x 10.4 and width 5.4 give 10 to 15, though the right edge at 15.8 would
  // round to 16.
  return {left, top, left + RoundViewCoordinate(mm.width / mpp),
          top + RoundViewCoordinate(mm.height / mpp)};
}

RectD ViewRectToMm(const IntRect& rect, const ViewScale& scale) {
  const double mpp = scale.MmPerPixel();
  const double x = rect.left * mpp;
  const double y = rect.top * mpp;
  return {x, y, rect.right * mpp - x, rect.bottom * mpp - y};
}

// Example: the item 0,0,100,100 with the picture -10,0,110,100 grows to 0,0,200,100, so sx is 2
// and sy is 1. Per axis the picture becomes -20,0,220,100. Proportionally the factor is 1.5 and
// the result 0,-25,200,125, its sides pushed out to the item's edges.
IntRect MapRectBetweenFrames(bool proportional, const IntRect& oldItem, const IntRect& oldPicture,
                             const IntRect& newItem) {
  if (Width(oldItem) == 0 || Height(oldItem) == 0) return newItem;
  const double sx = static_cast<double>(Width(newItem)) / Width(oldItem);
  const double sy = static_cast<double>(Height(newItem)) / Height(oldItem);
  const auto round = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  if (!proportional) {
    const std::int32_t left = newItem.left - round((oldItem.left - oldPicture.left) * sx);
    const std::int32_t top = newItem.top - round((oldItem.top - oldPicture.top) * sy);
    return {left, top, left + round(Width(oldPicture) * sx), top + round(Height(oldPicture) * sy)};
  }
  // An uncropped picture stays equal to its item; the averaged factor below would make it stick
  // out when the axes scale differently.
  if (oldPicture == oldItem) return newItem;
  const double s = (sx + sy) / 2;
  const double oldCx = (oldItem.left + oldItem.right) / 2.0;
  const double oldCy = (oldItem.top + oldItem.bottom) / 2.0;
  const double newCx = (newItem.left + newItem.right) / 2.0;
  const double newCy = (newItem.top + newItem.bottom) / 2.0;
  // The offset is measured from the centres, so the visible part stays centred. The min here and
  // the max on the far edges keep the item covered when the averaged factor is too small for one
  // axis.
  const std::int32_t left =
      std::min(round(newCx - round((oldCx - oldPicture.left) * s)), newItem.left);
  const std::int32_t top =
      std::min(round(newCy - round((oldCy - oldPicture.top) * s)), newItem.top);
  return {left, top, std::max(left + round(Width(oldPicture) * s), newItem.right),
          std::max(top + round(Height(oldPicture) * s), newItem.bottom)};
}

IntRect CenterRectOn(const IntRect& rect, const IntRect& reference) {
  // Halving truncates, so an odd difference leaves the rectangle half a pixel off the exact
  // centre.
  const std::int32_t left = reference.left + (Width(reference) - Width(rect)) / 2;
  const std::int32_t top = reference.top + (Height(reference) - Height(rect)) / 2;
  return Offset(rect, left - rect.left, top - rect.top);
}

IntRect FitRectToRatio(const IntRect& rect, double ratio, bool centre) {
  IntRect out = rect;
  if (ratio <= 0 || Height(rect) == 0) return out;
  const double own = static_cast<double>(Width(rect)) / Height(rect);
  // One side only ever grows. A 150 by 100 rectangle at ratio 1 becomes 150 by 150, and centring
  // moves its top to -25; at ratio 2 it becomes 200 by 100.
  if (ratio < own) {
    out.bottom = out.top + static_cast<std::int32_t>(Width(out) / ratio);
  } else {
    out.right = out.left + static_cast<std::int32_t>(Height(out) * ratio);
  }
  return centre ? CenterRectOn(out, rect) : out;
}

std::optional<RectD> InitialItemSizeCm(std::int32_t pixelWidth, std::int32_t pixelHeight,
                                       double ownResolution, const PlacementSettings& settings) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return std::nullopt;
  const double r = static_cast<double>(pixelWidth) / pixelHeight;
  // A square picture counts as landscape.
  const bool portrait = pixelWidth < pixelHeight;
  const double l = settings.longSideCm;
  const double s = settings.shortSideCm;
  const auto byResolution = [&](double dpi) -> std::optional<RectD> {
    // Written as a negation so that a NaN resolution is refused too.
    if (!(dpi > 0)) return std::nullopt;
    return RectD{0, 0, pixelWidth / dpi * 2.54, pixelHeight / dpi * 2.54};
  };
  switch (settings.mode) {
    case PlacementSize::kLongSide:
      // With a long side of 15, a picture of 3000 by 2000 pixels gets 15 by 10 cm and one of 2000
      // by 3000 gets 10 by 15.
      return portrait ? RectD{0, 0, l * r, l} : RectD{0, 0, l, l / r};
    case PlacementSize::kShortSide:
      return portrait ? RectD{0, 0, s, s / r} : RectD{0, 0, s * r, s};
    case PlacementSize::kExactSize: {
      // The exact size is whole centimetres: the sizes offered are all whole.
      const double smaller = std::trunc(std::min(l, s));
      const double larger = std::trunc(std::max(l, s));
      // The picture's orientation decides which side is the larger, whichever setting holds the
      // larger value.
      return portrait ? RectD{0, 0, smaller, larger} : RectD{0, 0, larger, smaller};
    }
    case PlacementSize::kOwnResolution:
      return byResolution(ownResolution);
    case PlacementSize::kFixedResolution:
      return byResolution(settings.fixedResolution);
  }
  return std::nullopt;
}

std::optional<InitialRects> InitialItemSize(std::int32_t pixelWidth, std::int32_t pixelHeight,
                                            double ownResolution, const PlacementSettings& settings,
                                            const ViewScale& scale) {
  const auto cm = InitialItemSizeCm(pixelWidth, pixelHeight, ownResolution, settings);
  if (!cm) return std::nullopt;
  const auto w = ConvertLength(cm->width, LengthUnit::kCentimetre, LengthUnit::kViewPixel, scale);
  const auto h = ConvertLength(cm->height, LengthUnit::kCentimetre, LengthUnit::kViewPixel, scale);
  if (!w || !h) return std::nullopt;
  const IntRect item{0, 0, RoundViewCoordinate(*w), RoundViewCoordinate(*h)};
  InitialRects rects{item, item};
  // Only this mode ignores the picture's proportion, so only here can the picture rectangle differ
  // from the item.
  if (settings.mode == PlacementSize::kExactSize) {
    rects.picture = FitRectToRatio(item, static_cast<double>(pixelWidth) / pixelHeight, true);
  }
  return rects;
}

namespace {

// One rectangle that moves with the item, grown by the spacing, at its offset from the
// item's top-left.
struct MovingBox {
  IntRect grown;  // at the item position (0, 0)
};

// The smallest x >= `from` at which none of `boxes` placed at (x, y) overlaps one of
// `rects`; only the right edges of the rectangles can end an overlap.
std::optional<std::int32_t> FirstFreeX(std::span<const MovingBox> boxes,
                                       std::span<const IntRect> rects, std::int32_t y,
                                       std::int32_t from, std::int32_t last) {
  std::vector<std::int32_t> xs{from};
  for (const MovingBox& box : boxes) {
    for (const IntRect& r : rects) {
      // Puts the box's left edge on the obstacle's right edge. With a spacing of 5 the grown box
      // starts at -5, so an obstacle ending at 40 gives x 45.
      const std::int32_t x = r.right - box.grown.left;
      if (x > from && x <= last) xs.push_back(x);
    }
  }
  std::sort(xs.begin(), xs.end());
  for (const std::int32_t x : xs) {
    // A column that frees one box can still leave the other blocked, so both are tested at each
    // candidate.
    const bool free = std::none_of(boxes.begin(), boxes.end(), [&](const MovingBox& box) {
      const IntRect placed = Offset(box.grown, x, y);
      return std::any_of(rects.begin(), rects.end(),
                         [&](const IntRect& r) { return Overlap(placed, r); });
    });
    if (free) return x;
  }
  return std::nullopt;
}

}  // namespace

// Example: in the area 0,0,200,100 with 0,0,120,50 taken, an 80 by 40 item with spacing 5 has no
// room in row 0, because x 125 is beyond the last column 120. Row 55 is free, giving 0,55,80,95.
std::optional<IntRect> ScanForFreePlace(const IntRect& area, std::span<const IntRect> occupied,
                                        const IntRect& item, const IntRect& caption,
                                        std::int32_t spacingX, std::int32_t spacingY) {
  const std::int32_t w = Width(item);
  const std::int32_t h = Height(item);
  const std::int32_t lastX = area.right - w;
  const std::int32_t lastY = area.bottom - h;
  // Only the item itself is held inside the area; the spacing and the caption may reach past its
  // edges.
  if (lastX < area.left || lastY < area.top) return std::nullopt;

  std::vector<MovingBox> boxes{{Grow({0, 0, w, h}, spacingX, spacingY)}};
  if (!IsEmpty(caption)) {
    boxes.push_back({Grow(Offset(caption, -item.left, -item.top), spacingX, spacingY)});
  }
  // Rows where a rectangle stops lying across one of the boxes are the only rows at which
  // a place can open up; the top row is the other candidate.
  std::vector<std::int32_t> ys{area.top};
  for (const MovingBox& box : boxes) {
    for (const IntRect& r : occupied) {
      const std::int32_t y = r.bottom - box.grown.top;
      if (y > area.top && y <= lastY) ys.push_back(y);
    }
  }
  std::sort(ys.begin(), ys.end());
  // Pictures that end at the same height give the same row, which needs only one scan.
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<IntRect> across;
  for (const std::int32_t y : ys) {
    across.clear();
    for (const IntRect& r : occupied) {
      const bool crosses = std::any_of(boxes.begin(), boxes.end(), [&](const MovingBox& box) {
        return box.grown.top + y < r.bottom && r.top < box.grown.bottom + y;
      });
      // Empty rectangles are dropped because Overlap would report one lying inside a box.
      if (crosses && !IsEmpty(r)) across.push_back(r);
    }
    if (const auto x = FirstFreeX(boxes, across, y, area.left, lastX)) {
      return Offset({0, 0, w, h}, *x, y);
    }
  }
  return std::nullopt;
}

}  // namespace vq

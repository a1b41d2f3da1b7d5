/*
 * Scales stored strokes from work units to image pixels, orients them and paints their dabs.
 * PlaceCloneStrokes settles the geometry, PlacedCloneStrokeMask fetches the brush's mask and
 * PaintPlacedCloneStroke blends the dabs; ReplayCloneStrokes runs these over a whole list with one
 * mask cache and one scratch buffer. A dab may read pixels that an earlier one painted, so the
 * order of strokes and points is part of the result. PlacedCloneStrokeBox tells a stroke's reach
 * without painting it.
 */
#include "retouch/clone_replay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "retouch/brush_mask.h"

namespace vq {
namespace {

// Half of the 32-bit range, which leaves the other half for the frame and brush sizes added to
// coordinates later.
constexpr double kLargestCoordinate = 1 << 30;

// Cuts toward zero: at factor 0.25, 1205 becomes 301 and -1205 becomes -301. The negated
// comparison also refuses a NaN, and `out` is left alone on failure.
bool Scaled(std::int32_t value, double factor, std::int32_t* out) {
  const double scaled = std::trunc(value * factor);
  if (!(std::abs(scaled) < kLargestCoordinate)) return false;
  *out = static_cast<std::int32_t>(scaled);
  return true;
}

// A dab's corner and size; the corner may be negative or past the frame, since clipping waits
// until painting.
struct Rect {
  std::int32_t x, y, w, h;
};

// Mirrors in the frame's axes (frameW x frameH), then the clockwise quarter turn.
Rect Oriented(Rect r, std::int32_t frameW, std::int32_t frameH, const CloneReplayTarget& t) {
  // A mirror measures the corner from the opposite edge: in a frame 100 wide, a dab 10 wide at x
  // 20 moves to 100 - 10 - 20 = 70.
  if (t.mirrorX) r.x = frameW - r.w - r.x;
  if (t.mirrorY) r.y = frameH - r.h - r.y;
  // The old bottom edge becomes the left one. In a frame 80 high, x 70, y 5, 10 wide, 20 high
  // becomes x 55, y 70, 20 wide, 10 high. The right side is built from the old values before `r`
  // changes, and the mirrors must already be done, as they use the frame's axes.
  if (t.exchangeAxes) r = {frameH - r.h - r.y, r.x, r.h, r.w};
  return r;
}

std::optional<PlacedCloneStroke> PlaceStroke(const PixelCloneStroke& stroke, double fx, double fy,
                                             const CloneReplayTarget& target) {
  // The target's size is that of the turned image, so the frame's own size is the swapped one: a
  // turned 80 by 100 image comes from a 100 by 80 frame.
  const std::int32_t frameW = target.exchangeAxes ? target.height : target.width;
  const std::int32_t frameH = target.exchangeAxes ? target.width : target.height;
  std::int32_t w = 0, h = 0;
  if (!Scaled(stroke.brush.width, fx, &w) || !Scaled(stroke.brush.height, fy, &h)) return {};
  // A small brush can shrink to nothing: 3 units at factor 0.25 give 0 pixels, and the whole
  // stroke is dropped.
  if (w <= 0 || h <= 0 || w > frameW || h > frameH) return {};
  PlacedCloneStroke placed;
  placed.brush = stroke.brush;
  // The brush turns with the image, so its sides change places; shape, hardness and opacity stay
  // as stored.
  placed.brush.width = static_cast<std::uint16_t>(target.exchangeAxes ? h : w);
  placed.brush.height = static_cast<std::uint16_t>(target.exchangeAxes ? w : h);
  placed.points.reserve(stroke.points.size());
  for (const ClonePoint& p : stroke.points) {
    Rect dest{0, 0, w, h}, source{0, 0, w, h};
    // A point that cannot be scaled is left out alone and the stroke goes on, so a placed stroke
    // may end up with no points.
    if (!Scaled(p.destX, fx, &dest.x) || !Scaled(p.destY, fy, &dest.y) ||
        !Scaled(p.sourceX, fx, &source.x) || !Scaled(p.sourceY, fy, &source.y))
      continue;
    dest = Oriented(dest, frameW, frameH, target);
    source = Oriented(source, frameW, frameH, target);
    // Copied from the stored point to carry its color offsets along; only the four coordinates are
    // replaced.
    ClonePoint q = p;
    q.destX = dest.x;
    q.destY = dest.y;
    q.sourceX = source.x;
    q.sourceY = source.y;
    placed.points.push_back(q);
  }
  return placed;
}

template <class Sample>
std::array<std::int32_t, 3> PlaneOffsets(const ClonePoint& p, const CloneReplayTarget& target) {
  // 16-bit samples take the 8-bit offsets scaled up.
  constexpr std::int32_t kScale = sizeof(Sample) == 2 ? 256 : 1;
  const std::int32_t rgb[3] = {p.redOffset, p.greenOffset, p.blueOffset};
  std::array<std::int32_t, 3> out{};
  // With planeOffsets {2, 1, 0}, plane 0 takes the blue offset; an offset of -5 becomes -1280 for
  // 16-bit samples.
  for (int plane = 0; plane < 3; ++plane) out[plane] = rgb[target.planeOffsets[plane] % 3] * kScale;
  return out;
}

}  // namespace

std::optional<std::vector<PlacedCloneStroke>> PlaceCloneStrokes(const CloneStrokeList& list,
                                                                const CloneReplayTarget& target) {
  // The points are measured from the frame's corner: the frame's extent, not the prescan's,
  // spans the image.
  double extentW = list.head.area[2], extentH = list.head.area[3];
  // Swapped to match the target's turned width and height for the division below; the factors are
  // swapped back afterwards.
  if (target.exchangeAxes) std::swap(extentW, extentH);
  const double units = list.head.unitsPerInch;
  // Written as a negation so that a NaN extent fails too. An infinite one would pass that test and
  // give a factor of zero, hence the separate checks.
  if (!(extentW > 0 && extentH > 0 && units > 0) || !std::isfinite(extentW) ||
      !std::isfinite(extentH) || target.width <= 0 || target.height <= 0)
    return std::nullopt;
  // Pixels per work unit: 3000 pixels across 10 inches at 1200 units an inch give 3000 / 12000 =
  // 0.25.
  double fx = target.width / (units * extentW), fy = target.height / (units * extentH);
  // The strokes are scaled in the frame's own axes.
  if (target.exchangeAxes) std::swap(fx, fy);
  std::vector<PlacedCloneStroke> placed;
  placed.reserve(list.strokes.size());
  for (const PixelCloneStroke& stroke : list.strokes) {
    // Dropped strokes leave no gap, so an index into the result need not match one into the list.
    if (auto one = PlaceStroke(stroke, fx, fy, target)) placed.push_back(std::move(*one));
  }
  return placed;
}

CloneBounds PlacedCloneStrokeBox(const PlacedCloneStroke& stroke, const CloneBounds& bounds) {
  // Starts inside out, so a stroke without points yields the empty box. The sums are made in 64
  // bits, where a corner plus a brush size cannot overflow.
  std::int64_t left = bounds.right, top = bounds.bottom, right = bounds.left, bottom = bounds.top;
  for (const ClonePoint& p : stroke.points) {
    left = std::min({left, std::int64_t{p.sourceX}, std::int64_t{p.destX}});
    top = std::min({top, std::int64_t{p.sourceY}, std::int64_t{p.destY}});
    // Source and destination share one box, which can hold untouched pixels between them: a brush
    // 10 wide with source x 100 and destination x 150 spans 100 to 160.
    right = std::max({right, std::int64_t{p.sourceX} + stroke.brush.width,
                      std::int64_t{p.destX} + stroke.brush.width});
    bottom = std::max({bottom, std::int64_t{p.sourceY} + stroke.brush.height,
                       std::int64_t{p.destY} + stroke.brush.height});
  }
  const auto cut = [](std::int64_t v, std::int32_t low, std::int32_t high) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, low, high));
  };
  // A stroke wholly outside collapses on the edge: with bounds 0 to 200, a reach of 300 to 360
  // becomes 200 to 200 and counts as empty.
  const CloneBounds box{cut(left, bounds.left, bounds.right), cut(top, bounds.top, bounds.bottom),
                        cut(right, bounds.left, bounds.right),
                        cut(bottom, bounds.top, bounds.bottom)};
  if (box.right <= box.left || box.bottom <= box.top) return {};
  return box;
}

CloneBrushMask PlacedCloneStrokeMask(const PlacedCloneStroke& stroke, BrushMaskCache& masks) {
  const CloneBrush& b = stroke.brush;
  // Hardness is passed on as a tenth of its stored value: 24 becomes 2.4.
  return masks.GetWeighted(b.height, b.width, b.shape, b.hardness / 10.0f, BrushPeak(b.opacity));
}

template <class Sample>
void PaintPlacedCloneStroke(const PlacedCloneStroke& stroke, const CloneReplayTarget& target,
                            const CloneBounds& bounds, const CloneImageView<Sample>& image,
                            BrushMaskCache& masks, std::vector<Sample>& scratch) {
  PaintPlacedCloneStroke(stroke, target, bounds, image, PlacedCloneStrokeMask(stroke, masks),
                         scratch);
}

template <class Sample>
void PaintPlacedCloneStroke(const PlacedCloneStroke& stroke, const CloneReplayTarget& target,
                            const CloneBounds& bounds, const CloneImageView<Sample>& image,
                            const CloneBrushMask& mask, std::vector<Sample>& scratch) {
  if (mask.cells.empty()) return;
  const CloneBrush& b = stroke.brush;
  for (const ClonePoint& p : stroke.points) {
    const CloneDabPlace place{p.sourceX, p.sourceY, p.destX, p.destY};
    // Tested before the source is copied, so a dab without a cell in the bounds costs no copy.
    if (ClippedCloneCells(bounds, place, b.height, b.width).Empty()) continue;
    // A dab reads its source from a copy only where it paints over it.
    const bool apart = p.sourceX + b.width <= p.destX || p.destX + b.width <= p.sourceX ||
                       p.sourceY + b.height <= p.destY || p.destY + b.height <= p.sourceY;
    // Rectangles that only meet at an edge count as apart: with a brush 10 wide and source x 0,
    // destination x 10 reads the image directly, while x 9 in the same rows needs the copy.
    // Without it, freshly blended pixels would be read back as source. The copy is taken anew for
    // each overlapping dab, so it includes what earlier dabs painted.
    const CloneImageView<const Sample> source =
        apart ? CloneImageView<const Sample>{image.samples,   image.originX,     image.originY,
                                             image.pixelStep, image.channelStep, image.rowStep,
                                             image.channels}
              : CopyCloneSource(image, bounds, p.sourceX, p.sourceY, b.width, b.height, scratch);
    (void)BlendCloneDab(source, image, bounds, place, mask, PlaneOffsets<Sample>(p, target));
  }
}

template <class Sample>
bool ReplayCloneStrokes(const CloneStrokeList& list, const CloneReplayTarget& target,
                        const CloneImageView<Sample>& image, const CloneReplayProgress& progress) {
  const auto placed = PlaceCloneStrokes(list, target);
  // Leaves before any pixel is touched. A list that places no stroke is still a success.
  if (!placed) return false;
  const CloneBounds bounds = target.bounds.value_or(CloneBounds{0, 0, target.width, target.height});
  BrushMaskCache masks;
  std::vector<Sample> scratch;
  std::size_t done = 0;
  for (const PlacedCloneStroke& stroke : *placed) {
    PaintPlacedCloneStroke(stroke, target, bounds, image, masks, scratch);
    // The total counts placed strokes only: if two of five were left out, the last call reports 3
    // of 3.
    if (progress) progress(++done, placed->size());
  }
  return true;
}

// The template bodies live in this file, so other files can link only to the sample types
// instantiated here, 8 and 16 bits.
template void PaintPlacedCloneStroke<std::uint8_t>(const PlacedCloneStroke&,
                                                   const CloneReplayTarget&, const CloneBounds&,
                                                   const CloneImageView<std::uint8_t>&,
                                                   BrushMaskCache&, std::vector<std::uint8_t>&);
template void PaintPlacedCloneStroke<std::uint16_t>(const PlacedCloneStroke&,
                                                    const CloneReplayTarget&, const CloneBounds&,
                                                    const CloneImageView<std::uint16_t>&,
                                                    BrushMaskCache&, std::vector<std::uint16_t>&);
template void PaintPlacedCloneStroke<std::uint8_t>(const PlacedCloneStroke&,
                                                   const CloneReplayTarget&, const CloneBounds&,
                                                   const CloneImageView<std::uint8_t>&,
                                                   const CloneBrushMask&,
                                                   std::vector<std::uint8_t>&);
template void PaintPlacedCloneStroke<std::uint16_t>(const PlacedCloneStroke&,
                                                    const CloneReplayTarget&, const CloneBounds&,
                                                    const CloneImageView<std::uint16_t>&,
                                                    const CloneBrushMask&,
                                                    std::vector<std::uint16_t>&);
template bool ReplayCloneStrokes<std::uint8_t>(const CloneStrokeList&, const CloneReplayTarget&,
                                               const CloneImageView<std::uint8_t>&,
                                               const CloneReplayProgress&);
template bool ReplayCloneStrokes<std::uint16_t>(const CloneStrokeList&, const CloneReplayTarget&,
                                                const CloneImageView<std::uint16_t>&,
                                                const CloneReplayProgress&);

}  // namespace vq

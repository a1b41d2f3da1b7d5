#include "retouch/clone_replay.h"

#include <cmath>
#include <vector>

#include "retouch/brush_mask.h"

namespace vq {
namespace {

constexpr double kLargestCoordinate = 1 << 30;

bool Scaled(std::int32_t value, double factor, std::int32_t* out) {
  const double scaled = std::trunc(value * factor);
  if (!(std::abs(scaled) < kLargestCoordinate)) return false;
  *out = static_cast<std::int32_t>(scaled);
  return true;
}

struct Rect {
  std::int32_t x, y, w, h;
};

// Mirrors in the frame's axes (frameW x frameH), then the clockwise quarter turn.
Rect Oriented(Rect r, std::int32_t frameW, std::int32_t frameH, const CloneReplayTarget& t) {
  if (t.mirrorX) r.x = frameW - r.w - r.x;
  if (t.mirrorY) r.y = frameH - r.h - r.y;
  if (t.exchangeAxes) r = {frameH - r.h - r.y, r.x, r.h, r.w};
  return r;
}

std::optional<PlacedCloneStroke> PlaceStroke(const PixelCloneStroke& stroke, double fx, double fy,
                                             const CloneReplayTarget& target) {
  const std::int32_t frameW = target.exchangeAxes ? target.height : target.width;
  const std::int32_t frameH = target.exchangeAxes ? target.width : target.height;
  std::int32_t w = 0, h = 0;
  if (!Scaled(stroke.brush.width, fx, &w) || !Scaled(stroke.brush.height, fy, &h)) return {};
  if (w <= 0 || h <= 0 || w > frameW || h > frameH) return {};
  PlacedCloneStroke placed;
  placed.brush = stroke.brush;
  placed.brush.width = static_cast<std::uint16_t>(target.exchangeAxes ? h : w);
  placed.brush.height = static_cast<std::uint16_t>(target.exchangeAxes ? w : h);
  placed.points.reserve(stroke.points.size());
  for (const ClonePoint& p : stroke.points) {
    Rect dest{0, 0, w, h}, source{0, 0, w, h};
    if (!Scaled(p.destX, fx, &dest.x) || !Scaled(p.destY, fy, &dest.y) ||
        !Scaled(p.sourceX, fx, &source.x) || !Scaled(p.sourceY, fy, &source.y))
      continue;
    dest = Oriented(dest, frameW, frameH, target);
    source = Oriented(source, frameW, frameH, target);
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
  for (int plane = 0; plane < 3; ++plane) out[plane] = rgb[target.planeOffsets[plane] % 3] * kScale;
  return out;
}

}  // namespace

std::optional<std::vector<PlacedCloneStroke>> PlaceCloneStrokes(const CloneStrokeList& list,
                                                                const CloneReplayTarget& target) {
  // The points are measured from the frame's corner: the frame's extent, not the prescan's,
  // spans the image.
  double extentW = list.head.area[2], extentH = list.head.area[3];
  if (target.exchangeAxes) std::swap(extentW, extentH);
  const double units = list.head.unitsPerInch;
  if (!(extentW > 0 && extentH > 0 && units > 0) || !std::isfinite(extentW) ||
      !std::isfinite(extentH) || target.width <= 0 || target.height <= 0)
    return std::nullopt;
  double fx = target.width / (units * extentW), fy = target.height / (units * extentH);
  // The strokes are scaled in the frame's own axes.
  if (target.exchangeAxes) std::swap(fx, fy);
  std::vector<PlacedCloneStroke> placed;
  placed.reserve(list.strokes.size());
  for (const PixelCloneStroke& stroke : list.strokes) {
    if (auto one = PlaceStroke(stroke, fx, fy, target)) placed.push_back(std::move(*one));
  }
  return placed;
}

CloneRowSpan PlacedCloneStrokeRows(const PlacedCloneStroke& stroke, const CloneBounds& bounds) {
  std::int64_t first = bounds.bottom, end = bounds.top;
  for (const ClonePoint& p : stroke.points) {
    for (const std::int64_t top : {std::int64_t{p.sourceY}, std::int64_t{p.destY}}) {
      first = std::min(first, top);
      end = std::max(end, top + stroke.brush.height);
    }
  }
  first = std::max<std::int64_t>(first, bounds.top);
  end = std::min<std::int64_t>(end, bounds.bottom);
  if (end <= first) return {};
  return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(end)};
}

template <class Sample>
void PaintPlacedCloneStroke(const PlacedCloneStroke& stroke, const CloneReplayTarget& target,
                            const CloneBounds& bounds, const CloneImageView<Sample>& image,
                            BrushMaskCache& masks, std::vector<Sample>& scratch) {
  const CloneBrush& b = stroke.brush;
  const CloneBrushMask mask =
      masks.GetWeighted(b.height, b.width, b.shape, b.hardness / 10.0f, BrushPeak(b.opacity));
  if (mask.cells.empty()) return;
  for (const ClonePoint& p : stroke.points) {
    const CloneDabPlace place{p.sourceX, p.sourceY, p.destX, p.destY};
    if (ClippedCloneCells(bounds, place, b.height, b.width).Empty()) continue;
    const CloneImageView<const Sample> source =
        CopyCloneSource(image, bounds, p.sourceX, p.sourceY, b.width, b.height, scratch);
    (void)BlendCloneDab(source, image, bounds, place, mask, PlaneOffsets<Sample>(p, target));
  }
}

template <class Sample>
bool ReplayCloneStrokes(const CloneStrokeList& list, const CloneReplayTarget& target,
                        const CloneImageView<Sample>& image, const CloneReplayProgress& progress) {
  const auto placed = PlaceCloneStrokes(list, target);
  if (!placed) return false;
  const CloneBounds bounds = target.bounds.value_or(CloneBounds{0, 0, target.width, target.height});
  BrushMaskCache masks;
  std::vector<Sample> scratch;
  std::size_t done = 0;
  for (const PlacedCloneStroke& stroke : *placed) {
    PaintPlacedCloneStroke(stroke, target, bounds, image, masks, scratch);
    if (progress) progress(++done, placed->size());
  }
  return true;
}

template void PaintPlacedCloneStroke<std::uint8_t>(const PlacedCloneStroke&,
                                                   const CloneReplayTarget&, const CloneBounds&,
                                                   const CloneImageView<std::uint8_t>&,
                                                   BrushMaskCache&, std::vector<std::uint8_t>&);
template void PaintPlacedCloneStroke<std::uint16_t>(const PlacedCloneStroke&,
                                                    const CloneReplayTarget&, const CloneBounds&,
                                                    const CloneImageView<std::uint16_t>&,
                                                    BrushMaskCache&, std::vector<std::uint16_t>&);
template bool ReplayCloneStrokes<std::uint8_t>(const CloneStrokeList&, const CloneReplayTarget&,
                                               const CloneImageView<std::uint8_t>&,
                                               const CloneReplayProgress&);
template bool ReplayCloneStrokes<std::uint16_t>(const CloneStrokeList&, const CloneReplayTarget&,
                                                const CloneImageView<std::uint16_t>&,
                                                const CloneReplayProgress&);

}  // namespace vq

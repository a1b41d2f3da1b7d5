/*
 * Shrinks the frame's bounding box and its own rectangle by the same inset, turns the latter into
 * a polygon and makes two passes over the bitmap: the first finds the extreme sum, the second
 * paints the pixels that have it. The search that leaves the view alone runs the same code on a
 * copy.
 */
#include "host/extreme_point_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "retouch/polygon.h"

namespace vq {
namespace {

constexpr int kInsetDivisor = 200;  // p percent of the extent, half on each side

void Inset(ShortRect* r, int percent) {
  if (percent <= 0) return;
  InsetShortRect(r, ShortRectWidth(*r) * percent / kInsetDivisor,
                 ShortRectHeight(*r) * percent / kInsetDivisor);
}

}  // namespace

long HeldKeyResolution(const FrameSettings& frame, bool brightest, double unitsPerInch,
                       double frameResolutionStep) {
  // Written as a negation so that NaN also falls back to 1. An output resolution of 300 at scale
  // 200 gives 600 per inch; with 2.54 the result is 236.
  if (!(unitsPerInch > 0.0)) unitsPerInch = 1.0;
  constexpr double kPercent = 100.0;
  const double perInch = brightest
                             ? frame.outputResolution * static_cast<double>(frame.scaleX) / kPercent
                             : frameResolutionStep;
  return std::lround(perInch / unitsPerInch);
}

int EffectiveFrameInset(int stored) { return std::clamp(stored, 0, kLargestFrameInsetPercent); }

std::optional<ExtremePoint> MarkExtremePoint(const DibView& view, const ExtremePointArea& where,
                                             bool brightest) {
  const int inset = EffectiveFrameInset(where.insetPercent);
  ShortRect area = where.area;
  Inset(&area, inset);
  ShortRect own = where.unrotated;
  Inset(&own, inset);
  const Polygon turned = RotatePolygon(PolygonFromRect({own.left, own.top, own.right, own.bottom}),
                                       -static_cast<float>(where.rotationAngle));
  const RowSpans spans = PolygonRowSpans(turned);
  const DibRect searched{area.left, area.top, area.right, area.bottom};
  const std::optional<int> sum = FindExtremePixelSum(view, searched, &spans, brightest);
  if (!sum) return std::nullopt;
  const std::optional<DibPoint> point = MarkPixelsWithSum(view, searched, &spans, *sum);
  if (!point) return std::nullopt;
  return ExtremePoint{*sum, *point};
}

std::optional<ExtremePoint> FindExtremePoint(const DibView& view, const ExtremePointArea& where,
                                             bool brightest) {
  if (view.pixels == nullptr) return std::nullopt;
  // Stride times height copies whole rows with their padding, so the view's layout also fits the
  // copy.
  std::vector<std::uint8_t> copy(view.pixels, view.pixels + std::size_t{view.stride} * view.height);
  DibView scratch = view;
  scratch.pixels = copy.data();
  return MarkExtremePoint(scratch, where, brightest);
}

}  // namespace vq

/*
 * Converts rectangles and markers between scan units and preview pixels, in both directions. The
 * shown area, either the zoom box or the whole scan extent, is stretched over a pixel frame, and
 * the conversions scale by the ratio of the two. Scaling takes place in the image's own unoriented
 * axes: results are oriented after scaling, and oriented input is unoriented before it. Empty or
 * invalid sizes are caught before the divisions.
 */
#include "pipeline/preview_coordinates.h"

#include <algorithm>
#include <cmath>

#include "pipeline/oriented_short_rects.h"

namespace vq {
namespace {

// The largest magnitude kept before the conversion to a 16-bit edge; anything beyond it is
// far outside every preview.
constexpr double kEdgeLimit = 32767.0;

// NaN needs its own test because std::clamp passes it through, and converting it or an
// out-of-range double to an integer is undefined. The fraction is cut off, so callers round
// beforehand where it matters.
std::int16_t ClampEdge(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<std::int16_t>(std::clamp(value, -kEdgeLimit - 1.0, kEdgeLimit));
}

// The two roundings differ only below zero: -2.7 becomes -3 with HalfUp and -2 with HalfTrunc,
// while 2.5 becomes 3 with both.
double HalfUp(double v) { return std::floor(v + 0.5); }
double HalfTrunc(double v) { return std::trunc(v + 0.5); }

bool Positive(double v) { return v > 0.0; }  // false for NaN

std::int32_t PixelCoordinate(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(HalfTrunc(v), double(INT32_MIN), double(INT32_MAX)));
}

// The four edges from scan units, with the near edges rounded first and the extents
// rounded on their own.
ShortRect EdgesFromScan(const ShortRect& frame, const RectD& scan, const RectD& shown,
                        bool halfUp) {
  const double hp = frame.bottom - frame.top;
  const double wp = frame.right - frame.left;
  const auto round = halfUp ? HalfUp : HalfTrunc;
  const double top = round(frame.top + (scan.y - shown.y) * hp / shown.height);
  const double left = round(frame.left + (scan.x - shown.x) * wp / shown.width);
  // The far edge builds on the rounded near edge, so the pixel size does not depend on the
  // position. With 300 rows showing 10 units, y 1.015 and height 2.015 give top 30 and bottom 90;
  // rounding the far edge from its own position would give 91.
  const double bottom = round(top + scan.height * hp / shown.height);
  const double right = round(left + scan.width * wp / shown.width);
  return {ClampEdge(top), ClampEdge(left), ClampEdge(bottom), ClampEdge(right)};
}

// The part of the scan area that the preview shows under the given zoom state.
RectD ShownArea(const PreviewView& view, bool zoomed) {
  if (zoomed) return view.zoomBox;
  return {0.0, 0.0, view.scanExtent.x, view.scanExtent.y};
}

// Guards the divisions by the frame's and the shown area's extents; a NaN extent fails as well.
bool Usable(const ShortRect& frame, const RectD& shown) {
  return frame.bottom > frame.top && frame.right > frame.left && Positive(shown.width) &&
         Positive(shown.height);
}

// Client width and height of unoriented space.
void UnorientedClientSize(const PreviewSpace& space, double* width, double* height) {
  *width = space.switches.exchange ? space.clientHeight : space.clientWidth;
  *height = space.switches.exchange ? space.clientWidth : space.clientHeight;
}

}  // namespace

// With exchanged axes a client 800 wide and 600 high gives a frame 600 wide and 800 high.
ShortRect UnorientedPreviewFrame(const PreviewSpace& space) {
  ShortRect frame{0, 0, ClampEdge(space.clientHeight), ClampEdge(space.clientWidth)};
  if (space.switches.exchange) SwapShortRectExtent(&frame);
  return frame;
}

ShortRect MapScanRectToPreview(const PreviewSpace& space, const RectD& scan, bool orient,
                               const ShortRect* target) {
  const ShortRect frame = target ? *target : UnorientedPreviewFrame(space);
  // The zoom state selects both the shown area and the rounding: HalfUp when zoomed, HalfTrunc
  // otherwise.
  const bool zoomed = space.view->previewZoomed;
  const RectD shown = ShownArea(*space.view, zoomed);
  if (!Usable(frame, shown)) return {};
  ShortRect result = EdgesFromScan(frame, scan, shown, zoomed);
  if (orient) OrientShortRects(&result, frame, space.switches);
  return result;
}

RectD MapPreviewRectToScan(const PreviewSpace& space, const ShortRect& pixels, bool unorient,
                           const ShortRect* target, const bool* zoomOverride) {
  const ShortRect frame = target ? *target : UnorientedPreviewFrame(space);
  ShortRect r = pixels;
  // Orientation is undone first, on a copy, because the scale factors below belong to the
  // unoriented frame.
  if (unorient) UnorientShortRects(&r, frame, space.switches);
  const bool zoomed = zoomOverride ? *zoomOverride : space.view->previewZoomed;
  const RectD shown = ShownArea(*space.view, zoomed);
  if (!Usable(frame, shown)) return {};
  const double hp = frame.bottom - frame.top;
  const double wp = frame.right - frame.left;
  // Nothing is rounded here, so a rectangle that came from MapScanRectToPreview returns only to
  // within its pixel rounding.
  return {(r.left - frame.left) * shown.width / wp + shown.x,
          (r.top - frame.top) * shown.height / hp + shown.y, (r.right - r.left) * shown.width / wp,
          (r.bottom - r.top) * shown.height / hp};
}

ShortRect MapScanRectToPreviewArea(const PreviewView& view, const RectD& scan) {
  const IntRect& stored = view.storedPreviewArea;
  // Only the size of the stored area counts; the result is relative to its top left corner.
  const ShortRect frame{0, 0, ClampEdge(stored.bottom - stored.top),
                        ClampEdge(stored.right - stored.left)};
  const RectD shown = ShownArea(view, view.previewZoomed);
  if (!Usable(frame, shown)) return {};
  return EdgesFromScan(frame, scan, shown, false);
}

void MapMarkersToScan(const PreviewSpace& space, PreviewMarkers* markers, std::int16_t index) {
  double w = 0.0, h = 0.0;
  UnorientedClientSize(space, &w, &h);
  const RectD shown = ShownArea(*space.view, space.view->previewZoomed);
  // Only the client size is a divisor here; without one the markers keep their scan positions.
  if (!Positive(w) || !Positive(h)) return;
  for (int i = 0; i < kFixedMarkerCount; ++i) {
    if (index != kAllMarkers && index != i) continue;
    const PixelPoint p = markers->pixel[static_cast<std::size_t>(i)];
    // With a client 500 wide showing 10 units from x = 2, pixel 250 maps to 250 * 10 / 500 + 2 =
    // 7.
    markers->scan[static_cast<std::size_t>(i)] = {p.x * shown.width / w + shown.x,
                                                  p.y * shown.height / h + shown.y};
  }
}

void MapMarkersToPreview(const PreviewSpace& space, PreviewMarkers* markers, std::int16_t index) {
  double w = 0.0, h = 0.0;
  UnorientedClientSize(space, &w, &h);
  const RectD shown = ShownArea(*space.view, space.view->previewZoomed);
  // The divisor is now the shown area, so that is what gets tested; on failure the pixel positions
  // stay unchanged.
  if (!Positive(shown.width) || !Positive(shown.height)) return;
  for (int i = 0; i < kFixedMarkerCount; ++i) {
    if (index != kAllMarkers && index != i) continue;
    const PointD s = markers->scan[static_cast<std::size_t>(i)];
    markers->pixel[static_cast<std::size_t>(i)] = {
        PixelCoordinate((s.x - shown.x) * w / shown.width),
        PixelCoordinate((s.y - shown.y) * h / shown.height)};
  }
}

}  // namespace vq

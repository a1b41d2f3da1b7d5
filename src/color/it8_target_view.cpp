/*
 * Carries the unit square of a target's layout onto a picture through its four corners and back
 * into an upright copy. The outlines and the straightened picture rest on the same bilinear
 * mapping, while the pixel sums take a quadrilateral that is already in picture pixels. Reading a
 * barcode runs in a fixed order: straighten with some height added below, locate the strip
 * relative to the upright target, then decode it.
 */
#include "color/it8_target_view.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

// Rows and columns count from 0 here, so the light end is in the tenth row, third column.
constexpr int kCameraMarkerRow = 9;
constexpr int kCameraLightColumn = 2;
constexpr int kCameraDarkColumn = 12;
constexpr int kGreyCells = 24;
constexpr int kDarkEnd = 23;
constexpr std::uint8_t kWhite = 255;

double Distance(PointD a, PointD b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The camera grid's cell (0-based row and column) without margin.
UnitRect CameraCell(int row, int column, int rows, int columns) {
  return {double(column) / columns, double(row) / rows, 1.0 / columns, 1.0 / rows};
}

}  // namespace

// The four weights add up to 1: (0.5, 0) takes half of c[0] and half of c[1], the middle of the
// top edge. Values outside 0 to 1 are not clamped but extend the mapping past the corners, which
// StraightenTarget needs for the rows below the target.
PointD MapUnitPoint(const CornerQuad& q, double u, double v) {
  const PointD* c = q.corners;
  const double w0 = (1 - u) * (1 - v), w1 = u * (1 - v), w2 = u * v, w3 = (1 - u) * v;
  return {w0 * c[0].x + w1 * c[1].x + w2 * c[2].x + w3 * c[3].x,
          w0 * c[0].y + w1 * c[1].y + w2 * c[2].y + w3 * c[3].y};
}

CornerQuad MapUnitRect(const CornerQuad& corners, const UnitRect& r) {
  return {{MapUnitPoint(corners, r.x, r.y), MapUnitPoint(corners, r.x + r.width, r.y),
           MapUnitPoint(corners, r.x + r.width, r.y + r.height),
           MapUnitPoint(corners, r.x, r.y + r.height)}};
}

std::vector<UnitRect> TargetPatchRects(int rows, int columns, bool cameraLayout) {
  std::vector<UnitRect> rects;
  // Rows and columns count from 1 here, but the grey cells below count from 0.
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      rects.push_back(PatchRectIt8(row, column, cameraLayout, rows, columns));
    }
  }
  if (!cameraLayout) {
    for (int n = 0; n < kGreyCells; ++n) rects.push_back(PatchRectGreyRow(n));
  }
  return rects;
}

TargetMarkers TargetMarkerRects(int rows, int columns, bool cameraLayout) {
  TargetMarkers markers;
  if (!cameraLayout) {
    markers = {true, true, PatchRectGreyRow(0), PatchRectGreyRow(kDarkEnd)};
    return markers;
  }
  // The early return also keeps CameraCell from dividing by zero. Beyond it both rectangles are
  // filled whatever the flags say, so a flag must be read before its rectangle: 10 rows by 12
  // columns have a light marker but no dark one.
  if (rows <= kCameraMarkerRow || columns <= 0) return markers;
  markers.hasLight = columns > kCameraLightColumn;
  markers.hasDark = columns > kCameraDarkColumn;
  markers.light = CameraCell(kCameraMarkerRow, kCameraLightColumn, rows, columns);
  markers.dark = CameraCell(kCameraMarkerRow, kCameraDarkColumn, rows, columns);
  return markers;
}

bool SumQuadPixels(const DibView& picture, const CornerQuad& quad, PatchSums* sums) {
  *sums = {};
  if (!picture.HasColourPixels() || picture.width <= 0 || picture.height <= 0) return false;
  // The centroid tells the winding once: when it fails the test for the usual order, each pixel is
  // tested with the reversed one.
  const bool reversed = !PointInQuadD(CornersCentroid(quad), quad, false);
  const RectD bounds = CornersBounds(quad);
  // Rounding outwards keeps the pixels on the rim as candidates, and the clamp keeps Row and the
  // column offset inside the picture. A quadrilateral wholly outside leaves the loops empty, and
  // the count of 0 gives false.
  const int left = std::max(0, static_cast<int>(std::floor(bounds.x)));
  const int top = std::max(0, static_cast<int>(std::floor(bounds.y)));
  const int right = std::min(picture.width, static_cast<int>(std::ceil(bounds.x + bounds.width)));
  const int bottom =
      std::min(picture.height, static_cast<int>(std::ceil(bounds.y + bounds.height)));
  const int step = picture.PixelBytes();
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (int x = left; x < right; ++x) {
      if (!PointInQuadD({x + 0.5, y + 0.5}, quad, reversed)) continue;
      const std::uint8_t* p = row + std::size_t(x) * step;
      for (int c = 0; c < 3; ++c) {
        const double v = p[2 - c];  // blue, green, red in memory
        sums->sum[c] += v;
        sums->squares[c] += v * v;
      }
      ++sums->count;
    }
  }
  return sums->count > 0;
}

StraightenedPicture StraightenTarget(const DibView& picture, const CornerQuad& corners,
                                     double extraBelow) {
  StraightenedPicture out;
  const PointD* c = corners.corners;
  // The longer of two opposite edges sets the size, so the copy has at least as many pixels as
  // either edge: 300 and 310.2 give a width of 311.
  const int width =
      static_cast<int>(std::ceil(std::max(Distance(c[0], c[1]), Distance(c[3], c[2]))));
  const int height =
      static_cast<int>(std::ceil(std::max(Distance(c[0], c[3]), Distance(c[1], c[2]))));
  if (width < 1 || height < 1 || !picture.HasColourPixels()) return out;
  // A height of 410 with 0.08 more below gives 410 + 33 = 443 rows; a negative extra counts as
  // none.
  const int total = height + static_cast<int>(std::ceil(height * std::max(0.0, extraBelow)));
  const int step = picture.PixelBytes();
  out.pixels.assign(std::size_t(width) * total * 4, kWhite);
  for (int y = 0; y < total; ++y) {
    for (int x = 0; x < width; ++x) {
      // Dividing by the target's height, not by the total, lets v pass 1 in the added rows: with a
      // height of 400, row 400 reads at v = 1.00125.
      const PointD at = MapUnitPoint(corners, (x + 0.5) / width, (y + 0.5) / height);
      // Floor, unlike a plain cast, takes -0.5 to -1, so that a point just outside the picture
      // stays white.
      const int px = static_cast<int>(std::floor(at.x)), py = static_cast<int>(std::floor(at.y));
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      const std::uint8_t* from = picture.Row(py) + std::size_t(px) * step;
      std::copy(from, from + 3, out.pixels.begin() + (std::size_t(y) * width + x) * 4);
    }
  }
  out.image = {out.pixels, width, total, std::ptrdiff_t(width) * 4, 4};
  // The target covers only its own height, without the added rows, so the strip is located from
  // its true lower edge.
  out.target = {0, 0, width, height, !PointInQuadD(CornersCentroid(corners), corners, false)};
  return out;
}

BarcodeResult ReadBarcodeOnPicture(const DibView& picture, const CornerQuad& corners,
                                   bool lightBars, std::string* text) {
  text->clear();
  if (!picture.HasColourPixels()) return BarcodeResult::NoPreview;
  constexpr double kBelowTarget = 0.08;  // room for the strip, which ends at 0.062 of the height
  const StraightenedPicture straight = StraightenTarget(picture, corners, kBelowTarget);
  if (straight.pixels.empty()) return BarcodeResult::DrawFailed;
  bool reverse = false;
  const BarcodeStrip strip = TargetBarcodeStrip(straight.target, &reverse);
  return DecodeTargetBarcode(straight.image, strip, lightBars, reverse, text);
}

}  // namespace vq

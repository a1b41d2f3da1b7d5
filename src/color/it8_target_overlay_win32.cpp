/*
 * Draws the grid of an IT8 target over whatever the device context already shows. The layout comes
 * as rectangles of the unit square, which the four corners carry to quadrilaterals on the preview.
 * The outlines keep the caller's pen and raster operation; the end markers and the corner handles
 * follow, so that they lie on top of the outlines.
 */
#include "color/it8_target_overlay.h"

#include <cmath>

#include "color/it8_target_view.h"
#include "core/win32_handles.h"

namespace vq {
namespace {

constexpr int kMarkerHalf = 5;       // 10 x 10 pixels
constexpr int kOuterCornerHalf = 2;  // 5 x 5 pixels
constexpr int kInnerCornerHalf = 1;  // 3 x 3 pixels

POINT Pixel(PointD p) {
  return {static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
}

void Outline(HDC dc, const CornerQuad& quad) {
  POINT points[5];
  for (int i = 0; i < 4; ++i) points[i] = Pixel(quad.corners[i]);
  // Polyline does not close a figure, so the first corner is repeated as the fifth point.
  points[4] = points[0];
  Polyline(dc, points, 5);
}

// A square centred on the patch, filled and framed.
void Marker(HDC dc, const CornerQuad& corners, const UnitRect& patch, COLORREF fill,
            COLORREF frame) {
  const POINT centre =
      Pixel(MapUnitPoint(corners, patch.x + patch.width / 2, patch.y + patch.height / 2));
  RECT square{centre.x - kMarkerHalf, centre.y - kMarkerHalf, centre.x + kMarkerHalf,
              centre.y + kMarkerHalf};
  const GdiObject<HBRUSH> fillBrush(CreateSolidBrush(fill));
  const GdiObject<HBRUSH> frameBrush(CreateSolidBrush(frame));
  FillRect(dc, &square, fillBrush.Get());
  FrameRect(dc, &square, frameBrush.Get());
}

// FrameRect leaves out the right and bottom edge, so the extra pixel there centres the square on
// `at`: half 2 gives a side of 5. The frame follows the clipped rectangle, so a handle cut by the
// edge still shows a closed outline.
void CornerHandle(HDC dc, POINT at, int half, const RECT& clip, HBRUSH black) {
  RECT square{at.x - half, at.y - half, at.x + half + 1, at.y + half + 1};
  RECT clipped{};
  if (IntersectRect(&clipped, &square, &clip)) FrameRect(dc, &clipped, black);
}

}  // namespace

void DrawTargetGrid(HDC dc, const CornerQuad& corners, int rows, int columns, bool markers,
                    bool cameraLayout, const RECT& clip) {
  if (dc == nullptr || rows <= 0 || columns <= 0) return;
  for (const UnitRect& patch : TargetPatchRects(rows, columns, cameraLayout)) {
    Outline(dc, MapUnitRect(corners, patch));
  }
  if (!markers) return;
  const TargetMarkers ends = TargetMarkerRects(rows, columns, cameraLayout);
  const int rop = SetROP2(dc, R2_COPYPEN);
  if (ends.hasLight) Marker(dc, corners, ends.light, RGB(255, 255, 255), RGB(0, 0, 0));
  if (ends.hasDark) Marker(dc, corners, ends.dark, RGB(0, 0, 0), RGB(255, 255, 255));
  const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (const PointD& corner : corners.corners) {
    CornerHandle(dc, Pixel(corner), kOuterCornerHalf, clip, black);
    CornerHandle(dc, Pixel(corner), kInnerCornerHalf, clip, black);
  }
  SetROP2(dc, rop);
}

}  // namespace vq

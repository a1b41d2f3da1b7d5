#pragma once
// Frames and calibration targets that may be rotated or distorted are held as four corners
// in scan units. From an unrotated rectangle the corners run top-left, top-right,
// bottom-right, bottom-left: clockwise on the screen, where y grows downwards.
#include <cstdint>
#include <optional>
#include <span>

#include "core/affine_map.h"
#include "core/preview_mapping.h"
#include "core/short_rect.h"

namespace vq {

struct CornerQuad {
  PointD corners[4];
};
static_assert(sizeof(CornerQuad) == 64);

// The bilinear map from the unit square onto a quadrilateral: an affine part that places
// three corners, plus a correction for the fourth that grows with s * t.
struct BilinearQuadMap {
  AffineMap affine;
  PointD origin;
  PointD axisU;
  PointD axisV;
  PointD cornerDelta;
};
static_assert(sizeof(BilinearQuadMap) == 14 * sizeof(double));

// The corners of a rectangle, optionally mirrored left to right (corners 0 and 1, 2 and 3
// exchange), top to bottom (0 and 3, 1 and 2) and then moved on by a quarter turn (each
// corner takes the next place).
[[nodiscard]] CornerQuad RectToCorners(const RectD& rect, bool mirrorX, bool mirrorY,
                                       bool quarterTurn);

[[nodiscard]] bool CornersAreZero(const CornerQuad& quad);
// Exchanges corners 0 and 3, 1 and 2 (the winding turns over).
void ReverseCorners(CornerQuad* quad);
void RotateCorners(CornerQuad* quad, double angle, double centreX, double centreY);
[[nodiscard]] PointD CornersCentroid(const CornerQuad& quad);

// The bounding rectangle. With a mapping it is widened to cover every preview pixel that
// the quadrilateral touches.
[[nodiscard]] RectD CornersBounds(const CornerQuad& quad, const PreviewMapping* snapTo = nullptr);
// The bounds lie inside the rectangle; false for an all-zero quadrilateral.
[[nodiscard]] bool QuadInsideRectD(const CornerQuad& quad, const RectD& rect,
                                   const PreviewMapping* snapTo = nullptr);

// A point in scan units to its preview pixel (h = x, v = y), and a pixel back.
[[nodiscard]] ShortPoint PointDToPixel(double x, double y, const PreviewMapping& mapping);
[[nodiscard]] PointD PixelToPointD(std::int32_t x, std::int32_t y, const PreviewMapping& mapping);

// The corner whose pixel lies nearest to the device point (the first on ties), when it is
// less than 5 pixels away.
[[nodiscard]] std::optional<std::int16_t> NearestCorner(std::int32_t x, std::int32_t y,
                                                        const CornerQuad& quad,
                                                        const PreviewMapping& mapping);

// The device point lies on the inner side of (or on) every edge between the corners'
// pixels, for clockwise corners.
[[nodiscard]] bool PointInQuad(std::int32_t x, std::int32_t y, const CornerQuad& quad,
                               const PreviewMapping& mapping);
// The same in scan units: on or inside every edge of clockwise corners, or, with
// `reversedWinding`, strictly inside every edge of anticlockwise ones.
[[nodiscard]] bool PointInQuadD(PointD point, const CornerQuad& quad, bool reversedWinding);

// The map that takes the unit square's corners (0, 0), (1, 0), (1, 1), (0, 1) onto the
// quadrilateral's corners 0 to 3 (the unit square's own corners never lie on one line, so
// there is always one).
[[nodiscard]] BilinearQuadMap FitQuadCorners(const CornerQuad& quad);
// Maps four points given in unit-square coordinates onto the quadrilateral, in place.
void MapCorners(const BilinearQuadMap& map, std::span<PointD, 4> points);

struct RotatedRectFit {
  CornerQuad corners;  // the fitted rectangle, corners in the quadrilateral's order
  RectD rect;          // that rectangle unrotated about the same centre
  float angle;         // the rectangle's turn in radians, folded into ±π/4
};
// The rectangle, turned about the quadrilateral's centre, that fits its corners best (read as
// top-left, top-right, bottom-right, bottom-left). Turns beyond a quarter of π are folded
// into the rectangle by exchanging its width and height.
[[nodiscard]] RotatedRectFit FitRotatedRect(const CornerQuad& quad);

}  // namespace vq

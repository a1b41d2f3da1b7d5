/*
 * Turns points and rectangles about a centre and builds hit tests, handle positions and size
 * fitting on that. The hit tests turn the cursor back about the rectangle's integer centre and
 * compare it with the upright rectangle, while the handle positions are turned forward.
 * FitRotatedFrame drives the fitting: it tries the frame's corners, lets FitRotatedSize shrink the
 * sides by following rays to the limit, and places the result with MoveRectCornerToPoint. Nothing
 * is kept between calls. Integer rectangles turn about a truncated centre, those in doubles about
 * the exact one.
 */
#include "pipeline/rotated_frame_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vq {
namespace {

constexpr float kHalfPiF = 1.5707964f;
constexpr float kPiF = 3.1415927f;
constexpr float kQuarterPiF = 0.7853982f;
// Rotation handles sit this many pixels inside the middle of their edge.
constexpr double kRotationHandleInset = 3.0;

// Works on an offset from the centre, so callers subtract the centre first and add it back. As y
// grows downwards, (1, 0) turned by a quarter becomes (0, 1), from right to down.
PointD Turn(double dx, double dy, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {c * dx - s * dy, s * dx + c * dy};
}

// Distance from (px, py) along the unit direction (dx, dy) to where it leaves the box
// [xLo, xHi] x [yLo, yHi]; 0 when it starts outside in the direction of travel.
struct Box {
  double xLo, xHi, yLo, yHi;
};
// Each axis the ray moves along gives the distance to the side it heads for, and the nearest wins.
// A direction component within 1e-12 of zero is passed over, which avoids dividing by almost
// nothing. An infinite side never limits the ray, and if no side does, the result is 0 rather than
// infinity.
double RayLength(double px, double py, double dx, double dy, const Box& box) {
  constexpr double kTiny = 1e-12;
  double t = std::numeric_limits<double>::infinity();
  if (dx > kTiny) t = std::min(t, (box.xHi - px) / dx);
  if (dx < -kTiny) t = std::min(t, (box.xLo - px) / dx);
  if (dy > kTiny) t = std::min(t, (box.yHi - py) / dy);
  if (dy < -kTiny) t = std::min(t, (box.yLo - py) / dy);
  return std::isfinite(t) ? std::max(t, 0.0) : 0.0;
}

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Any handle other than the three named corners counts as the top-left one.
PointD CornerOf(const RectD& r, FrameHandle corner) {
  switch (corner) {
    case FrameHandle::TopRight:
      return {r.x + r.width, r.y};
    case FrameHandle::BottomRight:
      return {r.x + r.width, r.y + r.height};
    case FrameHandle::BottomLeft:
      return {r.x, r.y + r.height};
    default:
      return {r.x, r.y};
  }
}

PixelPoint CornerOf(const IntRect& r, FrameHandle corner) {
  switch (corner) {
    case FrameHandle::TopRight:
      return {r.right, r.top};
    case FrameHandle::BottomRight:
      return {r.right, r.bottom};
    case FrameHandle::BottomLeft:
      return {r.left, r.bottom};
    default:
      return {r.left, r.top};
  }
}

// A corner exactly on the limit's edge counts as outside, so FitRotatedFrame does not fit from it.
bool StrictlyInside(const PointD& p, const RectD& r) {
  return p.x > r.x && p.x < r.x + r.width && p.y > r.y && p.y < r.y + r.height;
}

}  // namespace

// Mirroring one axis reverses the sense of a turn and mirroring both restores it: 0.3 becomes
// -0.3, then 0.3 again.
double DisplayAngle(double angle, const OrientationSwitches& preview) {
  if (preview.reverseX) angle = -angle;
  if (preview.reverseY) angle = -angle;
  return angle;
}

double FrameDisplayAngle(float rotationAngle, const OrientationSwitches& preview) {
  return DisplayAngle(-static_cast<double>(rotationAngle), preview);
}

PixelPoint TurnPointBack(PixelPoint point, PixelPoint centre, float angle) {
  if (angle == 0.0f) return point;
  return RotatePointAboutCentre(point.x, point.y, centre.x, centre.y, 0, 0, angle);
}

PointD TurnPoint(double x, double y, double cx, double cy, double angle) {
  const PointD d = Turn(x - cx, y - cy, angle);
  return {cx + d.x, cy + d.y};
}

// The division drops a half: edges 0 and 5 give 2. Hit tests, handle positions and anchoring share
// this centre, so they must change together.
PixelPoint RectCentre(const IntRect& rect) {
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool PointInRotatedRect(const IntRect& rect, float angle, PixelPoint point) {
  const PixelPoint p = TurnPointBack(point, RectCentre(rect), angle);
  return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
}

FrameHandle HitResizeHandle(const IntRect& rect, float angle, PixelPoint point,
                            const HandleLocks& locks) {
  return HitTestFrameHandle(rect, TurnPointBack(point, RectCentre(rect), angle), locks);
}

// The offset is measured from the centre of the upright rectangle and then turned. For a 100 by
// 100 rectangle at the origin and no turn, Top gives 3 - 50 = -47, which lands at (50, 3). None
// keeps a zero offset and yields the centre.
PixelPoint RotationHandlePosition(const IntRect& rect, float angle, RotationHandle handle) {
  const double w = rect.right - rect.left;
  const double h = rect.bottom - rect.top;
  PointD offset{0.0, 0.0};
  switch (handle) {
    case RotationHandle::Top:
      offset = {0.0, kRotationHandleInset - h / 2};
      break;
    case RotationHandle::Right:
      offset = {w / 2 - kRotationHandleInset, 0.0};
      break;
    case RotationHandle::Bottom:
      offset = {0.0, h / 2 - kRotationHandleInset};
      break;
    case RotationHandle::Left:
      offset = {kRotationHandleInset - w / 2, 0.0};
      break;
    case RotationHandle::None:
      break;
  }
  const PointD d = Turn(offset.x, offset.y, angle);
  const PixelPoint c = RectCentre(rect);
  return {static_cast<std::int32_t>(d.x + c.x), static_cast<std::int32_t>(d.y + c.y)};
}

bool FrameTurnable(const FrameSettings& frame) {
  return frame.bitsPerSample != 1 && frame.infraredWithHdr == 0;
}

std::int16_t HitRotationHandle(const IntRect& rect, float angle, PixelPoint point,
                               bool frameTurnable) {
  if (!frameTurnable) return 0;
  for (const RotationHandle handle :
       {RotationHandle::Top, RotationHandle::Right, RotationHandle::Bottom, RotationHandle::Left}) {
    const PixelPoint at = RotationHandlePosition(rect, angle, handle);
    // The reach is a square, so a cursor 8 pixels off on both axes still hits. The order of the
    // handles does not matter, since they share one cursor.
    if (std::abs(point.x - at.x) <= kRotationHandleReach &&
        std::abs(point.y - at.y) <= kRotationHandleReach) {
      return kRotateFrameCursorId;
    }
  }
  return 0;
}

IntRect AnchorRectAtPoint(const IntRect& rect, PixelPoint point, FrameHandle corner, double angle) {
  const PixelPoint k = CornerOf(rect, corner);
  std::int32_t mx = point.x - k.x;
  std::int32_t my = point.y - k.y;
  if (angle != 0.0) {
    const PixelPoint c = RectCentre(rect);
    // The centre plus d is where the turned corner lies now; the shift is the target point minus
    // that. Moving all four edges by the same whole number of pixels keeps the size exact.
    const PointD d = Turn(k.x - c.x, k.y - c.y, -angle);
    mx = static_cast<std::int32_t>(point.x - d.x - c.x);
    my = static_cast<std::int32_t>(point.y - d.y - c.y);
  }
  return {rect.left + mx, rect.top + my, rect.right + mx, rect.bottom + my};
}

// The centre comes from the rectangle as passed, so its starting position does not affect the
// result. FitRotatedFrame relies on this when it passes a shrunken size with the old origin.
RectD MoveRectCornerToPoint(const RectD& rect, double x, double y, FrameHandle corner,
                            double angle) {
  const PointD k = CornerOf(rect, corner);
  const PointD c{rect.x + rect.width / 2, rect.y + rect.height / 2};
  const PointD d = Turn(k.x - c.x, k.y - c.y, -angle);
  const double mx = x - d.x - c.x;
  const double my = y - d.y - c.y;
  return {rect.x + mx, rect.y + my, rect.width, rect.height};
}

// The width grows along (cos, sin), and the bottom-left corner lies at height times (-sin, cos)
// from the top-left one. Both edges must stay inside, so the shorter ray decides. With a 30 degree
// turn, start (0, 50), height 20 and limits 0 and 100, the top edge allows 100 but the bottom
// edge, starting at y = 67.3, only 65.4. The left side is left open here.
double MaxRotatedWidth(double x0, double y0, double height, double angle, double yMin, double xMax,
                       double yMax) {
  if (angle == 0.0) return xMax - x0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const Box box{-kUnbounded, xMax, yMin, yMax};
  // Along the top edge and along the bottom edge from the turned bottom-left corner.
  const double top = RayLength(x0, y0, c, s, box);
  const double bottom = RayLength(x0 - height * s, y0 + height * c, c, s, box);
  return std::min(top, bottom);
}

// Here the height grows along (-sin, cos), from the top-left corner and from the top-right one at
// width times (cos, sin). The top side is left open.
double MaxRotatedWidthMirrored(double x0, double y0, double width, double angle, double xMin,
                               double yMax, double xMax) {
  if (angle == 0.0) return yMax - y0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const Box box{xMin, xMax, -kUnbounded, yMax};
  // Along the left edge and along the right edge from the turned top-right corner.
  const double left = RayLength(x0, y0, -s, c, box);
  const double right = RayLength(x0 + width * c, y0 + width * s, -s, c, box);
  return std::min(left, right);
}

void FitRotatedSize(double a, double b, double* width, double* height, double angle,
                    const RectD& bounds) {
  const double t = -angle;
  const double xMax = bounds.x + bounds.width;
  const double yMax = bounds.y + bounds.height;
  // Width and height limit each other once turned, so two orders are tried: width first against
  // the full height, then height first against the full width. The given sizes are upper limits
  // and must stay unchanged until both candidates are known.
  const double w1 = std::min(*width, MaxRotatedWidth(a, b, *height, t, bounds.y, xMax, yMax));
  const double h1 = std::min(*height, MaxRotatedWidthMirrored(a, b, w1, t, bounds.x, yMax, xMax));
  const double h2 =
      std::min(*height, MaxRotatedWidthMirrored(a, b, *width, t, bounds.x, yMax, xMax));
  const double w2 = std::min(*width, MaxRotatedWidth(a, b, h2, t, bounds.y, xMax, yMax));
  // With bounds of 100 by 100, a corner at (50, 0), sides of 100 and an angle of -30 degrees,
  // width first gives 26.8 by 100 and height first 57.7 by 57.7, so the second is kept. A tie also
  // takes the second.
  if (w1 * h1 > w2 * h2) {
    *width = w1;
    *height = h1;
  } else {
    *width = w2;
    *height = h2;
  }
}

// Half turns leave a rectangle as it is, so they are removed without touching it; only a quarter
// turn exchanges the sides. An angle of 2.0 becomes -1.14 and then 0.43, and a 100 by 40 rectangle
// at (0, 0) becomes 40 by 100 at (30, -30), still centred on (50, 20).
void NormaliseFrameAngle(RectD* rect, float* angle) {
  float a = *angle;
  if (!std::isfinite(a)) a = 0.0f;  // would never leave the loops below
  while (a < -kHalfPiF) a += kPiF;
  while (a > kHalfPiF) a -= kPiF;
  bool quarterTaken = false;
  if (a > kQuarterPiF) {
    a -= kHalfPiF;
    quarterTaken = true;
  } else if (a < -kQuarterPiF) {
    a += kHalfPiF;
    quarterTaken = true;
  }
  *angle = a;
  if (!quarterTaken) return;
  const RectD old = *rect;
  *rect = {old.x + (old.width - old.height) / 2, old.y + (old.height - old.width) / 2, old.height,
           old.width};
}

ShortRect RotatedShortRectBounds(const ShortRect& rect, double angle) {
  const double cx = (rect.left + rect.right) / 2;
  const double cy = (rect.top + rect.bottom) / 2;
  const std::array<PointD, 4> corners{{{double(rect.left), double(rect.top)},
                                       {double(rect.right), double(rect.top)},
                                       {double(rect.right), double(rect.bottom)},
                                       {double(rect.left), double(rect.bottom)}}};
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const PointD& p : corners) {
    const PointD q = TurnPoint(p.x, p.y, cx, cy, angle);
    minX = std::min(minX, q.x);
    minY = std::min(minY, q.y);
    maxX = std::max(maxX, q.x);
    maxY = std::max(maxY, q.y);
  }
  // Clamping before the cast matters, because a turned corner can leave the 16-bit range.
  // Fractions are cut towards zero.
  const auto edge = [](double v) {
    return static_cast<std::int16_t>(
        std::clamp(std::trunc(v), double(INT16_MIN), double(INT16_MAX)));
  };
  return {edge(minY), edge(minX), edge(maxY), edge(maxX)};
}

ShortRect FitRotatedFrame(const PreviewSpace& space, const ShortRect& rect, double angle,
                          const ShortRect& limit) {
  // This test runs on whole preview pixels, while the fitting below works in scan coordinates. A
  // frame that already fits comes back untouched, without a round trip through the mapping.
  if (ShortRectInsideShortRect(RotatedShortRectBounds(rect, -angle), limit)) return rect;
  const RectD s = MapPreviewRectToScan(space, rect, false);
  const RectD l = MapPreviewRectToScan(space, limit, false);
  const PointD centre{s.x + s.width / 2, s.y + s.height / 2};
  const double lx1 = l.x + l.width;
  const double ly1 = l.y + l.height;
  struct CornerFit {
    FrameHandle corner;
    bool mirrorX;
    bool mirrorY;
  };
  constexpr std::array<CornerFit, 4> kCorners{{{FrameHandle::TopLeft, false, false},
                                               {FrameHandle::TopRight, true, false},
                                               {FrameHandle::BottomRight, true, true},
                                               {FrameHandle::BottomLeft, false, true}}};
  double bestArea = 0.0;
  bool found = false;
  RectD best = s;
  for (const CornerFit& fit : kCorners) {
    const PointD k = CornerOf(s, fit.corner);
    const PointD turned = TurnPoint(k.x, k.y, centre.x, centre.y, -angle);
    if (!StrictlyInside(turned, l)) continue;
    // Mirroring an axis about the limit lets the fitting run from this corner as from a
    // top-left one; each mirrored axis reverses the sense of the turn.
    const double a = fit.mirrorX ? l.x + lx1 - turned.x : turned.x;
    // In a limit from 0 to 100, a bottom corner at 80 is treated as a top corner at 20. The limit
    // maps onto itself, so it can be passed on unchanged.
    const double b = fit.mirrorY ? l.y + ly1 - turned.y : turned.y;
    const double fittedAngle = (fit.mirrorX != fit.mirrorY) ? -angle : angle;
    double w = s.width;
    double h = s.height;
    FitRotatedSize(a, b, &w, &h, fittedAngle, l);
    // Starting from 0 with a strict comparison rejects fits without area, and of equal areas the
    // earlier corner in the table stays.
    if (w * h > bestArea) {
      bestArea = w * h;
      best = MoveRectCornerToPoint({s.x, s.y, w, h}, turned.x, turned.y, fit.corner, angle);
      found = true;
    }
  }
  if (!found) return rect;
  return MapScanRectToPreview(space, best, false);
}

}  // namespace vq

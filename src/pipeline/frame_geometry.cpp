/*
 * Plain arithmetic on rectangles, with no state kept between calls. The hit test names a handle
 * for a point, and the anchor lookup turns that handle into the corner or side that stays and the
 * one that moves. Both bounding-box functions go through one helper that turns the four corners
 * about the rectangle's own centre. Angles are radians, and y grows downward.
 */
#include "pipeline/frame_geometry.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

// The decimal values the stored angles were made with, not the exact multiples of pi.
constexpr double kHalfPi = 1.57079632675;
constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 6.283185307;

struct Zone {
  int cx, cy, dx, dy;
  // Half-open on both axes: a zone with cx 10 and dx 4 holds x from 6 to 13, not 14.
  [[nodiscard]] bool Holds(PixelPoint p) const {
    return cx - dx <= p.x && p.x < cx + dx && cy - dy <= p.y && p.y < cy + dy;
  }
};

struct TurnedPoint {
  double x, y;
};

// With y growing downward a positive angle turns clockwise on the screen, the opposite sense to
// AngleOfPointAboutCentre.
TurnedPoint Turn(double x, double y, double cx, double cy, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  return {cx + c * (x - cx) - s * (y - cy), cy + s * (x - cx) + c * (y - cy)};
}

struct Bounds {
  double minX, minY, maxX, maxY;
};

// A 100 by 50 rectangle at 0, 0 given a quarter turn spans 25, -25 to 75, 75.
Bounds TurnedBounds(double l, double t, double r, double b, double angle) {
  const double cx = (l + r) / 2.0;
  const double cy = (t + b) / 2.0;
  const TurnedPoint corners[4] = {Turn(l, t, cx, cy, angle), Turn(r, t, cx, cy, angle),
                                  Turn(l, b, cx, cy, angle), Turn(r, b, cx, cy, angle)};
  Bounds out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const TurnedPoint& p : corners) {
    out.minX = std::min(out.minX, p.x);
    out.minY = std::min(out.minY, p.y);
    out.maxX = std::max(out.maxX, p.x);
    out.maxY = std::max(out.maxY, p.y);
  }
  return out;
}

}  // namespace

bool ClampAreaToSource(FrameArea* a, double w, double h) {
  bool changed = false;
  auto set = [&changed](double& field, double value) {
    field = value;
    changed = true;
  };
  // Sizes are limited before the last two steps shift the area, so the shift cannot push the
  // origin below 0. With w = 10, x = 9 and width = 3 the right end at 12 moves x to 7.
  if (a->width < 0.01 * w) set(a->width, 0.01 * w);
  if (a->height < 0.01 * h) set(a->height, 0.01 * h);
  if (a->x < 0.0) set(a->x, 0.0);
  if (a->y < 0.0) set(a->y, 0.0);
  if (a->width > w) set(a->width, w);
  if (a->height > h) set(a->height, h);
  if (a->x + a->width > w) set(a->x, w - a->width);
  if (a->y + a->height > h) set(a->y, h - a->height);
  return changed;
}

FrameHandle HitTestFrameHandle(const IntRect& rect, PixelPoint p, const HandleLocks& locks) {
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const int w = r - l, h = b - t;
  // Each side is split between its two corners, so no side handle comes from these bands. At l =
  // 0, r = 100 the top bands hold -4 to 53 and 46 to 103; in the overlap the earlier entry,
  // TopLeft, wins.
  if (locks.outputWidthLocked && locks.outputHeightLocked && locks.scalesLinked) {
    const struct {
      Zone zone;
      FrameHandle handle;
    } bands[] = {
        {{l + w / 4, t, w / 4 + 4, 4}, FrameHandle::TopLeft},
        {{l, t + h / 4, 4, h / 4 + 4}, FrameHandle::TopLeft},
        {{l + w / 4, b, w / 4 + 4, 4}, FrameHandle::BottomLeft},
        {{l, b - h / 4, 4, h / 4 + 4}, FrameHandle::BottomLeft},
        {{r - w / 4, t, w / 4 + 4, 4}, FrameHandle::TopRight},
        {{r, t + h / 4, 4, h / 4 + 4}, FrameHandle::TopRight},
        {{r - w / 4, b, w / 4 + 4, 4}, FrameHandle::BottomRight},
        {{r, b - h / 4, 4, h / 4 + 4}, FrameHandle::BottomRight},
    };
    for (const auto& band : bands) {
      if (band.zone.Holds(p)) return band.handle;
    }
  }
  // Corners come first because the side zones run 4 pixels past both ends and cover the corner
  // squares too.
  const struct {
    Zone zone;
    FrameHandle handle;
  } zones[] = {
      {{l, t, 4, 4}, FrameHandle::TopLeft},
      {{r, t, 4, 4}, FrameHandle::TopRight},
      {{l, b, 4, 4}, FrameHandle::BottomLeft},
      {{r, b, 4, 4}, FrameHandle::BottomRight},
      {{l + w / 2, t, w / 2 + 4, 4}, FrameHandle::Top},
      {{l + w / 2, b, w / 2 + 4, 4}, FrameHandle::Bottom},
      {{r, t + h / 2, 4, h / 2 + 4}, FrameHandle::Right},
      {{l, t + h / 2, 4, h / 2 + 4}, FrameHandle::Left},
  };
  for (const auto& zone : zones) {
    if (zone.zone.Holds(p)) return zone.handle;
  }
  return FrameHandle::None;
}

// Corner handles fill the whole result. Side handles write one axis and the mode, so the other
// coordinates keep what the caller put there.
void ResizeAnchors(FrameHandle handle, const IntRect& rc, ResizeAnchor* out) {
  const int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  switch (handle) {
    case FrameHandle::TopLeft:
      *out = {{r, b}, {l, t}, ResizeMode::Both};
      break;
    case FrameHandle::Top:
      out->anchor.y = b;
      out->moving.y = t;
      out->mode = ResizeMode::OnlyY;
      break;
    case FrameHandle::TopRight:
      *out = {{l, b}, {r, t}, ResizeMode::Both};
      break;
    case FrameHandle::Right:
      out->anchor.x = l;
      out->moving.x = r;
      out->mode = ResizeMode::OnlyX;
      break;
    case FrameHandle::BottomRight:
      *out = {{l, t}, {r, b}, ResizeMode::Both};
      break;
    case FrameHandle::Bottom:
      out->anchor.y = t;
      out->moving.y = b;
      out->mode = ResizeMode::OnlyY;
      break;
    case FrameHandle::BottomLeft:
      *out = {{r, t}, {l, b}, ResizeMode::Both};
      break;
    case FrameHandle::Left:
      out->anchor.x = r;
      out->moving.x = l;
      out->mode = ResizeMode::OnlyX;
      break;
    case FrameHandle::None:
      break;
  }
}

IntRect RotatedIntRectBounds(const IntRect& rect, double angle) {
  const Bounds b = TurnedBounds(rect.left, rect.top, rect.right, rect.bottom, angle);
  // The casts drop the fraction toward zero: -3.7 becomes -3 and 103.7 becomes 103.
  return {static_cast<std::int32_t>(b.minX), static_cast<std::int32_t>(b.minY),
          static_cast<std::int32_t>(b.maxX), static_cast<std::int32_t>(b.maxY)};
}

FrameArea RotatedRectBounds(const FrameArea& area, double angle) {
  const Bounds b = TurnedBounds(area.x, area.y, area.x + area.width, area.y + area.height, angle);
  return {b.minX, b.minY, b.maxX - b.minX, b.maxY - b.minY};
}

double AngleOfPointAboutCentre(int px, int py, const IntRect& rect) {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  const double dx = px - rect.left - w / 2;
  const double dy = py - rect.top - h / 2;
  // Straight above and the centre itself give a quarter turn, straight below three quarters; this
  // also keeps 0 out of the division.
  if (dx == 0.0) return dy <= 0.0 ? kHalfPi : -kHalfPi + kTwoPi;
  double a = std::atan(-dy / dx);
  // atan covers only the right half. For dx = -10, dy = 10 it gives pi / 4, and adding pi yields 5
  // pi / 4, lower left.
  if (dx < 0.0) a += kPi;
  if (a < 0.0) a += kTwoPi;
  return a;
}

}  // namespace vq

/*
 * Finds what a left click at a point of the preview would start, by trying the targets in a fixed
 * order and returning at the first that matches. HitTestOverview carries the cursor into a frame's
 * own axes through InFrame, so that rotated frames are tested as upright rectangles.
 */
#include "host/overview_hit_test.h"

#include <cstdlib>

namespace vq {
namespace {

PixelRect Inflated(PixelRect r, std::int32_t by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

bool Contains(const PixelRect& r, PixelPoint p) { return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom; }

// The cursor in the frame's own unrotated space.
PixelPoint InFrame(const HitFrame& frame, PixelPoint p) {
  // An upright frame needs no turning, and its cursor keeps its exact pixel.
  if (frame.angle == 0.0F) {
    return p;
  }
  const std::int32_t cx = (frame.rect.left + frame.rect.right) / 2;
  const std::int32_t cy = (frame.rect.top + frame.rect.bottom) / 2;
  return RotatePointAboutCentre(p.x, p.y, cx, cy, 0, 0, frame.angle);
}

FrameHandle BorderOf(const HitFrame& frame, PixelPoint cursor, bool longCorners) {
  // The long corners are the handle zones that run a quarter of each side.
  const HandleLocks corners{longCorners, longCorners, longCorners};
  return HitTestFrameHandle(frame.rect, InFrame(frame, cursor), corners);
}

}  // namespace

OverviewHit HitTestOverview(const OverviewHitInput& in, PixelPoint cursor) {
  OverviewHit hit;
  for (const PixelPoint& handle : in.rotateHandles) {
    // The reach is a square around the handle: one at x = 100 is hit from 92 to 108.
    if (std::abs(cursor.x - handle.x) <= kRotateHandleReach && std::abs(cursor.y - handle.y) <= kRotateHandleReach) {
      hit.action = OverviewAction::RotateFrame;
      return hit;
    }
  }
  if (Contains(Inflated(in.current.rect, kBorderReach), InFrame(in.current, cursor))) {
    hit.border = BorderOf(in.current, cursor, in.longCorners);
    if (hit.border != FrameHandle::None) {
      hit.action = OverviewAction::ResizeFrame;
      return hit;
    }
    // Inside the current frame the borders of the others come before moving, so a frame lying
    // within it can still be selected by its edge.
    for (std::size_t i = 0; i < in.others.size(); ++i) {
      if (BorderOf(in.others[i], cursor, false) != FrameHandle::None) {
        hit.action = OverviewAction::SelectFrame;
        hit.otherFrame = static_cast<int>(i);
        return hit;
      }
    }
    // A frame that fills the whole zoomed view cannot be moved within it.
    const PixelRect c = Inflated(in.control, 1);
    const PixelRect& f = in.current.rect;
    // The frame must pass the control by a pixel on each side: a control from 0 to 400 needs a
    // frame from -1 to 401.
    const bool coversControl = f.left <= c.left && f.top <= c.top && f.right >= c.right && f.bottom >= c.bottom;
    hit.action = in.zoomed && coversControl ? OverviewAction::None : OverviewAction::MoveFrame;
    return hit;
  }
  // Outside the current frame the whole area of another frame counts; where several overlap, the
  // first in `others` wins.
  for (std::size_t i = 0; i < in.others.size(); ++i) {
    if (Contains(in.others[i].rect, InFrame(in.others[i], cursor))) {
      hit.action = OverviewAction::SelectFrame;
      hit.otherFrame = static_cast<int>(i);
      return hit;
    }
  }
  hit.action = in.jobEditing ? OverviewAction::None : OverviewAction::DrawFrame;
  return hit;
}

}  // namespace vq

#pragma once
// What a left click on the preview would start at the cursor: resize at a border, rotate at
// a handle, move inside the current frame, select another frame, or draw a new one.
#include <span>

#include "pipeline/frame_geometry.h"
#include "pipeline/orientation.h"

namespace vq {

inline constexpr std::int32_t kBorderReach = 4;  // pixels around a frame that still hit it
inline constexpr std::int32_t kRotateHandleReach = 8;

struct HitFrame {
  PixelRect rect;      // preview pixels, unrotated
  float angle = 0.0F;  // radians, as on screen (the preview's mirroring already applied)
};

enum class OverviewAction { None, DrawFrame, MoveFrame, SelectFrame, ResizeFrame, RotateFrame };

struct OverviewHit {
  OverviewAction action = OverviewAction::None;
  FrameHandle border = FrameHandle::None;
  int otherFrame = -1;  // index into `others` for SelectFrame
};

struct OverviewHitInput {
  HitFrame current;
  std::span<const HitFrame> others;
  std::span<const PixelPoint> rotateHandles;  // empty where frames cannot be turned
  PixelRect control;                          // the preview control's client rectangle
  bool zoomed = false;
  bool longCorners = false;
  bool jobEditing = false;
};

[[nodiscard]] OverviewHit HitTestOverview(const OverviewHitInput& in, PixelPoint cursor);

}  // namespace vq

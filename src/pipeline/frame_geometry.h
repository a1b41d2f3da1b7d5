#pragma once
// Small geometry of frame areas: limiting an area to the source, the resize handles of a
// frame's outline and their anchors, bounding boxes of turned rectangles, and the angle of
// a point about a rectangle's centre.
#include <cstdint>

#include "pipeline/orientation.h"
#include "ui/drag_rect.h"

namespace vq {

// x (left), y (top), width, height, inches on the source.
struct FrameArea {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
  friend bool operator==(const FrameArea&, const FrameArea&) = default;
};

// At least 1 % of the source and at most all of it, inside the source. True when changed.
bool ClampAreaToSource(FrameArea* area, double sourceWidth, double sourceHeight);

struct HandleLocks {
  bool outputWidthLocked = false;
  bool outputHeightLocked = false;
  bool scalesLinked = false;
};

[[nodiscard]] FrameHandle HitTestFrameHandle(const IntRect& rect, PixelPoint point,
                                             const HandleLocks& locks = {});

enum class ResizeMode : int { Both = 0, OnlyX = 1, OnlyY = 2 };
struct ResizeAnchor {
  PixelPoint anchor;
  PixelPoint moving;
  ResizeMode mode;
};
// Fills `result` for handles 1..8; any other handle leaves it unchanged.
void ResizeAnchors(FrameHandle handle, const IntRect& rect, ResizeAnchor* result);

[[nodiscard]] IntRect RotatedIntRectBounds(const IntRect& rect, double angle);
[[nodiscard]] FrameArea RotatedRectBounds(const FrameArea& area, double angle);
// In [0, 2 pi), counter-clockwise on the screen.
[[nodiscard]] double AngleOfPointAboutCentre(int x, int y, const IntRect& rect);

}  // namespace vq

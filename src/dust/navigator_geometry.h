#pragma once
// Where things lie in the dust dialog's navigator and on the main preview's detail: the
// reduced image centred in the navigator, the grid of tiles each as large as the main
// preview, the detail window, the hover cell, the snapping of a dragged window to a tile
// corner, and the handles of the realtime rectangle. Integer rectangles are half-open; all
// values are pixels of the control named.
#include <cstdint>

#include "core/short_rect.h"

namespace vq {

// The image, the navigator and the main preview control, and the detail's origin in
// navigator pixels (in image pixels it is origin * scale, truncated).
struct NavigatorFrame {
  PixelSize image;        // the cache image
  PixelSize navigator;    // the navigator control's client size
  PixelSize mainPreview;  // the main preview control's client size
  double scale = 1.0;     // image pixels per navigator pixel
  std::int32_t originX = 0;
  std::int32_t originY = 0;
};

// Image pixels per navigator pixel: the larger of the two ratios, so the image fits.
[[nodiscard]] double NavigatorScale(PixelSize image, PixelSize navigator);

struct NavigatorGeometry {
  std::int32_t width = 0;  // the reduced image
  std::int32_t height = 0;
  double tileWidth = 0.0;  // one detail's extent in navigator pixels
  double tileHeight = 0.0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
};
[[nodiscard]] NavigatorGeometry ComputeNavigatorGeometry(const NavigatorFrame& frame);

// The reduced image centred in the navigator.
[[nodiscard]] IntRect NavigatorImageRect(const NavigatorFrame& frame, const NavigatorGeometry& g);
// The detail's window in navigator pixels, kept inside the reduced image.
[[nodiscard]] IntRect DetailWindowRect(const NavigatorFrame& frame, const NavigatorGeometry& g);
// The whole image in the detail's pixels.
[[nodiscard]] IntRect ImageRectInDetail(const NavigatorFrame& frame);
// The detail's rectangle in image pixels: the main preview moved by the origin and back
// inside the image (never above or left of 0).
[[nodiscard]] IntRect DetailImageRect(const NavigatorFrame& frame);

// The cell under (x, y) (navigator pixels, relative to the reduced image's corner), at its
// corner moved back so it ends at the navigator's edge: left and top of the new origin.
struct NavigatorCell {
  std::int32_t left = 0;
  std::int32_t top = 0;
};
[[nodiscard]] NavigatorCell CellAt(const NavigatorGeometry& g, std::int32_t x, std::int32_t y);
// The hover rectangle of the cell under (x, y), inset by 1, relative to the image's corner.
[[nodiscard]] IntRect HoverRect(const NavigatorGeometry& g, std::int32_t x, std::int32_t y);
// A window dragged to (x, y) (relative to the image's corner): snapped to a tile corner
// within 5 pixels on both axes, then kept inside the reduced image.
[[nodiscard]] NavigatorCell SnapDetailWindow(const NavigatorGeometry& g, std::int32_t x,
                                             std::int32_t y);

// The realtime rectangle's handles, numbered around from the top-left corner; 9 moves it.
enum class RealtimeHandle : std::int32_t {
  None = 0,
  TopLeft = 1,
  Top = 2,
  TopRight = 3,
  Right = 4,
  BottomRight = 5,
  Bottom = 6,
  BottomLeft = 7,
  Left = 8,
  Move = 9,
};
// Corners within 4 pixels; edges within half the side plus 4 of the edge's middle.
[[nodiscard]] RealtimeHandle HitRealtimeHandle(const IntRect& rect, std::int32_t x, std::int32_t y);
// The rectangle after dragging `handle` by (dx, dy), kept inside `bounds`; unordered edges
// are left for the caller to normalise at the release.
[[nodiscard]] IntRect DragRealtimeEdges(const IntRect& start, RealtimeHandle handle,
                                        std::int32_t dx, std::int32_t dy, const IntRect& bounds);
// Left <= right, top <= bottom.
[[nodiscard]] IntRect NormalisedBox(const IntRect& rect);

}  // namespace vq

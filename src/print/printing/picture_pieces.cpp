/*
 * Turns and mirrors placed pictures and works out which part of one a band needs. VisiblePiece
 * goes from the page back to the unturned item, UprightFraction from the placed picture back to
 * the file, and OrientPixels the other way, from upright pixels to placed ones. Quarter turns are
 * clockwise and come before the mirrors, so going back undoes the mirrors first.
 */
#include "print/printing/picture_pieces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vq {

ThumbnailPixels OrientPixels(const ThumbnailPixels& in, int turns, bool flipH, bool flipV) {
  // Brings any count of turns, negative ones too, into 0 to 3: -1 becomes 3.
  turns = ((turns % 4) + 4) % 4;
  const bool swap = (turns % 2) != 0;
  ThumbnailPixels out;
  out.width = swap ? in.height : in.width;
  out.height = swap ? in.width : in.height;
  out.pixels.resize(in.pixels.size());
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      int ox = x, oy = y;
      switch (turns) {
        case 1:
          // For a picture 3 wide and 2 high, the top left pixel (0, 0) goes to (1, 0), the top
          // right corner of the result, which is 2 wide and 3 high.
          ox = in.height - 1 - y;
          oy = x;
          break;
        case 2:
          ox = in.width - 1 - x;
          oy = in.height - 1 - y;
          break;
        case 3:
          ox = y;
          oy = in.width - 1 - x;
          break;
        default:
          break;
      }
      // The mirrors act on the turned picture, so they use the output's sides.
      if (flipH) ox = out.width - 1 - ox;
      if (flipV) oy = out.height - 1 - oy;
      out.pixels[static_cast<std::size_t>(oy) * out.width + ox] =
          in.pixels[static_cast<std::size_t>(y) * in.width + x];
    }
  }
  return out;
}

PictureFraction UprightFraction(const PictureFraction& shown, int turns, bool flipH, bool flipV) {
  turns = ((turns % 4) + 4) % 4;
  // Each corner back through the mirror, then back through the turn; the clockwise turn
  // takes the upright point (x, y) to (1 - y, x).
  const auto upright = [&](double u, double v) {
    if (flipH) u = 1 - u;
    if (flipV) v = 1 - v;
    switch (turns) {
      case 1:
        return std::array<double, 2>{v, 1 - u};
      case 2:
        return std::array<double, 2>{1 - u, 1 - v};
      case 3:
        return std::array<double, 2>{1 - v, u};
      default:
        return std::array<double, 2>{u, v};
    }
  };
  const std::array<double, 2> a = upright(shown.left, shown.top);
  const std::array<double, 2> b = upright(shown.right, shown.bottom);
  // A turn or mirror can swap the corners, so they are sorted again. With one turn, the left
  // quarter (0, 0, 0.25, 1) gives the points (0, 1) and (1, 0.75), hence (0, 0.75, 1, 1), the
  // bottom quarter of the file.
  return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
}

RectD VisiblePiece(const RectD& item, double angleDegrees, const RectD& visible) {
  const double cx = item.x + item.width / 2, cy = item.y + item.height / 2;
  const double radians = -angleDegrees * std::numbers::pi / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  // What the band shows of the turned item's bounds, its corners turned back into the
  // unturned item.
  const double halfW = (item.width * std::abs(c) + item.height * std::abs(s)) / 2;
  const double halfH = (item.width * std::abs(s) + item.height * std::abs(c)) / 2;
  const double shownLeft = std::max(visible.x, cx - halfW);
  const double shownTop = std::max(visible.y, cy - halfH);
  const double shownRight = std::min(visible.x + visible.width, cx + halfW);
  const double shownBottom = std::min(visible.y + visible.height, cy + halfH);
  // Without this test an empty overlap would still yield corners and a piece.
  if (shownRight <= shownLeft || shownBottom <= shownTop) return {item.x, item.y, 0, 0};
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (const double x : {shownLeft, shownRight}) {
    for (const double y : {shownTop, shownBottom}) {
      const double ux = cx + (x - cx) * c - (y - cy) * s;
      const double uy = cy + (x - cx) * s + (y - cy) * c;
      left = std::min(left, ux);
      top = std::min(top, uy);
      right = std::max(right, ux);
      bottom = std::max(bottom, uy);
    }
  }
  // Unturned, an item of 100 x 100 at the origin seen through rows 20 to 30 gives top 19 and
  // height 12, while left and right stay at the item's edges.
  left = std::max(std::floor(left) - 1, item.x);
  top = std::max(std::floor(top) - 1, item.y);
  right = std::min(std::ceil(right) + 1, item.x + item.width);
  bottom = std::min(std::ceil(bottom) + 1, item.y + item.height);
  if (right <= left || bottom <= top) return {item.x, item.y, 0, 0};
  return {left, top, right - left, bottom - top};
}

}  // namespace vq

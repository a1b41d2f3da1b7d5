/*
 * Paints synthetic grey scans in memory and hands them to the frame detector as 32-bit images.
 * Shapes go into a buffer of one byte per pixel, where later paint covers earlier paint, and
 * Image() expands it into a second buffer that the returned FrameImage points into. So painting
 * comes first, conversion after it, and the canvas must outlive the image. The free functions make
 * corners for tilted pictures and reduce a found quadrilateral to one point.
 */
#pragma once
// Generated scans for the frame detector's tests: grey canvases with textured pictures.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "retouch/frame_detector.h"

namespace vq::test {

struct Canvas {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint8_t> grey;
  std::vector<std::uint8_t> rgbx;  // filled by Image()

  Canvas(std::int32_t w, std::int32_t h, std::uint8_t background)
      : width(w), height(h), grey(static_cast<std::size_t>(w) * h, background) {}

  // A picture: its tone with a gentle wave along y that holds no edges.
  void Picture(const std::array<IntPoint, 4>& corners, std::uint8_t tone) {
    std::int32_t left = width, top = height, right = 0, bottom = 0;
    for (const IntPoint p : corners) {
      left = std::min(left, p.x);
      top = std::min(top, p.y);
      right = std::max(right, p.x);
      bottom = std::max(bottom, p.y);
    }
    for (std::int32_t y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y) {
      for (std::int32_t x = std::max(left, 0); x <= std::min(right, width - 1); ++x) {
        if (!Inside(corners, x, y)) continue;
        // One period of the wave takes 200 rows, so it changes by at most about 0.63 from row to
        // row (20 * 2 * pi / 200). The clamp matters for bright tones: 240 at row 50 would reach
        // 260.
        const double wave = 20 * std::sin(y * 2 * 3.141592653589793 / 200);
        grey[static_cast<std::size_t>(y) * width + x] =
            static_cast<std::uint8_t>(std::clamp(tone + wave, 0.0, 255.0));
      }
    }
  }
  void Rectangle(std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h,
                 std::uint8_t tone) {
    // Picture counts its corners as inside, hence the - 1: left 10 and w 5 cover columns 10 to 14,
    // as in Fill.
    Picture({IntPoint{left, top},
             {left + w - 1, top},
             {left + w - 1, top + h - 1},
             {left, top + h - 1}},
            tone);
  }

  // A flat patch, such as the film between pictures.
  void Fill(std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h,
            std::uint8_t tone) {
    for (std::int32_t y = std::max(top, 0); y < std::min(top + h, height); ++y) {
      for (std::int32_t x = std::max(left, 0); x < std::min(left + w, width); ++x) {
        grey[static_cast<std::size_t>(y) * width + x] = tone;
      }
    }
  }

  // A 32-bit image of the canvas, grey in all three samples, searched whole.
  FrameImage Image(std::uint16_t resolution) {
    rgbx.assign(grey.size() * 4, 0);
    for (std::size_t i = 0; i < grey.size(); ++i) {
      rgbx[i * 4] = rgbx[i * 4 + 1] = rgbx[i * 4 + 2] = grey[i];
    }
    FrameImage image;
    image.pixels = rgbx.data();
    image.width = width;
    image.height = height;
    image.resolution = resolution;
    image.bitsPerPixel = 32;
    image.right = width;
    image.bottom = height;
    return image;
  }

 private:
  // In a convex shape a point is inside when its cross products with the four edges do not have
  // both signs. Either corner order works, and a point on an edge gives 0 and counts as inside.
  static bool Inside(const std::array<IntPoint, 4>& q, std::int32_t x, std::int32_t y) {
    int positive = 0, negative = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const IntPoint a = q[i];
      const IntPoint b = q[(i + 1) % 4];
      const double cross =
          static_cast<double>(b.x - a.x) * (y - a.y) - static_cast<double>(b.y - a.y) * (x - a.x);
      positive += cross > 0;
      negative += cross < 0;
    }
    return positive == 0 || negative == 0;
  }
};

// The corners of a w x h rectangle centred at (cx, cy), turned by the angle (radians).
inline std::array<IntPoint, 4> TurnedRectangle(double cx, double cy, double w, double h,
                                               double angle) {
  std::array<IntPoint, 4> corners{};
  const std::array<std::array<double, 2>, 4> offsets = {
      {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}}};
  for (std::size_t i = 0; i < 4; ++i) {
    // With y pointing down, a positive angle turns clockwise on screen: the offset (100, 0) turned
    // by 0.1 goes to about (99.5, 10).
    const double x = offsets[i][0] * std::cos(angle) - offsets[i][1] * std::sin(angle);
    const double y = offsets[i][0] * std::sin(angle) + offsets[i][1] * std::cos(angle);
    corners[i] = {static_cast<std::int32_t>(std::lround(cx + x)),
                  static_cast<std::int32_t>(std::lround(cy + y))};
  }
  return corners;
}

inline IntPoint Centre(const FrameQuad& q) {
  return {(q.a.x + q.b.x + q.c.x + q.d.x) / 4, (q.a.y + q.b.y + q.c.y + q.d.y) / 4};
}

}  // namespace vq::test

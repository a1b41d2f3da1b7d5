/*
 * Turns the search area of a scanned image into grey bytes, smooths them, marks edges and measures
 * how far grey values scatter. The steps build on each other: the bytes from ReduceToGrey, viewed
 * as a GreyMap, can go through SmoothGaussian, whose doubles CannyEdges reads with the same width
 * and height. Coordinates in these maps count from the corner of the cut search area, not from the
 * image's corner. Nothing is kept between calls except one constant grey table.
 */
#include "retouch/frame_search_maps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vq {

namespace {

constexpr double kRadiansToDegrees = 180.0 / std::numbers::pi;
// Both thresholds are gradient magnitudes, not grey steps. A vertical edge whose left and right
// columns differ by 3 levels gives 4 * 3 = 12, which reaches the low one; a difference of 5 gives
// 20, which does not yet exceed the high one.
constexpr double kHysteresisLow = 12;
constexpr double kHysteresisHigh = 20;

std::size_t Index(std::int32_t x, std::int32_t y, std::int32_t width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

// Maps a sum of three samples to grey, lifting the dark tones.
const std::array<std::uint8_t, 766>& GreyOfSum() {
  static const std::array<std::uint8_t, 766> table = [] {
    std::array<std::uint8_t, 766> t{};
    for (std::size_t s = 0; s < t.size(); ++s) {
      // A sum of 382, a mean of about 127, becomes 177, and 765 gives 255. Sums 0 and 1 would come
      // out negative and are held at 0.
      const double v = std::max(0.0, 265.0 * std::sqrt(static_cast<double>(s) / 765.0) - 10.0);
      t[s] = static_cast<std::uint8_t>(std::min(static_cast<int>(v), 255));
    }
    return t;
  }();
  return table;
}

using Kernel = std::array<std::array<std::int64_t, 5>, 5>;

Kernel GaussianKernel(double sigma) {
  Kernel k{};
  // Sigma 0 selects a fixed kernel, as the formula below would divide by zero. Its weights add up
  // to 159 and those of the formula to other totals, so the caller must divide by the sum it
  // counts itself.
  if (sigma == 0) {
    static constexpr std::array<std::array<std::int64_t, 5>, 5> kInteger = {
        {{2, 4, 5, 4, 2}, {4, 9, 12, 9, 4}, {5, 12, 15, 12, 5}, {4, 9, 12, 9, 4}, {2, 4, 5, 4, 2}}};
    return kInteger;
  }
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      k[dy + 2][dx + 2] = static_cast<std::int64_t>(
          61440.0 * std::exp(-0.5 * (dx * dx + dy * dy) / (sigma * sigma)) + 0.5);
    }
  }
  return k;
}

enum class Direction : std::uint8_t { Horizontal, Rising, Vertical, Falling };

Direction QuantisedDirection(double gx, double gy) {
  // Keeps gx out of the division below when it is practically zero.
  if (std::abs(gx) < 0.01) return Direction::Vertical;
  double degrees = std::atan(gy / gx) * kRadiansToDegrees;
  // Opposite gradients lie on the same line, so negative angles are folded into the upper half of
  // 0 to 180: gx 1 and gy -1 give -45, then 135, hence Falling.
  if (degrees < 0) degrees += 180;
  if (degrees < 22.5 || degrees >= 157.5) return Direction::Horizontal;
  if (degrees < 67.5) return Direction::Rising;
  if (degrees < 112.5) return Direction::Vertical;
  return Direction::Falling;
}

// The neighbour offsets along a gradient direction.
std::pair<IntPoint, IntPoint> AlongDirection(Direction d) {
  switch (d) {
    case Direction::Horizontal:
      return {{-1, 0}, {1, 0}};
    case Direction::Rising:
      return {{-1, -1}, {1, 1}};
    case Direction::Vertical:
      return {{0, -1}, {0, 1}};
    case Direction::Falling:
      break;
  }
  return {{1, -1}, {-1, 1}};
}

}  // namespace

std::int32_t MillimetresToPixels(double mm, double resolution) {
  return static_cast<std::int32_t>(mm * resolution / 25.4 + 0.5);
}

std::vector<std::uint8_t> ReduceToGrey(const FrameImage& whole) {
  const FrameImage image = whole.CutToImage();
  const std::int32_t width = image.right - image.left;
  const std::int32_t height = image.bottom - image.top;
  // An area that is inverted or lies outside the image has no positive width or height after the
  // cut and ends here, before any pixel is addressed.
  if (image.pixels == nullptr || width <= 0 || height <= 0 ||
      (image.bitsPerPixel != 16 && image.bitsPerPixel != 32)) {
    return {};
  }
  const std::size_t bytesPerPixel = image.bitsPerPixel / 8;
  const std::size_t stride = static_cast<std::size_t>(image.width) * bytesPerPixel;
  const std::size_t first = image.bitsPerPixel == 32 && image.layout == 3 ? 1 : 0;
  const auto& table = GreyOfSum();
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height));
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = image.pixels + static_cast<std::size_t>(image.top + y) * stride +
                              static_cast<std::size_t>(image.left) * bytesPerPixel;
    std::uint8_t* out = grey.data() + Index(0, y, width);
    if (image.bitsPerPixel == 32) {
      for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4 + first;
        out[x] = table[static_cast<std::size_t>(p[0]) + p[1] + p[2]];
      }
    } else {
      for (std::int32_t x = 0; x < width; ++x) {
        std::uint16_t sample;
        // The copy works at odd addresses too, where reading through a 16-bit pointer would not be
        // allowed. The shift keeps the high byte, so 0x1234 becomes 0x12.
        std::memcpy(&sample, row + static_cast<std::size_t>(x) * 2, sizeof sample);
        out[x] = static_cast<std::uint8_t>(sample >> 8);
      }
    }
  }
  return grey;
}

std::vector<double> SmoothGaussian(const GreyMap& grey, double sigma) {
  const std::int32_t w = grey.width;
  const std::int32_t h = grey.height;
  std::vector<double> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.0);
  // A map too small for the kernel yields zeros at full size, so the result still matches the
  // map's dimensions.
  if (w < 5 || h < 5) return out;
  const Kernel k = GaussianKernel(sigma);
  std::int64_t total = 0;
  for (const auto& row : k) {
    for (const std::int64_t v : row) total += v;
  }
  // 255 times the kernel's sum stays far below 2^31: the row sums run in 32 bits, tap by tap
  // over whole rows.
  std::vector<std::int32_t> sums(static_cast<std::size_t>(w - 4));
  for (std::int32_t y = 2; y < h - 2; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int dy = 0; dy < 5; ++dy) {
      const std::uint8_t* row = grey.pixels.data() + Index(0, y - 2 + dy, w);
      for (int dx = 0; dx < 5; ++dx) {
        const auto weight = static_cast<std::int32_t>(k[dy][dx]);
        if (weight == 0) continue;
        const std::uint8_t* p = row + dx;
        for (std::size_t x = 0; x < sums.size(); ++x) sums[x] += weight * p[x];
      }
    }
    // Entry x of the sums belongs to the pixel two columns further right, the centre of its five
    // taps.
    double* o = out.data() + Index(2, y, w);
    const auto divisor = static_cast<double>(total);
    for (std::size_t x = 0; x < sums.size(); ++x) o[x] = sums[x] / divisor;
  }
  return out;
}

std::vector<std::uint8_t> CannyEdges(std::span<const double> smoothed, std::int32_t width,
                                     std::int32_t height) {
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> edges(size, 0);
  if (width < 3 || height < 3 || smoothed.size() < size) return edges;
  // The Sobel gradient. It reads all eight neighbours unchecked, so callers must stay one pixel
  // away from the border.
  auto gradient = [&](std::int32_t x, std::int32_t y) {
    auto p = [&](int dx, int dy) { return smoothed[Index(x + dx, y + dy, width)]; };
    const double gx = -p(-1, -1) + p(1, -1) - 2 * p(-1, 0) + 2 * p(1, 0) - p(-1, 1) + p(1, 1);
    const double gy = -p(-1, -1) - 2 * p(0, -1) - p(1, -1) + p(-1, 1) + 2 * p(0, 1) + p(1, 1);
    return std::pair{gx, gy};
  };
  std::vector<double> magnitude(size, 0.0);
  for (std::int32_t y = 1; y < height - 1; ++y) {
    for (std::int32_t x = 1; x < width - 1; ++x) {
      const auto [gx, gy] = gradient(x, y);
      magnitude[Index(x, y, width)] = std::sqrt(gx * gx + gy * gy);
    }
  }
  // Magnitudes below the low threshold never make an edge nor let a neighbour be one: only
  // the others need their direction and the comparison along it.
  std::vector<double> kept(size, 0.0);
  // This needs a pass of its own: the comparison looks at neighbours to the right and below, whose
  // magnitudes must already be there.
  for (std::int32_t y = 1; y < height - 1; ++y) {
    for (std::int32_t x = 1; x < width - 1; ++x) {
      const double m = magnitude[Index(x, y, width)];
      if (m < kHysteresisLow) continue;
      const auto [gx, gy] = gradient(x, y);
      const auto [before, after] = AlongDirection(QuantisedDirection(gx, gy));
      // Ties count as maxima. With a strict comparison, two equal pixels side by side across an
      // edge would suppress each other and leave a gap.
      if (m >= magnitude[Index(x + before.x, y + before.y, width)] &&
          m >= magnitude[Index(x + after.x, y + after.y, width)]) {
        kept[Index(x, y, width)] = m;
      }
    }
  }
  // Smoothing leaves two rows and columns of zeros around the map, and the gradient at positions 1
  // and 2 would see the jump from them as an edge. The margins also mean that a map under 8 pixels
  // in either direction gets no edges.
  for (std::int32_t y = 3; y < height - 4; ++y) {
    for (std::int32_t x = 3; x < width - 4; ++x) {
      const double m = kept[Index(x, y, width)];
      bool edge = m > kHysteresisHigh;
      // A weak pixel counts only when it touches a strong one directly; the link is not followed
      // further. With 15, 15 and 21 in a row, the middle pixel becomes an edge and the first does
      // not.
      if (m >= kHysteresisLow && !edge) {
        for (int dy = -1; dy <= 1 && !edge; ++dy) {
          for (int dx = -1; dx <= 1 && !edge; ++dx) {
            edge = kept[Index(x + dx, y + dy, width)] > kHysteresisHigh;
          }
        }
      }
      if (edge) edges[Index(x, y, width)] = 255;
    }
  }
  return edges;
}

double ByteStandardDeviation(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return -1;
  double sum = 0;
  double squares = 0;
  for (const std::uint8_t b : bytes) {
    sum += b;
    squares += static_cast<double>(b) * b;
  }
  const double n = static_cast<double>(bytes.size());
  // One value has no spread, and n - 1 would be zero below.
  if (n < 2) return 0;
  // For 10, 20 and 30 this is (1400 - 3600 / 3) / 2 = 100, so the result is 10. The maximum stops
  // rounding from putting a tiny negative number under the root.
  return std::sqrt(std::max(0.0, (squares - sum * sum / n) / (n - 1)));
}

double RegionStandardDeviation(const GreyMap& grey, std::int32_t left, std::int32_t top,
                               std::int32_t right, std::int32_t bottom) {
  // At does not check its coordinates, so the clamping has to come first. A rectangle wholly
  // outside the map collects no bytes and gives -1.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, grey.width);
  bottom = std::min(bottom, grey.height);
  std::vector<std::uint8_t> bytes;
  for (std::int32_t y = top; y < bottom; ++y) {
    for (std::int32_t x = left; x < right; ++x) bytes.push_back(grey.At(x, y));
  }
  return ByteStandardDeviation(bytes);
}

}  // namespace vq

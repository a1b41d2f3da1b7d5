/*
 * Resizes interleaved 16-bit RGB in two separable passes. For each axis a table is built once that
 * lists, per output sample, the first source sample and its normalised weights. The first pass
 * applies the horizontal table to every source row and keeps floats; the second combines those
 * rows with the vertical table and rounds once, at the end.
 */
#include "raw/rgb_resize.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

constexpr int kPlanes = 3;
constexpr double kFullScale = 65535.0;

// The source samples one output sample of an axis is made of, with their weights.
struct Tap {
  std::uint32_t first = 0;
  std::vector<float> weights;  // for first, first + 1, ...
};

// Reducing 4 samples to 2 gives scale 0.5 and support 2; output 0 has its centre at 0.5 and takes
// samples 0..2 with weights 0.75, 0.75, 0.25, divided by their sum 1.75. `from` must be at least
// 1.
std::vector<Tap> TapsFor(std::uint32_t from, std::uint32_t to) {
  const double scale = static_cast<double>(to) / from;
  const double support = std::max(1.0, 1.0 / scale);
  std::vector<Tap> taps(to);
  for (std::uint32_t i = 0; i < to; ++i) {
    const double centre = (i + 0.5) / scale - 0.5;
    const auto low = static_cast<std::int64_t>(std::max(0.0, std::ceil(centre - support)));
    const auto high =
        static_cast<std::int64_t>(std::min<double>(from - 1, std::floor(centre + support)));
    Tap& tap = taps[i];
    double sum = 0;
    for (std::int64_t k = low; k <= high; ++k) {
      const double w = std::max(0.0, 1.0 - std::abs(static_cast<double>(k) - centre) / support);
      tap.weights.push_back(static_cast<float>(w));
      sum += w;
    }
    tap.first = static_cast<std::uint32_t>(low);
    if (sum <= 0) {  // a centre beyond the last sample takes the nearest one
      tap.first = static_cast<std::uint32_t>(std::clamp<double>(std::round(centre), 0, from - 1));
      tap.weights.assign(1, 1.0f);
      continue;
    }
    // The window is cut off at the image edges, so dividing by the actual sum keeps flat areas at
    // their value there too.
    for (float& w : tap.weights) w = static_cast<float>(w / sum);
  }
  return taps;
}

}  // namespace

SampleBuffer<std::uint16_t> ResizeRgb16(std::span<const std::uint16_t> rgb, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t newWidth,
                                        std::uint32_t newHeight) {
  const std::vector<Tap> across = TapsFor(width, newWidth);
  const std::vector<Tap> down = TapsFor(height, newHeight);
  // Rows first, into floats, then columns.
  std::vector<float> rows(std::size_t{newWidth} * height * kPlanes);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint16_t* in = rgb.data() + std::size_t{y} * width * kPlanes;
    float* out = rows.data() + std::size_t{y} * newWidth * kPlanes;
    for (std::uint32_t x = 0; x < newWidth; ++x) {
      const Tap& t = across[x];
      for (int p = 0; p < kPlanes; ++p) {
        float v = 0;
        for (std::size_t k = 0; k < t.weights.size(); ++k)
          v += t.weights[k] * in[(t.first + k) * kPlanes + p];
        out[std::size_t{x} * kPlanes + p] = v;
      }
    }
  }
  // The new samples start unset; the loops below write each of them once.
  SampleBuffer<std::uint16_t> result(std::size_t{newWidth} * newHeight * kPlanes);
  const std::size_t rowSamples = std::size_t{newWidth} * kPlanes;
  for (std::uint32_t y = 0; y < newHeight; ++y) {
    const Tap& t = down[y];
    std::uint16_t* out = result.data() + y * rowSamples;
    for (std::size_t i = 0; i < rowSamples; ++i) {
      double v = 0;
      for (std::size_t k = 0; k < t.weights.size(); ++k)
        v += t.weights[k] * rows[(t.first + k) * rowSamples + i];
      // Adding 0.5 makes the truncating cast round to nearest, and the clamp keeps 65535.5 from
      // overflowing the cast.
      out[i] = static_cast<std::uint16_t>(std::clamp(v + 0.5, 0.0, kFullScale));
    }
  }
  return result;
}

}  // namespace vq

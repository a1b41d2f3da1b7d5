#pragma once
// Synthetic pictures for the descreening tests: halftone screens, text on a screen, noise.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace vq::test {

// A planar-row picture: row r, plane p, column x at (r * planes + p) * width + x.
template <typename T>
struct PlanarPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t planes = 0;
  std::vector<T> samples;

  T& At(std::int32_t x, std::int32_t y, std::int32_t p) {
    return samples[(static_cast<std::size_t>(y) * planes + p) * width + x];
  }
  [[nodiscard]] T At(std::int32_t x, std::int32_t y, std::int32_t p) const {
    return samples[(static_cast<std::size_t>(y) * planes + p) * width + x];
  }
};

// A sinusoidal halftone screen at 45 degrees with `period` pixels between dots (600 dpi
// over 150 lpi: 4), around `mean` (a fraction of full scale) with `amplitude`, plus a little
// noise. Each plane is the same screen, darkened a little per plane.
template <typename T>
PlanarPicture<T> ScreenPicture(std::int32_t width, std::int32_t height, std::int32_t planes,
                               double period, double mean, double amplitude, unsigned seed = 1) {
  constexpr double kFull = sizeof(T) == 1 ? 255.0 : 65535.0;
  PlanarPicture<T> picture{width, height, planes, {}};
  picture.samples.resize(static_cast<std::size_t>(width) * height * planes);
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 0.01);
  const double w = 2.0 * std::numbers::pi / period;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const double u = (x + y) / std::numbers::sqrt2;
      const double v = (x - y) / std::numbers::sqrt2;
      const double screen = (std::cos(w * u) + std::cos(w * v)) / 2.0;
      for (std::int32_t p = 0; p < planes; ++p) {
        const double value = mean - 0.02 * p + amplitude * screen + noise(random);
        picture.At(x, y, p) = static_cast<T>(std::clamp(value, 0.0, 1.0) * kFull);
      }
    }
  }
  return picture;
}

// The amplitude of the 45-degree screen of `period` in plane 0 over the inner rectangle:
// the magnitude of the picture's correlation with the screen's two waves.
template <typename T>
double ScreenAmplitude(const PlanarPicture<T>& picture, double period, std::int32_t margin) {
  const double w = 2.0 * std::numbers::pi / period;
  double re = 0.0;
  double im = 0.0;
  double count = 0.0;
  for (std::int32_t y = margin; y < picture.height - margin; ++y) {
    for (std::int32_t x = margin; x < picture.width - margin; ++x) {
      const double u = (x + y) / std::numbers::sqrt2;
      re += picture.At(x, y, 0) * std::cos(w * u);
      im += picture.At(x, y, 0) * std::sin(w * u);
      count += 1.0;
    }
  }
  return 2.0 * std::hypot(re, im) / count;
}

template <typename T>
double PlaneMean(const PlanarPicture<T>& picture, std::int32_t plane) {
  double sum = 0.0;
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = 0; x < picture.width; ++x) sum += picture.At(x, y, plane);
  }
  return sum / (static_cast<double>(picture.width) * picture.height);
}

// Uniform noise samples, for comparing twins of a pass.
template <typename T>
std::vector<T> NoiseSamples(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int32_t> sample(0, sizeof(T) == 1 ? 255 : 65535);
  std::vector<T> samples(count);
  for (T& s : samples) s = static_cast<T>(sample(random));
  return samples;
}

}  // namespace vq::test

#pragma once
// Pictures the filter tests make: flat areas, edges and noise, at 8 or 16 bits.
#include <cstdint>
#include <vector>

namespace vq::test {

// A repeatable noise source.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // Uniform in -amplitude..amplitude.
  int Around(int amplitude) { return static_cast<int>(Next() % (2 * amplitude + 1)) - amplitude; }

 private:
  std::uint32_t state_;
};

// `planes` planes of `width` x `height` samples, plane rows one after another in each row:
// a dark and a light half with a diagonal edge, a bright square and noise of `noise` levels.
template <typename T>
std::vector<T> EdgePicture(int width, int height, int planes, int maximum, int noise,
                           std::uint32_t seed = 7) {
  Noise n(seed);
  std::vector<T> samples(static_cast<std::size_t>(width) * height * planes);
  for (int y = 0; y < height; ++y) {
    for (int p = 0; p < planes; ++p) {
      for (int x = 0; x < width; ++x) {
        int v = (x + y / 3 < width / 2) ? maximum / 4 : maximum * 3 / 4;
        if (x % 40 > 30 && y % 50 > 35) v = maximum - maximum / 10 + p * (maximum / 40);
        v += noise * maximum / 255 == 0 ? 0 : n.Around(noise * maximum / 255);
        if (v < 0) v = 0;
        if (v > maximum) v = maximum;
        samples[(static_cast<std::size_t>(y) * planes + p) * width + x] = static_cast<T>(v);
      }
    }
  }
  return samples;
}

}  // namespace vq::test

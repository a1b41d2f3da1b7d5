#pragma once
// Known images for the decoder tests: a mosaic of four flat colour patches and a linear
// gradient, with the levels they are stored at.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "formats/byte_source.h"
#include "raw/dng_decoder.h"
#include "raw/synthetic_dng.h"

namespace vq::test {

inline constexpr double kFixtureBlack = 512;
inline constexpr double kFixtureWhite = 16383;
inline constexpr std::uint32_t kPatchWidth = 10;
inline constexpr std::uint32_t kPatchHeight = 10;

// Stored red, green and blue of the four patches (left to right, top to bottom).
inline constexpr std::array<std::array<std::uint16_t, 3>, 4> kPatchColours = {
    {{8000, 12000, 3000}, {1000, 2000, 15000}, {16000, 16000, 16000}, {600, 9000, 900}}};

// The 0..65535 value a stored sample decodes to at the fixture's levels.
[[nodiscard]] inline std::uint16_t Decoded(double stored, double black = kFixtureBlack,
                                           double white = kFixtureWhite) {
  const double v = (stored - black) / (white - black) * 65535.0;
  return static_cast<std::uint16_t>(std::lround(std::fmax(0.0, std::fmin(65535.0, v))));
}

[[nodiscard]] inline int PatchOf(std::uint32_t x, std::uint32_t y) {
  return static_cast<int>((y / kPatchHeight) * 2 + x / kPatchWidth);
}

// A 20 x 20 red-green/green-blue mosaic of the four patches.
[[nodiscard]] inline TestDng PatchMosaic() {
  TestDng d;
  d.width = 2 * kPatchWidth;
  d.height = 2 * kPatchHeight;
  d.samples.resize(std::size_t{d.width} * d.height);
  for (std::uint32_t y = 0; y < d.height; ++y) {
    for (std::uint32_t x = 0; x < d.width; ++x) {
      const int colour = static_cast<int>(d.cfaPattern[(y % 2) * 2 + x % 2]);
      d.samples[std::size_t{y} * d.width + x] =
          kPatchColours[static_cast<std::size_t>(PatchOf(x, y))][static_cast<std::size_t>(colour)];
    }
  }
  d.rawTags = {Shorts(50714, {static_cast<std::int64_t>(kFixtureBlack)}),
               Shorts(50717, {static_cast<std::int64_t>(kFixtureWhite)})};
  return d;
}

// A linear RGB image whose samples all differ: R, G and B from position.
[[nodiscard]] inline std::uint16_t GradientSample(std::uint32_t x, std::uint32_t y, int s,
                                                  int bits) {
  const std::uint32_t max = (1u << bits) - 1;
  return static_cast<std::uint16_t>((x * 997u + y * 613u + static_cast<std::uint32_t>(s) * 4099u) %
                                    (max + 1));
}

[[nodiscard]] inline TestDng GradientLinear(std::uint32_t width, std::uint32_t height, int bits) {
  TestDng d;
  d.width = width;
  d.height = height;
  d.mosaic = false;
  d.samplesPerPixel = 3;
  d.bits = bits;
  d.samples.resize(std::size_t{width} * height * 3);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (int s = 0; s < 3; ++s)
        d.samples[(std::size_t{y} * width + x) * 3 + static_cast<std::size_t>(s)] =
            GradientSample(x, y, s, bits);
  return d;
}

[[nodiscard]] inline DngError DecodeBytes(const std::vector<std::uint8_t>& bytes, RawImage& image) {
  auto source = ByteSource::FromMemory(bytes);
  return DecodeDng(*source, image);
}

}  // namespace vq::test

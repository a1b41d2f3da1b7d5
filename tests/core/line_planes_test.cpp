#include "core/line_planes.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <vector>

namespace {

std::uint8_t Mean8(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>((r + g + b) / 3);
}
std::uint16_t Mean16(std::uint16_t r, std::uint16_t g, std::uint16_t b) {
  return static_cast<std::uint16_t>((r + g + b) / 3);
}

}  // namespace

TEST_CASE("a plane is taken from every line of line-interleaved rows") {
  // Two lines of width 2: R R G G B B per line.
  const std::vector<std::uint8_t> rows = {10, 11, 20, 21, 30, 31, 40, 41, 50, 51, 60, 61};
  std::uint8_t out[4] = {};
  REQUIRE(vq::ExtractLinePlane8(rows.data(), out, 2, 2, vq::LinePlane::Green, false, Mean8));
  CHECK(std::vector<std::uint8_t>(out, out + 4) == std::vector<std::uint8_t>{20, 21, 50, 51});
  REQUIRE(vq::ExtractLinePlane8(rows.data(), out, 2, 2, vq::LinePlane::Grey, false, Mean8));
  CHECK(std::vector<std::uint8_t>(out, out + 4) == std::vector<std::uint8_t>{20, 21, 50, 51});
  REQUIRE(vq::ExtractLinePlane8(rows.data(), out, 2, 2, vq::LinePlane::Blue, false, Mean8));
  CHECK(out[3] == 61);
}

TEST_CASE("the mask marks dark samples, most significant bit first, row by row") {
  // One line of nine red samples (two mask bytes), the other planes bright.
  std::vector<std::uint8_t> line8(27, 255);
  const std::uint8_t reds[9] = {0, 127, 128, 255, 0, 255, 255, 255, 1};
  for (int i = 0; i < 9; ++i) line8[i] = reds[i];
  std::uint8_t mask[2] = {0xAA, 0xAA};
  REQUIRE(vq::ExtractLinePlane8(line8.data(), mask, 1, 9, vq::LinePlane::Red, true, Mean8));
  CHECK(mask[0] == 0xC8);  // 1 1 0 0 1 0 0 0
  CHECK(mask[1] == 0x80);

  std::vector<std::uint16_t> line16(6, 0);
  line16[0] = 32767;
  line16[1] = 32768;
  REQUIRE(vq::ExtractLinePlane16(line16.data(), mask, 1, 2, vq::LinePlane::Red, true, Mean16));
  CHECK(mask[0] == 0x80);
}

TEST_CASE("plane extraction refuses what it cannot do") {
  std::uint8_t rows[3] = {};
  std::uint8_t out[1] = {};
  CHECK_FALSE(vq::ExtractLinePlane8(nullptr, out, 1, 1, vq::LinePlane::Red, false, Mean8));
  CHECK_FALSE(vq::ExtractLinePlane8(rows, nullptr, 1, 1, vq::LinePlane::Red, false, Mean8));
  CHECK_FALSE(vq::ExtractLinePlane8(rows, out, 1, 1, static_cast<vq::LinePlane>(4), false, Mean8));
  CHECK_FALSE(vq::ExtractLinePlane8(rows, out, 1, 1, vq::LinePlane::Grey, false, nullptr));
}

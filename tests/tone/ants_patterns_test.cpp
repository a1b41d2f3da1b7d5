/*
 * Checks the eight rows of the pattern returned for a phase number, first against literal bytes,
 * then phase against phase.
 */
#include <doctest/doctest.h>

#include "tone/ants_patterns.h"

TEST_CASE("the ants' bands shift by one pixel per phase; the last pattern is a checker") {
  using Rows = std::array<std::uint8_t, 8>;
  CHECK(vq::AntsPatternRows(0) == Rows{0xE1, 0xC3, 0x87, 0x0F, 0x1E, 0x3C, 0x78, 0xF0});
  CHECK(vq::AntsPatternRows(8) == Rows{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA});
  // Each phase moves every row's band by one pixel against the one before.
  for (int k = 1; k < 8; ++k) {
    const Rows before = vq::AntsPatternRows(k - 1), now = vq::AntsPatternRows(k);
    for (int i = 0; i < 8; ++i) {
      CAPTURE(k);
      CAPTURE(i);
      const std::uint8_t b = before[std::size_t(i)];
      // The cast drops the bits shifted past the byte: 0xE1 gives 0x70 | 0x7080, which is cut to
      // 0xF0.
      const auto rotatedRight = std::uint8_t((b >> 1) | (b << 7));
      CHECK(now[std::size_t(i)] == rotatedRight);
    }
  }
}

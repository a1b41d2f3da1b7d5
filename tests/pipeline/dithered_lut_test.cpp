#include <doctest/doctest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "core/byte_scramble.h"
#include "pipeline/dithered_lut.h"

using namespace vq;

TEST_CASE("dithered lookup: the noise refines the level and runs on") {
  DitheredLut lut;
  REQUIRE(lut.Init(256, 6, 12345));
  REQUIRE(lut.TableSize() == 16384);
  // The curve 2 x level, kept below 256: entry 64 v + r holds 2 (v + r / 64).
  auto table = lut.Table();
  for (int i = 0; i < lut.TableSize(); ++i) {
    table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::min(255, 2 * i / 64));
  }
  std::vector<std::uint8_t> row(4000, 50);
  std::vector<std::uint8_t> first(row.size());
  std::vector<std::uint8_t> second(row.size());
  lut.Apply(row, first, 1, 4000, 0, 1, 0, 1);
  lut.Apply(row, second, 1, 4000, 0, 1, 0, 1);
  CHECK(first != second);
  const double mean = std::accumulate(first.begin(), first.end(), 0.0) / first.size();
  CHECK(mean == doctest::Approx(100.5).epsilon(0.01));  // 2 x (50 + about a half)
  for (const std::uint8_t v : first) {
    CHECK((v == 100 || v == 101));
  }
  // The same seed gives the same noise.
  DitheredLut again;
  REQUIRE(again.Init(256, 6, 12345));
  std::copy(table.begin(), table.end(), again.Table().begin());
  std::vector<std::uint8_t> repeat(row.size());
  again.Apply(row, repeat, 1, 4000, 0, 1, 0, 1);
  CHECK(repeat == first);
}

TEST_CASE("dithered lookup without noise, with strides and with bad arguments") {
  DitheredLut lut;
  REQUIRE(lut.Init(16, 0, 1));
  for (int i = 0; i < 16; ++i) {
    lut.Table()[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(100 + i);
  }
  // Two lines of three samples, every second byte, into packed output.
  const std::vector<std::uint8_t> source = {1, 0, 2, 0, 3, 0, 0, 0, 4, 0, 5, 0, 200, 0};
  std::vector<std::uint8_t> out(6, 0);
  lut.Apply(source, out, 2, 3, 8, 2, 3, 1);
  CHECK(out == std::vector<std::uint8_t>{101, 102, 103, 104, 105, 115});  // 200 beyond the levels
  std::vector<std::uint8_t> untouched(6, 9);
  lut.Apply({}, untouched, 1, 6, 0, 1, 0, 1);
  lut.Apply(source, untouched, 2, 7, 8, 2, 3, 1);  // would run past both buffers
  CHECK(untouched == std::vector<std::uint8_t>(6, 9));
  CHECK_FALSE(lut.Init(256, 17, 1));
}

TEST_CASE("byte scrambler") {
  std::vector<std::uint8_t> bytes(64);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  const std::vector<std::uint8_t> original = bytes;
  ScrambleBytes(bytes, 1);
  CHECK(bytes[0] == (0x00 ^ 0xA7));  // 16807
  CHECK(bytes[1] == (0x01 ^ 0xF1));  // 282475249
  ScrambleBytes(bytes, 1);
  CHECK(bytes == original);
  for (const std::uint32_t seed : {0u, 2147483647u}) {
    std::vector<std::uint8_t> b = original;
    ScrambleBytes(b, seed);
    for (std::size_t i = 0; i < b.size(); ++i) {
      CHECK(b[i] == static_cast<std::uint8_t>(~original[i]));
    }
  }
  std::vector<std::uint8_t> high = original;
  ScrambleBytes(high, 0xFFFFFFFFu);  // seeds above 2^31 stay in the generator's range
  ScrambleBytes(high, 0xFFFFFFFFu);
  CHECK(high == original);
}

TEST_CASE("the dithered table serves as a channel quantiser of the bitmap passes") {
  DitheredLut lut;
  REQUIRE(lut.Init(256, 0, 1));
  for (int i = 0; i < 256; ++i) {
    lut.Table()[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
  }
  // Two bottom-up rows of two BGR pixels: the blue bytes, last row first.
  std::uint8_t rows[12] = {1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0};
  DitheredLut::RunQuantiser(&lut, rows + 6, rows + 6, 2, 2, -6, 3, -6, 3);
  CHECK(rows[0] == 254);
  CHECK(rows[3] == 253);
  CHECK(rows[6] == 252);
  CHECK(rows[9] == 251);
}

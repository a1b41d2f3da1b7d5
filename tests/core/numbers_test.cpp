#include <doctest/doctest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/bit_array.h"
#include "core/byte_order.h"
#include "core/counted_number.h"
#include "core/counted_string.h"
#include "core/fixed_point.h"
#include "core/hsl_color.h"
#include "core/numeric_measures.h"
#include "core/order_statistics.h"
#include "core/unit_samples.h"

using namespace vq;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string Formatted(double value, std::int16_t decimals) {
  CountedString text;
  FixedToCounted(text, value, decimals);
  return std::string(reinterpret_cast<const char*>(text) + 1, text[0]);
}

}  // namespace

TEST_CASE("fixed point rounds by adding a half and truncating toward zero") {
  CHECK(FixedRatio(1, 3) == 21845);
  CHECK(FixedRatio(-1, 2) == -32767);  // -32768 + 0.5 truncates toward zero
  CHECK(FixedRatio(1, 0) == INT32_MIN);
  CHECK(FixedRatio16(-3, 2) == -98303);
  CHECK(FixedMulInt(98304, 3) == 5);    // 1.5 x 3 = 4.5 rounds up
  CHECK(FixedMulInt(-98304, 3) == -4);  // -4.5 + 0.5 = -4
  CHECK(FixedToDouble(-32768) == -0.5);
  CHECK(DoubleToFixed(1.5) == 98304);
  CHECK(DoubleToFixed(-1.2 / 65536) == 0);
  CHECK(AddHalfAndTruncate(-1.5) == -1);
  CHECK(TruncateToInt32(kNaN) == INT32_MIN);
  CHECK(TruncateToInt32(3e9) == INT32_MIN);
  CHECK(TruncateToInt32(-2.9) == -2);
  CHECK(TruncateToInt32(-2147483648.9) == INT32_MIN);
}

TEST_CASE("byte order and unit samples") {
  std::uint16_t word = 0x1234;
  SwapBytes16(&word);
  CHECK(word == 0x3412);
  std::uint32_t dword = 0x12345678;
  SwapBytes32(&dword);
  CHECK(dword == 0x78563412u);
  std::uint16_t words[3] = {0x0102, 0xA0B0, 0x00FF};
  CHECK(SwapBytes16Array(words) == 3);
  CHECK(words[1] == 0xB0A0);
  CHECK(words[2] == 0xFF00);
  std::uint16_t pair[2] = {1, 2};
  SwapShortPair(pair);
  CHECK(pair[0] == 2);
  CHECK(pair[1] == 1);

  const std::uint8_t bytes[] = {0x12, 0x34, 0x56, 0x78};
  CHECK(ReadLe16(bytes) == 0x3412);
  CHECK(ReadBe16(bytes) == 0x1234);
  CHECK(ReadLe32(bytes) == 0x78563412u);
  CHECK(ReadBe32(bytes) == 0x12345678u);
  CHECK(ReadOrdered32(bytes, true) == ReadBe32(bytes));
  CHECK(ReadOrdered16(bytes, false) == ReadLe16(bytes));
  std::uint8_t written[4] = {};
  WriteLe32(written, 0x12345678u);
  CHECK(ReadBe32(written) == 0x78563412u);
  WriteBe32(written, 0xA1B2C3D4u);
  CHECK(written[0] == 0xA1);
  CHECK(written[3] == 0xD4);
  WriteLe16(written, 0xBEEF);
  WriteBe16(written + 2, 0xBEEF);
  CHECK(ReadBe32(written) == 0xEFBEBEEFu);

  const float floats[] = {1.2f, -0.1f, 0.5f, 1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
  std::uint16_t samples[6];
  UnitFloatsToWords(floats, samples);
  const std::uint16_t expected[] = {65535, 0, 32768, 65535, 0, 0};
  CHECK(std::memcmp(samples, expected, sizeof expected) == 0);
  const std::uint16_t back[] = {0, 65535, 13107};
  float unit[3];
  WordsToUnitFloats(back, unit);
  CHECK(unit[0] == 0.0f);
  CHECK(unit[1] == 1.0f);
  CHECK(unit[2] == doctest::Approx(0.2f));
}

TEST_CASE("bit arrays run most significant bit first") {
  std::uint8_t bits[2] = {0, 0};
  SetBit(bits, 9);
  CHECK(bits[1] == 0x40);
  CHECK(TestBit(bits, 9) == 0x40);
  CHECK(TestBit(bits, 8) == 0);
  SetBit(bits, 0);
  CHECK(bits[0] == 0x80);
  ClearBit(bits, 9);
  CHECK(bits[1] == 0);

  std::uint8_t bytes[11];
  std::memset(bytes, 7, sizeof bytes);
  BitsToBytesInverted(bits, bytes, 0);
  CHECK(bytes[0] == 7);
  SetBit(bits, 7);
  BitsToBytesInverted(bits, bytes, 10);
  const std::uint8_t inverted[] = {0, 255, 255, 255, 255, 255, 255, 0, 255, 255, 7};
  CHECK(std::memcmp(bytes, inverted, sizeof inverted) == 0);
}

TEST_CASE("RGB to HSL and back") {
  struct Row {
    double r, g, b, undefinedHue;
    double hue, saturation, lightness;
  };
  const Row rows[] = {
      {1, 0, 0, 0, 0, 1, 0.5},
      {1, 0, 0, 1234, 1, 1, 0.5},  // a marked missing hue leaves pure red at 1
      {0, 1, 0, 0, 1.0 / 3, 1, 0.5},
      {0, 0, 1, 0, 2.0 / 3, 1, 0.5},
      {0.5, 0.5, 0.5, 0.25, 0.25, 0, 0.5},
      {0, 0, 0, 1234, 1234, 0, 0},
      {1, 1, 0.5, 0, 1.0 / 6, 1, 0.75},
      {0.2, 0.4, 0.3, 0, 5.0 / 12, 1.0 / 3, 0.3},
  };
  for (const Row& row : rows) {
    CAPTURE(row.r);
    CAPTURE(row.g);
    CAPTURE(row.b);
    double h = -1, s = -1, l = -1;
    RgbToHsl(row.r, row.g, row.b, &h, &s, &l, row.undefinedHue);
    CHECK(h == doctest::Approx(row.hue));
    CHECK(s == doctest::Approx(row.saturation));
    CHECK(l == doctest::Approx(row.lightness));
  }

  // Every colour of a coarse cube survives the round trip.
  for (int i = 0; i < 6 * 6 * 6; ++i) {
    const double r = (i % 6) / 5.0, g = (i / 6 % 6) / 5.0, b = (i / 36) / 5.0;
    double h, s, l, r2 = -1, g2 = -1, b2 = -1;
    RgbToHsl(r, g, b, &h, &s, &l, 0);
    HslToRgb(h, s, l, &r2, &g2, &b2);
    CHECK(r2 == doctest::Approx(r));
    CHECK(g2 == doctest::Approx(g));
    CHECK(b2 == doctest::Approx(b));
  }

  double r = 9, g = 9, b = 9;
  HslToRgb(1, 1, 0.5, &r, &g, &b);  // a hue of 1 is red
  CHECK(r == 1);
  CHECK(g == 0);
  HslToRgb(0.5, 1, 0, &r, &g, &b);  // no lightness
  CHECK(r + g + b == 0);
  r = g = b = 9;
  HslToRgb(-0.1, 1, 0.5, &r, &g, &b);
  HslToRgb(2.0, 1, 0.5, &r, &g, &b);
  CHECK(r == 9);  // no sextant: left unwritten
  CHECK(b == 9);
}

TEST_CASE("numbers formatted into counted strings") {
  struct Row {
    double value;
    std::int16_t decimals;
    const char* text;
  };
  const Row rows[] = {
      {0.5, 2, "0.50"},
      {3.14159, 2, "3.14"},
      {-2, 1, "-2.0"},
      {-0.001, 2, "-0.00"},
      {0.005, 2, "0.01"},
      {12.345, 3, "12.345"},
      {0.05, 1, "0.1"},
      {1.0, 4, "1.0000"},
      {0.4, 0, "0"},
      {0.7, 0, "1"},
      {-0.7, 0, "-1"},
      {2.5, 0, "3"},
      {70000.4, 0, "70000"},  // whole, not cut to 16 bits
      {3000000.25, 2, "3000000.25"},
      {1e10, 0, "10000000000"},
      {2.6, -1, "3"},  // fewer than no decimals count as none
      {0.123456789, 12, "0.123456789"},
      {2.25, 1, "2.3"},
      {1.15, 1, "1.2"},
      {-2.25, 1, "-2.3"},
  };
  for (const Row& row : rows) {
    CAPTURE(row.value);
    CAPTURE(row.decimals);
    CHECK(Formatted(row.value, row.decimals) == row.text);
  }
  CHECK(Formatted(1e300, 2).size() == 255);  // cut to the counted string's room
}

TEST_CASE("numbers read from counted strings") {
  struct Row {
    const char* text;
    double value;
    const char* left;  // the buffer afterwards
  };
  const Row rows[] = {
      {"3,25", 3.25, "3.25"},
      {"-0.05", -0.05, "0.05"},
      {".5", 0.5, ".5"},
      {"+7", 7, "7"},
      {"abc", 0, "abc"},
      {"", 0, ""},
      {"12", 12, "12"},
      {"1.", 1, "1."},
      {"-,5", -0.5, ".5"},
      {"1234567890.5", 123456789.5, "1234567890.5"},
      {"0.1234567891", 0.123456789, "0.1234567891"},
      {"2.007x", 2.007, "2.007x"},
  };
  for (const Row& row : rows) {
    CAPTURE(row.text);
    CountedString buffer;
    CountedFromC(buffer, row.text);
    CHECK(CountedToDouble(buffer) == doctest::Approx(row.value).epsilon(1e-12));
    CHECK(std::strcmp(reinterpret_cast<const char*>(buffer), row.left) == 0);
  }
}

TEST_CASE("medians and order statistics") {
  struct Row {
    std::vector<std::int32_t> values;
    std::int32_t median;
  };
  const Row rows[] = {
      {{1, 2, 3, 4}, 3},  // 2.5 rounds away from zero
      {{-1, -2}, -2},
      {{5}, 5},
      {{9, 1, 5}, 5},
      {{-3, -4, 100, -100}, -4},
      {{INT32_MAX, INT32_MAX}, INT32_MAX},
      {{}, 0},
  };
  for (const Row& row : rows) {
    CHECK(MedianInt32(row.values) == row.median);
  }

  const double values[] = {0.5, -2, 7, kNaN, 3};
  CHECK(NthSmallest(std::span(values), 0) == -2);
  CHECK(NthSmallest(std::span(values), 3) == 7);
  CHECK(std::isnan(NthSmallest(std::span(values), 4)));
  CHECK(NthSmallest(std::span(values), 5) == 0);
  CHECK(values[0] == 0.5);  // the caller's values stay
  const std::uint32_t big[] = {4000000000u, 1, 3000000000u};
  CHECK(NthSmallest(std::span(big), 2) == 4000000000u);
  const std::int32_t small[] = {3, -1};
  CHECK(NthSmallest(std::span(small), 0) == -1);

  std::int32_t sorted[] = {5, -7, 3, 0};
  std::qsort(sorted, 4, sizeof sorted[0], CompareInt32);
  CHECK(sorted[0] == -7);
  CHECK(sorted[3] == 5);
  std::uint32_t unsignedValues[] = {3000000000u, 2};
  std::qsort(unsignedValues, 2, sizeof unsignedValues[0], CompareUInt32);
  CHECK(unsignedValues[0] == 2);
  const double one = 1;
  CHECK(CompareDouble(&kNaN, &one) == 0);
  CHECK(CompareDouble(&one, &values[1]) == 1);
}

TEST_CASE("integer logarithms and distances") {
  struct Row {
    double x;
    std::int16_t log2;
  };
  const Row rows[] = {{8, 3}, {9.9, 3}, {1, 0}, {0.5, 0}, {2, 1}, {-4, 0}, {1e20, 31}, {kNaN, 0}};
  for (const Row& row : rows) {
    CHECK(IntLog2(row.x) == row.log2);
  }
  const double a[] = {1, 2, 3};
  const double b[] = {4, 6, 3};
  CHECK(VectorDistance(a, b) == 5);
  CHECK(VectorDistance(a, {}) == 0);
}

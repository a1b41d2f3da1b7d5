/*
 * Checks the 3D colour table kernels for 8-bit, 16-bit and real rows against PlainPixel, a slow
 * double-precision interpolation over the same entries. Seeded random tables test agreement at
 * arbitrary colours, while identity tables, whose answers can be worked out by hand, show what
 * truncation costs in the top cell. The other cases cover a null table, exact grid points,
 * reversed channels, reals outside 0 to 1 and masks. Many calls use one buffer as source and
 * destination, so the kernels must work in place.
 */
#include "colorcorrect/colour_lut_3d.h"

#include <doctest/doctest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "colorcorrect/rect_mask.h"

namespace vq {
namespace {

constexpr PixelLayout kInterleaved{3, 1};

// Each grid point stores its own coordinates times step, capped at top. With step 8, index 32
// would give 256, too large for 8 bits, so it holds 255 and the last cell spans 7 levels.
template <class T>
std::unique_ptr<ColourLut3DOf<T>> IdentityTable(double step, double top) {
  auto table = std::make_unique<ColourLut3DOf<T>>();
  for (int a = 0; a < kLutGridPoints; ++a)
    for (int b = 0; b < kLutGridPoints; ++b)
      for (int c = 0; c < kLutGridPoints; ++c) {
        const std::size_t at = ColourLut3DOf<T>::Index(a, b, c);
        const int idx[3] = {a, b, c};
        for (int ch = 0; ch < 3; ++ch)
          table->values[at + ch] = static_cast<T>(std::min(idx[ch] * step, top));
      }
  return table;
}

template <class T>
std::unique_ptr<ColourLut3DOf<T>> RandomTable(std::mt19937& rng, double top) {
  auto table = std::make_unique<ColourLut3DOf<T>>();
  std::uniform_real_distribution<double> dist(0.0, top);
  for (T& v : table->values)
    v = static_cast<T>(std::is_floating_point_v<T> ? dist(rng) : std::floor(dist(rng)));
  return table;
}

// The interpolation written out tetrahedron by tetrahedron, in doubles, as the reference.
template <class T>
void PlainPixel(const ColourLut3DOf<T>& t, const double v[3], int gridShift, double out[3]) {
  int i[3];
  double f[3];
  for (int c = 0; c < 3; ++c) {
    // gridShift also picks the input kind: 0 means reals, otherwise it counts the low bits that
    // form the fraction. With 3, the input 255 gives cell 31 and fraction 7/8.
    if (gridShift == 0) {
      // The factor is 32 - 1/2048, so 1.0 falls in cell 31 with fraction 0.9995 and the corner at
      // i + 1 is index 32, not 33.
      const double s = std::clamp(v[c], 0.0, 1.0) * 31.99951171875;
      i[c] = static_cast<int>(s);
      f[c] = s - i[c];
    } else {
      const int n = static_cast<int>(v[c]);
      i[c] = n >> gridShift;
      f[c] = (n & ((1 << gridShift) - 1)) / double(1 << gridShift);
    }
  }
  auto P = [&](int a, int b, int c, int ch) {
    return double(t.values[ColourLut3DOf<T>::Index(i[0] + a, i[1] + b, i[2] + c) + ch]);
  };
  for (int ch = 0; ch < 3; ++ch) {
    double r;
    // The cell is cut into five tetrahedra, four at the corners 000, 011, 101 and 110 and one in
    // the middle. A corner case starts from its corner and adds the change along the three edges
    // leaving it. Points on a shared face get the same value from either side.
    if (f[0] + f[1] + f[2] <= 1) {
      r = P(0, 0, 0, ch) + f[2] * (P(0, 0, 1, ch) - P(0, 0, 0, ch)) +
          f[1] * (P(0, 1, 0, ch) - P(0, 0, 0, ch)) + f[0] * (P(1, 0, 0, ch) - P(0, 0, 0, ch));
    } else if (f[1] + f[2] - f[0] >= 1) {
      r = P(0, 1, 1, ch) + (1 - f[2]) * (P(0, 1, 0, ch) - P(0, 1, 1, ch)) +
          (1 - f[1]) * (P(0, 0, 1, ch) - P(0, 1, 1, ch)) + f[0] * (P(1, 1, 1, ch) - P(0, 1, 1, ch));
    } else if (f[2] + f[0] - f[1] >= 1) {
      r = P(1, 0, 1, ch) + (1 - f[2]) * (P(1, 0, 0, ch) - P(1, 0, 1, ch)) +
          f[1] * (P(1, 1, 1, ch) - P(1, 0, 1, ch)) + (1 - f[0]) * (P(0, 0, 1, ch) - P(1, 0, 1, ch));
    } else if (f[1] + f[0] - f[2] >= 1) {
      r = P(1, 1, 0, ch) + f[2] * (P(1, 1, 1, ch) - P(1, 1, 0, ch)) +
          (1 - f[1]) * (P(1, 0, 0, ch) - P(1, 1, 0, ch)) +
          (1 - f[0]) * (P(0, 1, 0, ch) - P(1, 1, 0, ch));
    } else {
      // The middle tetrahedron joins 111, 001, 010 and 100. The failed tests above keep its
      // weights positive, and 111 gets the rest: at f = (0.5, 0.5, 0.5) each corner counts 1/4.
      r = P(1, 1, 1, ch) + (f[2] - f[1] - f[0] + 1) / 2 * (P(0, 0, 1, ch) - P(1, 1, 1, ch)) +
          (f[1] - f[2] - f[0] + 1) / 2 * (P(0, 1, 0, ch) - P(1, 1, 1, ch)) +
          (f[0] - f[1] - f[2] + 1) / 2 * (P(1, 0, 0, ch) - P(1, 1, 1, ch));
    }
    out[ch] = r;
  }
}

TEST_CASE("the integer kernels agree with the plain interpolation to within the truncation") {
  std::mt19937 rng(7);
  const auto t8 = RandomTable<std::uint8_t>(rng, 255.0);
  const auto t16 = RandomTable<std::uint16_t>(rng, 65535.0);
  const auto tr = RandomTable<double>(rng, 1.0);
  std::uniform_int_distribution<int> d8(0, 255), d16(0, 65535);
  std::uniform_real_distribution<double> dr(0.0, 1.0);
  for (int n = 0; n < 20000; ++n) {
    std::uint8_t p8[3] = {std::uint8_t(d8(rng)), std::uint8_t(d8(rng)), std::uint8_t(d8(rng))};
    std::uint8_t o8[3];
    ApplyColourLutRow(p8, o8, t8.get(), 1, kInterleaved, kInterleaved, 0, 0, nullptr);
    const double v8[3] = {double(p8[0]), double(p8[1]), double(p8[2])};
    double ref[3];
    PlainPixel(*t8, v8, 3, ref);
    // The 8-bit kernel must give the exact value cut to a whole level, so 99.875 expects 99.
    for (int c = 0; c < 3; ++c) CHECK(o8[c] == static_cast<int>(std::floor(ref[c] + 1e-9)));

    std::uint16_t p16[3] = {std::uint16_t(d16(rng)), std::uint16_t(d16(rng)),
                            std::uint16_t(d16(rng))};
    std::uint16_t o16[3];
    ApplyColourLutRow16(p16, o16, t16.get(), 1, kInterleaved, kInterleaved);
    const double v16[3] = {double(p16[0]), double(p16[1]), double(p16[2])};
    PlainPixel(*t16, v16, 11, ref);
    // Weights lose two bits before the sum: within one level of the exact value.
    for (int c = 0; c < 3; ++c) CHECK(std::abs(o16[c] - ref[c]) <= 1.5);

    const double pr[3] = {dr(rng), dr(rng), dr(rng)};
    double orr[3];
    ApplyColourLutRowReal(pr, orr, tr.get(), 1, kInterleaved, kInterleaved);
    PlainPixel(*tr, pr, 0, ref);
    for (int c = 0; c < 3; ++c)
      CHECK(orr[c] == doctest::Approx(std::clamp(ref[c], 0.0, 1.0)).epsilon(1e-12));
  }
}

TEST_CASE("an identity table keeps 8- and 16-bit colours but for the top cell's truncation") {
  const auto t8 = IdentityTable<std::uint8_t>(8, 255);
  std::vector<std::uint8_t> row(256 * 3);
  for (int v = 0; v < 256; ++v) row[v * 3] = row[v * 3 + 1] = row[v * 3 + 2] = std::uint8_t(v);
  ApplyColourLutRow(row.data(), row.data(), t8.get(), 256, kInterleaved, kInterleaved, 0, 0,
                    nullptr);
  for (int v = 0; v < 256; ++v) {
    // Up to 248 the table is exact. The top cell rises only from 248 to 255 over 8 input levels,
    // so 252 becomes 248 + 28 / 8 = 251 and 255 becomes 248 + 49 / 8 = 254.
    const int expected = v <= 248 ? v : 248 + 7 * (v - 248) / 8;
    CHECK(row[v * 3] == expected);
    CHECK(row[v * 3 + 2] == expected);
  }
  CHECK(row[255 * 3] == 254);

  const auto t16 = IdentityTable<std::uint16_t>(2048, 65535);
  std::vector<std::uint16_t> row16;
  for (int v = 0; v < 65536; v += 7)
    row16.insert(row16.end(), {std::uint16_t(v), std::uint16_t(v), std::uint16_t(65535 - v)});
  // 63487 is the last value below the top cell, which starts at 31 x 2048. This pixel goes in last
  // so that the final check finds its 65535 at size - 3.
  row16.insert(row16.end(), {65535, 0, 63487});
  const std::vector<std::uint16_t> before = row16;
  ApplyColourLutRow16(row16.data(), row16.data(), t16.get(), std::int32_t(row16.size() / 3),
                      kInterleaved, kInterleaved);
  for (std::size_t i = 0; i < row16.size(); ++i) {
    if (before[i] < 63488) CHECK(row16[i] == before[i]);
  }
  // 63488 + 2047 x 2047 / 2048 is just over 65534, and the fraction is cut off.
  CHECK(row16[row16.size() - 3] == 65534);
}

TEST_CASE("null tables, grid points, planar rows and real inputs outside the range") {
  std::mt19937 rng(3);
  const auto t8 = RandomTable<std::uint8_t>(rng, 255.0);
  // Multiples of 8 leave no fraction, so the colour hits grid point (1, 2, 3) and must return the
  // stored entry.
  std::uint8_t row[3] = {8, 16, 24};
  ApplyColourLutRow(row, row, nullptr, 1, kInterleaved, kInterleaved, 0, 0, nullptr);
  CHECK(row[0] == 8);
  ApplyColourLutRow(row, row, t8.get(), 1, kInterleaved, kInterleaved, 0, 0, nullptr);
  const std::size_t at = ColourLut3D::Index(1, 2, 3);
  CHECK(row[0] == t8->values[at]);
  CHECK(row[1] == t8->values[at + 1]);
  CHECK(row[2] == t8->values[at + 2]);

  // A DIB row: blue, green, red in memory, addressed from the red byte with offset -1.
  std::uint8_t dib[6] = {24, 16, 8, 0, 0, 0};
  ApplyColourLutRow(dib + 2, dib + 2, t8.get(), 1, {3, -1}, {3, -1}, 0, 0, nullptr);
  CHECK(dib[2] == t8->values[at]);
  CHECK(dib[0] == t8->values[at + 2]);

  const auto tr = RandomTable<double>(rng, 1.0);
  // PlainPixel cannot be the reference here: std::clamp passes NaN through, and casting that to
  // int is undefined. The kernel runs again at the limits instead, so NaN and negatives must act
  // as 0 and larger values as 1.
  const double low[3] = {-0.5, std::nan(""), 0.0};
  const double high[3] = {1.7, 1.0, 1e300};
  const double lowRef[3] = {0.0, 0.0, 0.0};
  const double highRef[3] = {1.0, 1.0, 1.0};
  double a[3], b[3];
  ApplyColourLutRowReal(low, a, tr.get(), 1, kInterleaved, kInterleaved);
  ApplyColourLutRowReal(lowRef, b, tr.get(), 1, kInterleaved, kInterleaved);
  for (int c = 0; c < 3; ++c) CHECK(a[c] == b[c]);
  ApplyColourLutRowReal(high, a, tr.get(), 1, kInterleaved, kInterleaved);
  ApplyColourLutRowReal(highRef, b, tr.get(), 1, kInterleaved, kInterleaved);
  for (int c = 0; c < 3; ++c) CHECK(a[c] == b[c]);
}

TEST_CASE("a mask limits the 8-bit table except during the colour-grid pass") {
  auto table = std::make_unique<ColourLut3D>();
  table->values.fill(200);  // every colour becomes (200, 200, 200)
  // Corrects six pixels of value 100 at columns 10 to 15 of row 5 and returns the first channel of
  // each.
  auto run = [&](MaskRegionRecord* mask, PreviewPassMode pass) {
    std::vector<std::uint8_t> row(6 * 3, 100);
    ApplyColourLutRow(row.data(), row.data(), table.get(), 6, kInterleaved, kInterleaved, 10, 5,
                      mask, pass);
    std::vector<int> first;
    for (int k = 0; k < 6; ++k) first.push_back(row[k * 3]);
    return first;
  };
  MaskRegionRecord mask;
  CHECK(run(&mask, PreviewPassMode::Normal) == std::vector<int>(6, 200));  // no region
  test::SetRectMask(&mask, {12, 0, 14, 10}, 255, false);                   // no band renders
  CHECK(run(&mask, PreviewPassMode::Normal) == std::vector<int>{100, 100, 200, 200, 100, 100});
  // Both products are cut separately; cutting only their sum would give 150.
  test::SetRectMask(&mask, {12, 0, 14, 10}, 128);
  // floor(200 x 128 / 255) + floor(100 x 127 / 255) = 100 + 49
  CHECK(run(&mask, PreviewPassMode::Normal) == std::vector<int>{100, 100, 149, 149, 100, 100});
  CHECK(run(&mask, PreviewPassMode::ColourGrid) == std::vector<int>(6, 200));
  // A region that misses the row blocks the correction, whereas a record without a region lets it
  // through everywhere.
  test::SetRectMask(&mask, {12, 6, 14, 10}, 255);  // the row lies above the region
  CHECK(run(&mask, PreviewPassMode::Normal) == std::vector<int>(6, 100));
}

}  // namespace
}  // namespace vq

/*
 * Checks the numeric building blocks of the filters against values worked out by hand or summed
 * directly: powers and spline weights, vectors, matrices, image buffers, score tables and a
 * Fourier transform. Each test builds its own small input, so the cases share no state and need no
 * order.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "filters/dft2d.h"
#include "filters/image_buffer.h"
#include "filters/numeric_containers.h"
#include "filters/screen_detector.h"

namespace vq {

TEST_CASE("integer powers and the cubic B-spline") {
  CHECK(IntPowerDouble(2.0, -3) == 0.125);
  CHECK(IntPowerDouble(-2.0, 3) == -8.0);
  CHECK(IntPowerFloat(7.5f, 0) == 1.0f);
  CHECK(IntPowerDouble(1.5, 10) == doctest::Approx(std::pow(1.5, 10)));
  struct Weight {
    float x;
    double expected;
  };
  // The spline is 2/3 - x * x + |x|^3 / 2 up to 1 and reaches 0 at distance 2. At 0.5 that is
  // 32/48 - 12/48 + 3/48 = 23/48.
  for (const Weight& w :
       {Weight{0.0f, 2.0 / 3.0}, Weight{1.0f, 1.0 / 6.0}, Weight{-1.0f, 1.0 / 6.0},
        Weight{2.0f, 0.0}, Weight{-2.5f, 0.0}, Weight{0.5f, 23.0 / 48.0}}) {
    CAPTURE(w.x);
    CHECK(CubicBSplineWeight(w.x) == doctest::Approx(w.expected).epsilon(1e-6));
  }
  // The four weights of any fraction sum to 1.
  const float f = 0.3f;
  // The distances are 1.3, 0.3, 0.7 and 1.7, those of the four samples around a point. A sum of 1
  // keeps a constant line constant when it is resampled.
  CHECK(CubicBSplineWeight(f + 1) + CubicBSplineWeight(f) + CubicBSplineWeight(1 - f) +
            CubicBSplineWeight(2 - f) ==
        doctest::Approx(1.0).epsilon(1e-6));
}

TEST_CASE("vectors: the maximum never falls below 0, normalising uses the absolute sum") {
  DoubleVector v(3);
  v[0] = -1.0;
  v[1] = -2.0;
  v[2] = -5.0;
  CHECK(v.Max() == 0.0);
  CHECK(v.Min() == -5.0);
  // The divisor is 1 + 2 + 5 = 8, so the signs survive: -5 becomes -0.625.
  v.NormaliseBySum();
  CHECK(v[2] == doctest::Approx(-0.625));
  DoubleVector longer(5);
  longer[4] = 9.0;
  // Copying from a shorter vector replaces the first three values and keeps both the length and
  // the tail.
  longer.CopyFrom(v);
  CHECK(longer.Count() == 5);
  CHECK(longer[0] == doctest::Approx(-0.125));
  CHECK(longer[4] == 9.0);
}

TEST_CASE("matrices are placed into each other around their centres") {
  DoubleMatrix small;
  small.Allocate(3, 3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) small.At(i, j) = i * 3 + j + 1;
  }
  DoubleMatrix big;
  big.Allocate(5, 5);
  // The offset is (5 - 3) / 2 = 1 on each side, so the small corner lands at (1, 1) and the border
  // stays 0.
  big.Assign(small);  // keeps its 5 x 5 size
  CHECK(big.Rows() == 5);
  CHECK(big.At(1, 1) == 1.0);
  CHECK(big.At(3, 3) == 9.0);
  CHECK(big.At(0, 0) == 0.0);
  CHECK(big.Sum() == 45.0);
  big.SubtractCentred(small);
  CHECK(big.Sum() == 0.0);
  DoubleMatrix tiny;
  tiny.Allocate(1, 1);
  tiny.AddCentred(small);  // larger: nothing happens
  CHECK(tiny.At(0, 0) == 0.0);
  DoubleMatrix empty;
  empty.Assign(small);  // takes the other's size
  CHECK(empty.Rows() == 3);
  CHECK(empty.At(2, 2) == 9.0);

  // The full result has 3 + 3 - 1 = 5 rows. Its corners are single products, 1 * 1 and 9 * 9, and
  // its total is the product of both sums.
  const DoubleMatrix full = Convolve(small, small);
  CHECK(full.Rows() == 5);
  CHECK(full.At(0, 0) == 1.0);
  CHECK(full.At(4, 4) == 81.0);
  CHECK(full.Sum() == 45.0 * 45.0);
}

TEST_CASE("image buffers count samples past their end as 0") {
  ImageBuffer8 image;
  REQUIRE(image.Allocate(4, 3, 1));
  for (std::int64_t i = 0; i < image.SampleCount(); ++i) image.Data()[i] = 2;
  // Both ends of each range count: 4 rows * 3 columns * 2 = 24.
  CHECK(image.RectSum(0, 3, 0, 2, 0) == 24.0);
  CHECK(image.RectSum(2, 9, 0, 2, 0) == 12.0);  // rows 4..9 lie past the end
  image.Free();
  CHECK(image.Height() == 1);
  CHECK(image.Width() == 0);
}

TEST_CASE("statistics tables: the first strict maximum, row 0 when nothing scores") {
  BlockStatTable table;
  table.Allocate(4, 2);
  table.At(0, 1) = {0, 0, 0.0, 7, 8};
  CHECK(table.BestInColumn(1) == 0.0);
  CHECK(table.BestX() == 7);
  CHECK(table.BestY() == 8);
  table.At(1, 0) = {0, 0, 0.5, 100, 0};
  // Rows 1 and 3 tie at 0.5; the earlier one must win, which the x of 100 shows.
  table.At(3, 0) = {0, 0, 0.5, 300, 0};
  CHECK(table.BestInColumn(0) == 0.5);
  CHECK(table.BestX() == 100);
}

TEST_CASE("the table-driven transform matches the direct sum") {
  // 200 is no power of two and is shorter than the 256 given to the transform below.
  constexpr int n = 200;
  std::vector<double> re(n), im(n), work(2 * n);
  for (int m = 0; m < n; ++m) {
    re[m] = std::sin(m * 0.37) * 40 + (m % 7);
    im[m] = std::cos(m * 0.11) * 10;
  }
  std::vector<double> expectRe(n), expectIm(n);
  for (int k = 0; k < n; ++k) {
    const double t = -1.0 * k * 2.0 * std::numbers::pi / n;
    for (int m = 0; m < n; ++m) {
      expectRe[k] += re[m] * std::cos(m * t) - im[m] * std::sin(m * t);
      expectIm[k] += re[m] * std::sin(m * t) + im[m] * std::cos(m * t);
    }
    expectRe[k] /= n;
    expectIm[k] /= n;
  }
  Dft2D dft(256);
  dft.Transform1D(re, im, work);
  for (int k = 0; k < n; ++k) {
    CAPTURE(k);
    // The scale of 1 keeps a tolerance of about 1e-9 where the expected value is near 0.
    CHECK(re[k] == doctest::Approx(expectRe[k]).epsilon(1e-9).scale(1.0));
    CHECK(im[k] == doctest::Approx(expectIm[k]).epsilon(1e-9).scale(1.0));
  }
  // A constant line: the constant at 0, nothing elsewhere.
  std::vector<double> flatRe(n, 3.0), flatIm(n, 0.0);
  dft.Transform1D(flatRe, flatIm, work);
  CHECK(flatRe[0] == doctest::Approx(3.0));
  for (int k = 1; k < n; ++k) CHECK(std::fabs(flatRe[k]) + std::fabs(flatIm[k]) < 1e-9);
}

}  // namespace vq

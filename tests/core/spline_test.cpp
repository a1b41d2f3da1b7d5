#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/curve_spline.h"
#include "core/piecewise_linear.h"

using namespace vq;

namespace {

// The spline as plainly as it can be written: sample abscissae and values in arrays of
// m + 3 entries, every interval found by a search from the top.
template <typename W, typename P, typename T, typename Store>
void PlainSplineTable(const std::vector<P>& xs, const std::vector<P>& ys, std::vector<T>& table,
                      Store store) {
  const int n = static_cast<int>(xs.size());
  const int m = static_cast<int>(table.size());
  std::vector<W> G(m + 3), R(m + 3);
  W X[100]{}, Y[100]{}, U[100]{}, D[100]{}, H[100]{};
  for (int i = 1; i <= n; ++i) {
    X[i] = static_cast<W>(xs[i - 1]);
    Y[i] = static_cast<W>(ys[i - 1]);
  }
  X[0] = W(2) * X[1] - X[2];
  Y[0] = W(2) * Y[1] - Y[2];
  X[n + 1] = W(2) * X[n] - X[n - 1];
  Y[n + 1] = W(2) * Y[n] - Y[n - 1];
  const W s = (X[n] - X[1]) / static_cast<W>(m - 1);
  for (int i = 1; i <= m; ++i) {
    G[i] = static_cast<W>(i - 1) * s + X[1];
  }
  G[0] = X[0];
  G[m + 1] = X[n + 1];
  for (int i = 1; i <= n; ++i) {
    H[i] = X[i + 1] - X[i];
    D[i] = W(2) * (X[i + 1] - X[i - 1]);
    U[i] = W(6) * ((Y[i + 1] - Y[i]) / (X[i + 1] - X[i]) - (Y[i] - Y[i - 1]) / (X[i] - X[i - 1]));
  }
  H[0] = H[1];
  D[0] = D[2];
  U[0] = 0;
  U[n] = 0;
  for (int i = 1; i <= n; ++i) {
    const W f = H[i - 1] / D[i - 1];
    U[i] = U[i] - f * U[i - 1];
    D[i] = D[i] - f * H[i - 1];
  }
  W* M = U;
  M[n + 1] = U[n] / D[n];
  for (int k = n; k >= 0; --k) {
    M[k] = (U[k] - M[k + 1] * H[k]) / D[k];
  }
  for (int j = 0; j <= m + 2; ++j) {
    const W t = G[j];
    if (!(t > X[0] && t < X[n])) {
      R[j] = t == X[0] ? Y[0] : Y[n];
      continue;
    }
    int lo = n - 1;
    while (lo > 1 && t - X[lo] < 0) {
      --lo;
    }
    const W d = t - X[lo];
    const W h = X[lo + 1] - X[lo];
    const W a = (M[lo + 1] - M[lo]) * d / (W(6) * h) + W(0.5) * M[lo];
    const W b = (Y[lo + 1] - Y[lo]) / h + a * d - (W(2) * M[lo] + M[lo + 1]) * h / W(6);
    R[j] = b * d + Y[lo];
  }
  for (int i = 0; i < m; ++i) {
    table[i] = store(R[i + 1]);
  }
}

template <typename T, typename W>
T Cut(W v, W top) {
  return v < 0 ? T(0) : (v > top ? T(top) : T(v));
}

std::uint16_t Store16(double v) {
  return v < 0 || v > 65535 ? Cut<std::uint16_t>(v, 65535.0)
                            : Cut<std::uint16_t>(static_cast<float>(v), 65535.0f);
}

struct Curve {
  std::vector<double> xs, ys;
};

// Control points with strictly increasing abscissae over [0, span] and ordinates in [0, range].
Curve RandomCurve(std::mt19937& random, int n, double span, double range, bool whole) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Curve curve;
  std::vector<double> cuts(n - 2);
  for (double& c : cuts) {
    c = unit(random) * span;
  }
  curve.xs = {0.0, span};
  curve.xs.insert(curve.xs.end(), cuts.begin(), cuts.end());
  if (whole) {
    for (double& x : curve.xs) {
      x = std::round(x);
    }
  }
  std::sort(curve.xs.begin(), curve.xs.end());
  curve.xs.erase(std::unique(curve.xs.begin(), curve.xs.end()), curve.xs.end());
  for (std::size_t i = 0; i < curve.xs.size(); ++i) {
    curve.ys.push_back(whole ? std::round(unit(random) * range) : unit(random) * range);
  }
  return curve;
}

template <typename P>
std::vector<P> As(const std::vector<double>& values) {
  return std::vector<P>(values.begin(), values.end());
}

}  // namespace

TEST_CASE("the fast spline tables agree bit for bit with the plain evaluation") {
  std::mt19937 random(20240611);
  const int pointCounts[] = {2, 3, 7, 24, 97};
  const int sizes[] = {2, 3, 256, 1000, 16384};
  for (int n : pointCounts) {
    for (int m : sizes) {
      CAPTURE(n);
      CAPTURE(m);
      const Curve c8 = RandomCurve(random, n, 255, 255, true);
      std::vector<std::uint8_t> fast8(m), plain8(m);
      SplineTable8(As<std::uint16_t>(c8.xs), As<std::uint16_t>(c8.ys), fast8);
      PlainSplineTable<float>(As<std::uint16_t>(c8.xs), As<std::uint16_t>(c8.ys), plain8,
                              [](float v) { return Cut<std::uint8_t>(v, 255.0f); });
      CHECK(fast8 == plain8);

      const Curve ci = RandomCurve(random, n, 65535, 65535, true);
      std::vector<std::uint16_t> fastI(m), plainI(m);
      SplineTable16Int(As<std::int32_t>(ci.xs), As<std::int32_t>(ci.ys), fastI);
      PlainSplineTable<float>(As<std::int32_t>(ci.xs), As<std::int32_t>(ci.ys), plainI,
                              [](float v) { return Cut<std::uint16_t>(v, 65535.0f); });
      CHECK(fastI == plainI);

      const Curve cd = RandomCurve(random, n, 3.5, 65535, false);
      std::vector<std::uint16_t> fast16(m), plain16(m);
      SplineTable16(cd.xs, cd.ys, fast16);
      PlainSplineTable<double>(cd.xs, cd.ys, plain16, Store16);
      CHECK(fast16 == plain16);

      const Curve cu = RandomCurve(random, n, 1, 1, false);
      std::vector<double> fastD(m), plainD(m);
      SplineTableDouble(cu.xs, cu.ys, fastD, false);
      PlainSplineTable<double>(cu.xs, cu.ys, plainD, [](double v) { return v; });
      CHECK(std::memcmp(fastD.data(), plainD.data(), m * sizeof(double)) == 0);
    }
  }

  // Abscissae that do not increase are never passed, but they take the plain search and agree.
  const std::vector<double> xs = {0, 10, 5, 20};
  const std::vector<double> ys = {0, 30000, 20000, 65535};
  std::vector<std::uint16_t> fast(300), plain(300);
  SplineTable16(xs, ys, fast);
  PlainSplineTable<double>(xs, ys, plain, Store16);
  CHECK(fast == plain);
}

TEST_CASE("spline tables: known answers") {
  SUBCASE("points on a line give the line") {
    const std::uint16_t xs[] = {0, 100, 200, 254};
    const std::uint16_t ys[] = {0, 50, 100, 127};
    std::vector<std::uint8_t> table(255);
    SplineTable8(xs, ys, table);
    for (int i = 0; i < 255; ++i) {
      CHECK(table[i] == i / 2);
    }
    const double dx[] = {0, 0.25, 1};
    const double dy[] = {1, 0.75, 0};
    std::vector<double> falling(5);
    SplineTableDouble(dx, dy, falling, false);
    CHECK(falling == std::vector<double>{1, 0.75, 0.5, 0.25, 0});
  }

  SUBCASE("a single entry takes the last control point's value") {
    const std::uint16_t xs[] = {0, 128, 255};
    const std::uint16_t ys[] = {3, 200, 99};
    std::uint8_t table[1] = {0};
    SplineTable8(xs, ys, table);
    CHECK(table[0] == 99);
  }

  SUBCASE("overshoots are cut in integer tables and kept in unclamped double tables") {
    const double xs[] = {0, 64, 128, 255};
    const double ys[] = {0, 1, 1, 0};
    std::vector<double> free(256), unit(256);
    SplineTableDouble(xs, ys, free, false);
    SplineTableDouble(xs, ys, unit, true);
    const auto peak = std::max_element(free.begin(), free.end()) - free.begin();
    REQUIRE(free[peak] > 1.01);
    CHECK(unit[peak] == 1.0);
    CHECK(*std::max_element(unit.begin(), unit.end()) == 1.0);

    const std::uint16_t x8[] = {0, 64, 128, 255};
    const std::uint16_t y8[] = {0, 250, 250, 0};
    std::vector<std::uint8_t> bytes(256);
    SplineTable8(x8, y8, bytes);
    CHECK(free[peak] * 250 > 255);  // the same curve, scaled: it rises above 255 here
    CHECK(bytes[peak] == 255);      // cut, not wrapped
    CHECK(bytes[255] == 0);

    const std::uint16_t yLow[] = {250, 0, 0, 250};
    SplineTable8(x8, yLow, bytes);
    CHECK(bytes[peak] == 0);  // undershoots below 0 give 0
  }

  SUBCASE("16-bit tables round to single precision before truncating, when working in doubles") {
    const double xs[] = {0, 1};
    const double ys[] = {0, 1233.9999999};
    std::uint16_t table[2];
    SplineTable16(xs, ys, table);
    CHECK(table[1] == 1234);
    const std::int32_t xi[] = {0, 10};
    const std::int32_t yi[] = {0, 12339};
    std::uint16_t truncated[2];
    SplineTable16Int(xi, yi, std::span(truncated, 2));
    CHECK(truncated[1] == 12339);
    std::uint16_t tenths[11];
    SplineTable16Int(xi, yi, tenths);
    CHECK(tenths[1] == 1233);  // 1233.9 truncates
  }

  SUBCASE("unusable input leaves the table as it was") {
    const double xs[] = {0, 1, 2};
    const double ys[] = {5, 6, 7};
    std::uint16_t table[4] = {9, 9, 9, 9};
    SplineTable16(std::span(xs, 1), std::span(ys, 1), table);
    CHECK(table[0] == 9);
    std::vector<double> many(kMaxSplinePoints + 1, 1.0);
    SplineTable16(many, many, table);
    CHECK(table[3] == 9);
    SplineTable16(xs, ys, std::span<std::uint16_t>());
  }
}

TEST_CASE("piecewise-linear functions") {
  PiecewiseLinear f;
  const double xs[] = {0, 10, 20};
  const double ys[] = {0, 100, 50};
  CreatePiecewiseLinear(&f, xs, ys);
  REQUIRE(f.xs.size() == 3);
  struct Row {
    double x, y;
  };
  const Row rows[] = {{0, 0}, {5, 50}, {10, 100}, {15, 75}, {20, 50}, {30, 0}, {-1, -10}};
  for (const Row& row : rows) {
    CAPTURE(row.x);
    CHECK(LookupPiecewiseLinear(&f, row.x) == doctest::Approx(row.y));
  }

  // x = xs[1] belongs to the first segment: with a step there the first value wins.
  const double stepX[] = {0, 10, 10, 20};
  const double stepY[] = {0, 10, 90, 100};
  CreatePiecewiseLinear(&f, stepX, stepY);
  CHECK(LookupPiecewiseLinear(&f, 10) == 10);
  CHECK(LookupPiecewiseLinear(&f, 10.5) == doctest::Approx(90.5));

  const double same[] = {4, 4};
  const double values[] = {7, 9};
  CreatePiecewiseLinear(&f, same, values);
  CHECK(LookupPiecewiseLinear(&f, 100) == 7);  // a zero-width segment is flat

  FreePiecewiseLinear(&f);
  CHECK(f.xs.empty());
  CHECK(LookupPiecewiseLinear(&f, 3.5) == 3.5);
  CHECK(LookupPiecewiseLinear(nullptr, -2) == -2);
  FreePiecewiseLinear(nullptr);
}

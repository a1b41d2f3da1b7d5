/*
 * Fits polynomials to sample tables and compares the coefficients, values and correlations with
 * ones known beforehand. A test creates a model for a range of degrees, fills a table sample by
 * sample, lets SolvePolyModel store the coefficients in the model and then evaluates it. Other
 * cases cover what a refused fit leaves behind, the limits of a table and fits that run on several
 * threads at once.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "core/poly_model.h"

using namespace vq;

namespace {

// Samples of `f` on a grid of `side` points per variable over [lo, lo + 1].
template <typename F>
std::unique_ptr<SampleTable> GridSamples(int variables, int side, double lo, F f) {
  // The table is allocated for exactly side ^ variables samples, for example 4 ^ 3 = 64, so it is
  // full when the loop below ends.
  int total = 1;
  for (int v = 0; v < variables; ++v) {
    total *= side;
  }
  auto table = AllocSampleTable(total, variables);
  for (int i = 0; i < total; ++i) {
    std::vector<double> p(variables);
    // The digits of i in base `side` pick the grid point, variable 0 changing fastest: with side
    // 5, i = 7 gives the steps 2 and 1. The division by side - 1 needs at least two points per
    // variable.
    for (int v = 0, rest = i; v < variables; ++v, rest /= side) {
      p[v] = lo + (rest % side) / double(side - 1);
    }
    REQUIRE(AddSample(*table, p, f(p)));
  }
  return table;
}

}  // namespace

TEST_CASE("terms are ordered by degree, then by the last variables' exponents") {
  struct Row {
    int minDegree, maxDegree, variables;
    std::vector<std::int32_t> exponents;
  };
  const Row rows[] = {
      {0, 2, 2, {0, 0, /**/ 1, 0, 0, 1, /**/ 2, 0, 1, 1, 0, 2}},
      {2, 2, 3, {2, 0, 0, 1, 1, 0, 0, 2, 0, 1, 0, 1, 0, 1, 1, 0, 0, 2}},
      {1, 1, 1, {1}},
      {0, 3, 1, {0, 1, 2, 3}},
  };
  for (const Row& row : rows) {
    const auto model = CreatePolyModel(row.minDegree, row.maxDegree, row.variables);
    REQUIRE(model);
    CHECK(model->exponents == row.exponents);
    CHECK(model->coefficientCount * row.variables == static_cast<int>(row.exponents.size()));
    CHECK(model->fittedCount == 0);
  }
  struct Count {
    int minDegree, maxDegree, variables, terms;
  };
  // The number of terms up to degree d in v variables is C(d + v, v). Degrees 1 to 3 in 3
  // variables give C(6, 3) = 20 less the constant, so 19. A minimum above the maximum gives a
  // valid model without terms, not a null one.
  const Count counts[] = {{1, 3, 3, 19}, {1, 2, 3, 9},  {0, 2, 2, 6},
                          {0, 1, 3, 4},  {3, 3, 4, 20}, {2, 1, 2, 0}};
  for (const Count& c : counts) {
    const auto model = CreatePolyModel(c.minDegree, c.maxDegree, c.variables);
    REQUIRE(model);
    CHECK(model->coefficientCount == c.terms);
    CHECK(model->coefficients.size() == static_cast<std::size_t>(c.terms));
  }
  CHECK_FALSE(CreatePolyModel(0, 100000, 3));  // more terms than 32 bits count
}

TEST_CASE("fits recover the polynomial that made the samples") {
  SUBCASE("a line through the origin") {
    auto model = CreatePolyModel(1, 1, 1);
    auto table = AllocSampleTable(5, 1);
    // The model has the single term x and no constant, so these points on y = 2x determine its one
    // coefficient.
    for (double x : {1.0, 2.0, 3.5, -4.0, 10.0}) {
      REQUIRE(AddSample(*table, std::vector<double>{x}, 2 * x));
    }
    double correlation = 0;
    REQUIRE(SolvePolyModel(*model, *table, &correlation));
    CHECK(model->coefficients[0] == doctest::Approx(2.0));
    CHECK(correlation == doctest::Approx(1.0));
    CHECK(model->fittedCount == 1);
  }

  SUBCASE("a quadratic surface in two variables, away from the origin") {
    // 1, x0, x1, x0^2, x0 x1, x1^2; coordinates near 10 make the pivots change rows.
    const double truth[] = {3, -2, 0.5, 1.25, -0.75, 2};
    const auto f = [&](const std::vector<double>& p) {
      return truth[0] + truth[1] * p[0] + truth[2] * p[1] + truth[3] * p[0] * p[0] +
             truth[4] * p[0] * p[1] + truth[5] * p[1] * p[1];
    };
    auto table = GridSamples(2, 5, 10.0, f);
    auto model = CreatePolyModel(0, 2, 2);
    double correlation = 0;
    REQUIRE(SolvePolyModel(*model, *table, &correlation));
    for (int i = 0; i < 6; ++i) {
      CHECK(model->coefficients[i] == doctest::Approx(truth[i]).epsilon(1e-6));
    }
    // This point lies between the grid points, which are 0.25 apart, so the check covers the
    // polynomial itself and not just the fitted samples.
    const std::vector<double> p = {10.3, 10.9};
    CHECK(EvaluatePolyModel(*model, p) == doctest::Approx(f(p)).epsilon(1e-9));
    CHECK(correlation == doctest::Approx(1.0));
    CHECK(PolyModelCorrelation(*model, *table) == doctest::Approx(1.0));
  }

  SUBCASE("a cubic colour response in three variables without a constant term") {
    const auto f = [](const std::vector<double>& p) {
      return 0.8 * p[0] + 0.1 * p[1] * p[2] - 0.3 * p[2] * p[2] * p[2] + 0.05 * p[0] * p[0] * p[1];
    };
    auto table = GridSamples(3, 4, 0.0, f);
    auto model = CreatePolyModel(1, 3, 3);
    REQUIRE(SolvePolyModel(*model, *table));
    const std::vector<double> p = {0.2, 0.7, 0.4};
    CHECK(EvaluatePolyModel(*model, p) == doctest::Approx(f(p)).epsilon(1e-9));
  }

  SUBCASE("noisy samples correlate below 1") {
    auto table = AllocSampleTable(4, 1);
    // The means are both 1.5, so the slope is 4.5 / 5 = 0.9 and the constant 1.5 - 0.9 x 1.5 =
    // 0.15.
    const double ys[] = {0, 1.5, 1.5, 3};
    for (int i = 0; i < 4; ++i) {
      REQUIRE(AddSample(*table, std::vector<double>{double(i)}, ys[i]));
    }
    auto model = CreatePolyModel(0, 1, 1);
    double correlation = 0;
    REQUIRE(SolvePolyModel(*model, *table, &correlation));
    CHECK(model->coefficients[0] == doctest::Approx(0.15));
    CHECK(model->coefficients[1] == doctest::Approx(0.9));
    // The fitted values follow x, so this is Pearson's r of x and y: 4.5 / sqrt(5 x 4.5).
    CHECK(correlation == doctest::Approx(std::sqrt(0.9)).epsilon(1e-12));
  }
}

TEST_CASE("failed fits leave the model as it was") {
  auto model = CreatePolyModel(0, 1, 1);
  auto line = AllocSampleTable(2, 1);
  REQUIRE(AddSample(*line, std::vector<double>{0.0}, 1.0));
  REQUIRE(AddSample(*line, std::vector<double>{1.0}, 3.0));
  REQUIRE(SolvePolyModel(*model, *line));
  const std::vector<double> fitted = model->coefficients;

  auto single = AllocSampleTable(1, 1);
  REQUIRE(AddSample(*single, std::vector<double>{2.0}, 5.0));
  // 42 is a marker: a failed fit must leave the caller's variable alone too, not just the model.
  double correlation = 42;
  // One sample cannot determine two coefficients. The model keeps the line fitted above, y = 1 +
  // 2x, and its fittedCount of 2.
  CHECK_FALSE(SolvePolyModel(*model, *single, &correlation));  // singular
  CHECK(model->coefficients == fitted);
  CHECK(model->fittedCount == 2);
  CHECK(correlation == 42);

  auto planar = AllocSampleTable(3, 2);  // three terms for two variables, two for the model
  CHECK_FALSE(SolvePolyModel(*model, *planar));
  CHECK(PolyModelCorrelation(*model, *planar) == 0);
  CHECK(model->coefficients == fitted);

  // A model without terms can be created but not fitted, even with a table that suits its one
  // variable.
  auto empty = CreatePolyModel(2, 1, 1);
  CHECK_FALSE(SolvePolyModel(*empty, *line));
  CHECK(PolyModelCorrelation(*CreatePolyModel(0, 1, 1), *line) == 0);  // not fitted
}

TEST_CASE("sample tables") {
  auto table = AllocSampleTable(3, 2);
  REQUIRE(table);
  const std::vector<double> p = {1, 2};
  CHECK(AddSample(*table, p, 10));
  CHECK(AddSample(*table, p, 11));
  CHECK(AddSample(*table, p, 12));
  CHECK_FALSE(AddSample(*table, p, 13));  // full
  CHECK(table->count() == 3);
  CHECK(table->Value(2) == 12);
  CHECK(table->Coordinates(1)[1] == 2);
  auto wide = AllocSampleTable(2, 3);
  CHECK_FALSE(AddSample(*wide, p, 1));  // too few coordinates
  CHECK_FALSE(AllocSampleTable(-1, 2));

  // A constant set of values has no correlation.
  auto flat = AllocSampleTable(3, 1);
  for (double x : {1.0, 2.0, 3.0}) {
    REQUIRE(AddSample(*flat, std::vector<double>{x}, 4.0));
  }
  auto model = CreatePolyModel(0, 1, 1);
  double correlation = 1;
  // The fit succeeds with the constant 4 and slope 0. The values have no variance, so the
  // correlation is reported as 0 instead of the result of a division by zero.
  REQUIRE(SolvePolyModel(*model, *flat, &correlation));
  CHECK(correlation == 0);
  CHECK(EvaluatePolyModel(*model, std::vector<double>{9.0}) == doctest::Approx(4.0));
  CHECK(EvaluatePolyModel(*model, {}) == 0);  // too few coordinates
}

TEST_CASE("models of different shapes are built, fitted and evaluated on threads at once") {
  struct Shape {
    int minDegree, maxDegree, variables;
  };
  const Shape shapes[] = {{1, 3, 3}, {0, 3, 2}, {0, 1, 1}, {1, 2, 3}};
  const auto f = [](const std::vector<double>& p) {
    double s = 1;
    for (double x : p) {
      s += x * x - 0.5 * x;
    }
    return s;
  };
  // Returns the sum of the fitted values over the samples, one number that depends on each step
  // from building to evaluating. The fit need not be exact: a model of degrees 1 to 3 has no
  // constant term, although f contains a 1. The sums are therefore compared with each other, not
  // with f.
  const auto run = [&](const Shape& shape) {
    auto table = GridSamples(shape.variables, 4, 0.5, f);
    auto model = CreatePolyModel(shape.minDegree, shape.maxDegree, shape.variables);
    double sum = 0;
    if (model && SolvePolyModel(*model, *table)) {
      for (int i = 0; i < table->count(); ++i) {
        sum += EvaluatePolyModel(*model, table->Coordinates(i));
      }
    }
    return sum;
  };
  std::vector<double> alone;
  for (const Shape& s : shapes) {
    alone.push_back(run(s));
  }
  // Sized before the threads start, so that no write reallocates it; thread t writes only the
  // slots 4t to 4t + 3 and needs no lock.
  std::vector<double> together(4 * 8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 4; ++i) {
        // The shift by t makes neighbouring threads start with different shapes, so unlike models
        // are in work at the same time.
        together[t * 4 + i] = run(shapes[(i + t) % 4]);
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int t = 0; t < 8; ++t) {
    for (int i = 0; i < 4; ++i) {
      // Exact equality is intended: the same operations on the same inputs must give the same
      // bits, and a difference would point to state shared between threads.
      CHECK(together[t * 4 + i] == alone[(i + t) % 4]);
    }
  }
}

/*
 * Fits polynomials in several variables to measured samples and evaluates them. CreatePolyModel
 * counts the terms and lists their exponents once; SolvePolyModel turns a filled SampleTable into
 * normal equations over those terms, solves them and stores the coefficients; evaluation and
 * correlation then read them. The term order made by TermExponents ties everything together:
 * coefficient i belongs to the i-th group of exponents. A model can be evaluated before a fit, but
 * its coefficients are then zero.
 */
#include "core/poly_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace vq {
namespace {

// 2^31, the first count that does not fit std::int32_t. Counts below it can be cast to
// coefficientCount without loss.
constexpr std::uint64_t kTooMany = std::numeric_limits<std::int32_t>::max() + std::uint64_t{1};
constexpr double kSingularPivot = 1e-10;

// C(n, r), or kTooMany when it exceeds 32 bits.
std::uint64_t Binomial(std::uint64_t n, std::uint64_t r) {
  // C(n, r) equals C(n, n - r), so the smaller r gives the shorter loop. The partial products do
  // not shrink as i grows, so passing the limit midway settles the answer, and leaving there keeps
  // the next multiplication within 64 bits.
  r = std::min(r, n - r);
  std::uint64_t result = 1;
  for (std::uint64_t i = 1; i <= r; ++i) {
    // Each partial product is itself a binomial coefficient, so the division is exact.
    result = result * (n - r + i) / i;
    if (result >= kTooMany) {
      return kTooMany;
    }
  }
  return result;
}

// The number of terms of total degree minDegree..maxDegree in `variables` variables, or
// kTooMany.
std::uint64_t TermCount(std::int32_t minDegree, std::int32_t maxDegree, std::int32_t variables) {
  // A negative minDegree counts from degree 0. The 64-bit type keeps the term count and the loop
  // below from overflowing when maxDegree is the largest 32-bit value.
  const std::int64_t low = std::max(minDegree, 0);
  if (variables < 1 || maxDegree < low) {
    return 0;
  }
  if (variables == 1) {
    return static_cast<std::uint64_t>(maxDegree - low + 1);
  }
  std::uint64_t total = 0;
  for (std::int64_t d = low; d <= maxDegree && total < kTooMany; ++d) {
    // Degree d in v variables has C(d + v - 1, v - 1) monomials: for two variables and degrees
    // 0..2 that is 1 + 2 + 3 = 6.
    total += Binomial(static_cast<std::uint64_t>(d + variables - 1),
                      static_cast<std::uint64_t>(variables - 1));
  }
  return std::min(total, kTooMany);
}

// The exponents of every term, `variables` per term, in term order. Within a degree the
// exponents of the last variables count up like digits, the second variable's being the
// lowest digit.
std::vector<std::int32_t> TermExponents(std::int32_t minDegree, std::int32_t maxDegree,
                                        std::int32_t variables, std::size_t termCount) {
  std::vector<std::int32_t> exponents;
  exponents.reserve(termCount * static_cast<std::size_t>(variables));
  std::vector<std::int32_t> e(static_cast<std::size_t>(variables));
  for (std::int64_t d = std::max(minDegree, 0); d <= maxDegree; ++d) {
    const auto degree = static_cast<std::int32_t>(d);
    std::fill(e.begin(), e.end(), 0);
    std::int32_t upperSum = 0;  // the exponents of variables 1 and up
    // Each pass writes one term, then steps to the next. For two variables and degree 2 the terms
    // are (2, 0), (1, 1), (0, 2); then clearing e[1] takes j to 2 and the degree is done.
    for (;;) {
      e[0] = degree - upperSum;
      exponents.insert(exponents.end(), e.begin(), e.end());
      std::int32_t j = 1;
      // Once the upper exponents use up the whole degree, nothing is left to raise the lowest
      // digit, so it is cleared and the carry moves on. In three variables of degree 2, (0, 2, 0)
      // clears e[1], raises e[2] and gives (1, 0, 1).
      while (j < variables && upperSum == degree) {
        upperSum -= e[j];
        e[j] = 0;
        ++j;
      }
      if (j >= variables) {
        break;
      }
      ++e[j];
      ++upperSum;
    }
  }
  return exponents;
}

// x to a whole power by repeated products: the same on every processor, unlike pow.
double IntPower(double x, std::int32_t exponent) {
  // The exponent must be at least 1, since 0 would return x rather than 1; TermValue skips zero
  // exponents for that reason.
  double result = x;
  for (std::int32_t i = 1; i < exponent; ++i) {
    result *= x;
  }
  return result;
}

// The product over the variables, last to first, of each coordinate to its exponent.
double TermValue(const std::int32_t* exponents, std::size_t variables, const double* point) {
  double value = 1.0;
  for (std::size_t j = variables; j-- > 0;) {
    // Skipped coordinates are not read at all, so a constant term yields 1 whatever the point
    // holds.
    if (exponents[j] != 0) {
      value *= IntPower(point[j], exponents[j]);
    }
  }
  return value;
}

// Solves a * x = r for n unknowns by Gaussian elimination with partial pivoting, working on
// `a` (row-major) and `r` in place. False when a pivot is below 1e-10 in magnitude.
bool SolveLinearSystem(std::size_t n, std::vector<double>& x, std::vector<double>& a,
                       std::vector<double>& r) {
  const auto at = [&](std::size_t row, std::size_t column) -> double& {
    return a[row * n + column];
  };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t pivot = i;
    for (std::size_t j = i + 1; j < n; ++j) {
      // Taking the largest entry of the column as pivot keeps each multiplier h at most 1 in
      // magnitude, which limits the growth of rounding errors.
      if (std::fabs(at(j, i)) > std::fabs(at(pivot, i))) {
        pivot = j;
      }
    }
    if (std::fabs(at(pivot, i)) < kSingularPivot) {
      return false;
    }
    if (pivot != i) {
      // The right-hand side must move with its row, or the equations would be mixed up. Columns
      // stay in place, so x keeps the order of the terms.
      std::swap_ranges(a.begin() + static_cast<std::ptrdiff_t>(i * n),
                       a.begin() + static_cast<std::ptrdiff_t>((i + 1) * n),
                       a.begin() + static_cast<std::ptrdiff_t>(pivot * n));
      std::swap(r[i], r[pivot]);
    }
    for (std::size_t k = i + 1; k < n; ++k) {
      const double h = -at(k, i) / at(i, i);
      // Columns left of i are zero in both rows and are not read again.
      for (std::size_t l = i + 1; l < n; ++l) {
        at(k, l) += h * at(i, l);
      }
      at(k, i) = 0.0;
      r[k] += h * r[i];
    }
  }
  // The elimination loop stops one row early, so the last pivot is tested here; for n = 1 this is
  // the only test. n must be at least 1.
  if (std::fabs(at(n - 1, n - 1)) < kSingularPivot) {
    return false;
  }
  // Back substitution from the last unknown up: row e uses the x[l] with l > e, which are already
  // known.
  for (std::size_t e = n; e-- > 0;) {
    double sum = 0.0;
    for (std::size_t l = e + 1; l < n; ++l) {
      sum += at(e, l) * x[l];
    }
    x[e] = (r[e] - sum) / at(e, e);
  }
  return true;
}

}  // namespace

SampleTable::SampleTable(std::int32_t capacity, std::int32_t dimension)
    : capacity_(capacity),
      dimension_(dimension),
      samples_(static_cast<std::size_t>(capacity) * (static_cast<std::size_t>(dimension) + 1)) {}

// Each sample takes dimension + 1 slots. With dimension 2, sample 3 has its value at index 9 and
// its coordinates at 10 and 11. The index is not checked here or in Coordinates.
double SampleTable::Value(std::int32_t sample) const {
  return samples_[static_cast<std::size_t>(sample) * (static_cast<std::size_t>(dimension_) + 1)];
}

std::span<const double> SampleTable::Coordinates(std::int32_t sample) const {
  const std::size_t start =
      static_cast<std::size_t>(sample) * (static_cast<std::size_t>(dimension_) + 1) + 1;
  return std::span<const double>(samples_).subspan(start, static_cast<std::size_t>(dimension_));
}

bool SampleTable::Add(std::span<const double> coordinates, double value) {
  // Coordinates beyond the table's dimension are accepted and ignored.
  if (count_ >= capacity_ || coordinates.size() < static_cast<std::size_t>(dimension_)) {
    return false;
  }
  auto out =
      samples_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(count_) *
                                                     (static_cast<std::size_t>(dimension_) + 1));
  *out++ = value;
  std::copy_n(coordinates.begin(), dimension_, out);
  ++count_;
  return true;
}

std::unique_ptr<SampleTable> AllocSampleTable(std::int32_t capacity, std::int32_t dimension) {
  // A vector asked for more than max_size() throws std::length_error, which the handler below does
  // not catch, so such sizes are turned away first. The 64-bit product cannot overflow for 32-bit
  // inputs.
  if (capacity < 0 || dimension < 0 ||
      static_cast<std::uint64_t>(capacity) * (static_cast<std::uint64_t>(dimension) + 1) >
          std::vector<double>().max_size()) {
    return nullptr;
  }
  try {
    return std::make_unique<SampleTable>(capacity, dimension);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool AddSample(SampleTable& table, std::span<const double> coordinates, double value) {
  return table.Add(coordinates, value);
}

std::unique_ptr<PolyModel> CreatePolyModel(std::int32_t minDegree, std::int32_t maxDegree,
                                           std::int32_t variables) {
  const std::uint64_t terms = TermCount(minDegree, maxDegree, variables);
  const std::uint64_t vars = static_cast<std::uint64_t>(std::max(variables, 0));
  // Dividing by vars tests the size of the exponent list without forming a product that might
  // overflow. No variables or an empty degree range gives zero terms, and the result is then a
  // model without coefficients, not null.
  if (terms >= kTooMany || (vars != 0 && terms > std::vector<std::int32_t>().max_size() / vars)) {
    return nullptr;
  }
  try {
    auto model = std::make_unique<PolyModel>();
    model->minDegree = minDegree;
    model->maxDegree = maxDegree;
    model->variables = variables;
    model->coefficientCount = static_cast<std::int32_t>(terms);
    model->fittedCount = 0;
    model->coefficients.assign(static_cast<std::size_t>(terms), 0.0);
    if (terms != 0) {
      model->exponents = TermExponents(minDegree, maxDegree, variables, terms);
    }
    return model;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool SolvePolyModel(PolyModel& model, const SampleTable& table, double* correlation) {
  const std::int32_t dimension = table.dimension();
  const std::uint64_t terms = TermCount(model.minDegree, model.maxDegree, dimension);
  // A table of dimension 0 has zero terms and is refused here. The last test guards c * c, the
  // size of the normal matrix, in the same overflow-free form.
  if (terms != static_cast<std::uint64_t>(model.coefficientCount) || terms == 0 ||
      terms > std::vector<double>().max_size() / terms) {
    return false;
  }
  const auto c = static_cast<std::size_t>(terms);
  const auto k = static_cast<std::size_t>(dimension);
  try {
    // The terms are those of the table's dimension; that differs from the model's own only
    // for a constant model, whose single term reads no coordinate.
    std::vector<std::int32_t> ownExponents;
    const std::int32_t* exponents = model.exponents.data();
    if (dimension != model.variables) {
      ownExponents = TermExponents(model.minDegree, model.maxDegree, dimension, c);
      exponents = ownExponents.data();
    }
    std::vector<double> normal(c * c, 0.0);
    std::vector<double> rhs(c, 0.0);
    std::vector<double> row(c);
    // Each sample adds the products of its term values to the matrix and its value times them to
    // the right-hand side, so the full list of rows need not be kept.
    for (std::int32_t s = 0; s < table.count(); ++s) {
      const double* point = table.Coordinates(s).data();
      for (std::size_t i = 0; i < c; ++i) {
        row[i] = TermValue(&exponents[i * k], k, point);
      }
      const double value = table.Value(s);
      for (std::size_t i = 0; i < c; ++i) {
        // The matrix is symmetric, so only the part from the diagonal rightwards is summed.
        for (std::size_t j = i; j < c; ++j) {
          normal[i * c + j] += row[i] * row[j];
        }
        rhs[i] += value * row[i];
      }
    }
    // The elimination reads below the diagonal too, so the upper half is mirrored before solving.
    for (std::size_t i = 0; i < c; ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        normal[i * c + j] = normal[j * c + i];
      }
    }
    std::vector<double> solution(c);
    // An empty table leaves the matrix zero and fails at the first pivot. The model has not been
    // touched yet, so a failure keeps its earlier fit.
    if (!SolveLinearSystem(c, solution, normal, rhs)) {
      return false;
    }
    model.coefficients = std::move(solution);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Must be set before the correlation is computed, since PolyModelCorrelation returns 0 while
  // fittedCount is 0.
  model.fittedCount = model.coefficientCount;
  if (correlation != nullptr) {
    *correlation = PolyModelCorrelation(model, table);
  }
  return true;
}

double EvaluatePolyModel(const PolyModel& model, std::span<const double> point) {
  const auto k = static_cast<std::size_t>(std::max(model.variables, 0));
  const auto c = static_cast<std::size_t>(std::max(model.coefficientCount, 0));
  // The fields are public, so the vector sizes are checked against the counts before indexing.
  // Extra coordinates in the point are ignored.
  if (point.size() < k || model.coefficients.size() < c || model.exponents.size() < c * k) {
    return 0.0;
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < c; ++i) {
    sum += model.coefficients[i] * TermValue(&model.exponents[i * k], k, point.data());
  }
  return sum;
}

double PolyModelCorrelation(const PolyModel& model, const SampleTable& table) {
  if (model.fittedCount == 0 || TermCount(model.minDegree, model.maxDegree, table.dimension()) !=
                                    static_cast<std::uint64_t>(model.fittedCount)) {
    return 0.0;
  }
  const std::int32_t n = table.count();
  std::vector<double> fitted;
  try {
    fitted.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return 0.0;
  }
  double meanMeasured = 0.0;
  double meanFitted = 0.0;
  // The means need a full pass of their own before deviations can be summed; the fitted values are
  // kept so that the polynomial is evaluated once per sample.
  for (std::int32_t s = 0; s < n; ++s) {
    fitted[static_cast<std::size_t>(s)] = EvaluatePolyModel(model, table.Coordinates(s));
    meanMeasured += table.Value(s);
    meanFitted += fitted[static_cast<std::size_t>(s)];
  }
  if (n > 0) {
    meanMeasured /= n;
    meanFitted /= n;
  }
  double syy = 0.0;
  double sff = 0.0;
  double syf = 0.0;
  for (std::int32_t s = 0; s < n; ++s) {
    const double dy = table.Value(s) - meanMeasured;
    const double df = fitted[static_cast<std::size_t>(s)] - meanFitted;
    syy += dy * dy;
    sff += df * df;
    syf += dy * df;
  }
  // The divisor n - 1 turns the sums into variances and a covariance; it cancels out of the final
  // quotient.
  if (n > 1) {
    syy /= n - 1;
    sff /= n - 1;
    syf /= n - 1;
  }
  // Avoids dividing by zero; a single sample ends here as well, both its deviations being 0.
  if (sff == 0.0 || syy == 0.0) {
    return 0.0;
  }
  return syf / std::sqrt(sff * syy);
}

}  // namespace vq

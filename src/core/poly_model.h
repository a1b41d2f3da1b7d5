#pragma once
// Linear least-squares fits of multivariate polynomials: calibration fits colour responses in
// one to three variables, camera profiles fit lines through the origin, dust removal fits
// smooth surfaces.
//
// A model's terms are all monomials x0^e0 * ... * x(v-1)^e(v-1) whose total degree lies in
// minDegree..maxDegree, by total degree ascending; within one degree by the exponent of the
// last variable ascending, then of the one before it, and so on, the first variable taking
// the rest of the degree. For two variables and degrees 0..2: 1, x0, x1, x0^2, x0*x1, x1^2.
//
// Nothing here is shared between calls: models and tables may be used on several threads,
// each object by one thread at a time.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vq {

// Measured samples: a value and `dimension` coordinates each.
class SampleTable {
 public:
  SampleTable(std::int32_t capacity, std::int32_t dimension);

  [[nodiscard]] std::int32_t capacity() const { return capacity_; }
  [[nodiscard]] std::int32_t count() const { return count_; }
  [[nodiscard]] std::int32_t dimension() const { return dimension_; }
  [[nodiscard]] double Value(std::int32_t sample) const;
  [[nodiscard]] std::span<const double> Coordinates(std::int32_t sample) const;

  // False when the table is full or fewer than `dimension` coordinates are given.
  [[nodiscard]] bool Add(std::span<const double> coordinates, double value);

 private:
  std::int32_t capacity_;
  std::int32_t dimension_;
  std::int32_t count_ = 0;
  std::vector<double> samples_;  // per sample: the value, then the coordinates
};

// Null for a negative capacity or dimension, or when memory is short.
[[nodiscard]] std::unique_ptr<SampleTable> AllocSampleTable(std::int32_t capacity,
                                                            std::int32_t dimension);
[[nodiscard]] bool AddSample(SampleTable& table, std::span<const double> coordinates, double value);

struct PolyModel {
  std::int32_t minDegree;
  std::int32_t maxDegree;
  std::int32_t variables;
  std::int32_t coefficientCount;
  std::int32_t fittedCount;             // 0 until a fit succeeds, then coefficientCount
  std::vector<double> coefficients;     // one per term, in term order
  std::vector<std::int32_t> exponents;  // `variables` per term, in term order, made once
};

// A model with its coefficients zeroed; null when its terms would not fit 32 bits or memory is
// short.
[[nodiscard]] std::unique_ptr<PolyModel> CreatePolyModel(std::int32_t minDegree,
                                                         std::int32_t maxDegree,
                                                         std::int32_t variables);

// Fits the coefficients to the samples by the normal equations, solved by Gaussian elimination
// with partial pivoting. False, and the model unchanged, when the table's dimension gives
// another term count, the system is singular or memory is short. On success the correlation
// of measured and fitted values is stored when asked.
[[nodiscard]] bool SolvePolyModel(PolyModel& model, const SampleTable& table,
                                  double* correlation = nullptr);

// The polynomial at the point; 0 when the point has fewer coordinates than the model.
[[nodiscard]] double EvaluatePolyModel(const PolyModel& model, std::span<const double> point);

// The correlation of the measured and the fitted values; 0 for an unfitted model, a table of
// another term count, or values (measured or fitted) that do not vary.
[[nodiscard]] double PolyModelCorrelation(const PolyModel& model, const SampleTable& table);

}  // namespace vq

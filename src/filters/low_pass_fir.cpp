/*
 * Computes one-dimensional low-pass taps and spreads them into a two-dimensional kernel. Design
 * fixes cutoff and length and calls BuildTaps; Build2D reads the finished taps, so it has to be
 * called again whenever they change.
 */
#include "filters/low_pass_fir.h"

#include <cmath>
#include <numbers>

namespace vq {

DoubleVector LowPassFir::Design(double cutoff, std::int32_t length, std::int32_t type) {
  cutoff_ = cutoff;
  // A length of 8 becomes 9, which gives the taps a middle one to be symmetric about.
  length_ = length % 2 == 0 ? length + 1 : length;
  BuildTaps(type);
  DoubleVector out;
  out.Resize(taps_.Count());
  out.CopyFrom(taps_);
  return out;
}

void LowPassFir::BuildTaps(std::int32_t type) {
  const std::int32_t n = length_;
  const std::int32_t h = n / 2;
  const double c = cutoff_;
  const double pi = std::numbers::pi;
  taps_.Resize(n);
  for (std::int32_t i = -h; i <= h; ++i) {
    const double x = pi * i * c;
    // sin(x) / x tends to 1 at the centre, so that tap is c and 0 / 0 is avoided.
    taps_[h + i] = i == 0 ? c : c * std::sin(x) / x;
  }
  // Five taps are weighted 0, 0.5, 1, 0.5, 0. A single tap is left out, as n - 1 would be 0.
  if (n > 1) {
    for (std::int32_t k = 0; k < n; ++k) {
      const double e = 2.0 * pi * k / (n - 1);
      taps_[k] *= 0.5 * (1.0 - std::cos(e));
    }
  }
  if (type >= 1 && type <= 6) {
    // Taken half a sample off the peak, at distances 0.5, 1.5 ... from n / 2.
    const double m = n / 2.0;
    // Replaces the sinc taps. With n = 5, taps 0, 1 and 2 lie 2.5, 1.5 and 0.5 from m; the next
    // loop mirrors them.
    for (std::int32_t k = 0; k <= h; ++k) {
      const double z = 20.0 * c * (k - m) / m;
      taps_[k] = std::exp(-0.5 * z * z);
    }
    for (std::int32_t k = h + 1; k < n; ++k) taps_[k] = taps_[n - 1 - k];
  }
  taps_.NormaliseBySum();
}

void LowPassFir::Build2D() {
  const std::int32_t n = taps_.Count();
  const std::int32_t h = n / 2;
  DoubleMatrix f;
  f.Allocate(3, 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    for (std::int32_t j = 0; j < 3; ++j) {
      const bool corner = i != 1 && j != 1;
      const bool centre = i == 1 && j == 1;
      f.At(i, j) = centre ? -0.5 : corner ? 0.125 : 0.25;
    }
  }
  DoubleMatrix kernel;
  kernel.Allocate(n, n);
  DoubleMatrix older;  // T(k - 2)
  older.Allocate(3, 3);
  older.At(1, 1) = 1.0;
  DoubleMatrix previous = f;  // T(k - 1)
  const auto addTerm = [&kernel](const DoubleMatrix& term, double weight) {
    // Scales a copy, because the recurrence below still needs the unscaled term.
    DoubleMatrix scaled = term;
    scaled.Scale(weight);
    kernel.AddCentred(scaled);
  };
  if (h >= 0) addTerm(older, taps_[h]);
  if (h >= 1) addTerm(previous, 2.0 * taps_[h + 1]);
  // Chebyshev recurrence by convolution: T(k) = 2 f T(k - 1) - T(k - 2). Each term counts twice
  // its tap, once for either side of the centre.
  for (std::int32_t k = 2; k <= h; ++k) {
    DoubleMatrix next = Convolve(f, previous);
    next.Scale(2.0);
    next.SubtractCentred(older);
    addTerm(next, 2.0 * taps_[h + k]);
    older = std::move(previous);
    previous = std::move(next);
  }
  kernel.NormaliseBySum();
  kernel2D_ = std::move(kernel);
}

void LowPassFir::Free() {
  kernel2D_.Free();
  taps_.Free();
}

}  // namespace vq

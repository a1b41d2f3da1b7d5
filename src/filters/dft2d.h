#pragma once
// The discrete Fourier transform of the screen detector's 200 x 200 windows, quadratic in
// the line length but with the sines and cosines taken from a table of one period.
#include <cstdint>
#include <span>
#include <vector>

#include "filters/numeric_containers.h"

namespace vq {

class Dft2D {
 public:
  // `sampleRange` 256 for 8-bit data, 65536 for 16-bit.
  explicit Dft2D(std::int32_t sampleRange, std::int32_t direction = 1)
      : direction_(direction), sampleRange_(sampleRange) {}

  // One complex line in place: X(k) = sum over m of z(m) e^(-i direction 2 pi k m / n),
  // divided by n for the forward direction. `work` holds at least 2n doubles.
  void Transform1D(std::span<double> re, std::span<double> im, std::span<double> work);

  // The log-magnitude spectrum of a window (samples less half the range taken as both the
  // real and the imaginary part), not re-centred: zero frequency at row 0, column 0; values
  // (n / 4) x (ln |z| + 3) clamped to 0..255, 0 where |z| is 0, with |z| on the 8-bit scale
  // for either depth.
  template <typename T>
  [[nodiscard]] NumericMatrix<T> MagnitudeImage(const NumericMatrix<T>& window);

 private:
  void PrepareTable(std::int32_t n);

  std::int32_t direction_;
  std::int32_t sampleRange_;
  std::vector<double> cosines_;
  std::vector<double> sines_;
};

}  // namespace vq

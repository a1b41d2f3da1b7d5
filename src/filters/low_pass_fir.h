#pragma once
// Symmetric low-pass FIR kernels of the descreeners: a Hann-windowed sinc or a sampled
// Gaussian, and the circularly symmetric two-dimensional form of a kernel.
#include <cstdint>

#include "filters/numeric_containers.h"

namespace vq {

enum class FirWindow : std::int32_t {
  HannSinc = 0,  // also any value outside 1..6
  Gaussian = 6,  // 1..6 all give the Gaussian; the adaptive descreener uses 6
};

class LowPassFir {
 public:
  // Stores the cutoff and the length (made odd by adding 1), builds the taps and returns a
  // copy of them.
  DoubleVector Design(double cutoff, std::int32_t length, std::int32_t type);
  // Builds the taps of `length` (odd) and `cutoff` as they stand; they sum to 1.
  void BuildTaps(std::int32_t type);
  // Replaces the two-dimensional kernel by the McClellan transform of the taps (at least 3),
  // normalised to sum 1.
  void Build2D();
  void Free();

  void SetCutoff(double cutoff) { cutoff_ = cutoff; }
  void SetLength(std::int32_t length) { length_ = length; }
  [[nodiscard]] const DoubleVector& Taps() const { return taps_; }
  [[nodiscard]] const DoubleMatrix& Kernel2D() const { return kernel2D_; }
  [[nodiscard]] std::int32_t Length() const { return length_; }

 private:
  DoubleVector taps_;
  DoubleMatrix kernel2D_;
  double cutoff_ = 0.0;
  std::int32_t length_ = 0;
};

}  // namespace vq

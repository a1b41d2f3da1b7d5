#pragma once
// The two range-limited smoothing filters of the noise-reduction pass, on float L*a*b* rows
// (plane 0 L*, planes 1 and 2 a* and b*). NoiseFilterKernel smooths the chroma planes with a
// separable Gaussian that ignores neighbours farther than T in L*a*b*; DetailFilterKernel
// moves the lightness 80 % of the way to its range-weighted two-dimensional mean. Both tap
// every s-th neighbour, so that an enlarged preview keeps the number of taps.
#include <cstdint>
#include <vector>

#include "filters/filter_kernel.h"

namespace vq {

// What SetParameters makes of the scale, the exposure factor and the strength.
struct SmoothingParameters {
  float threshold = 0.0f;  // T, in L*a*b* units
  float sigma = 0.0f;      // in pixels of the image filtered
  std::int32_t step = 1;   // s: every s-th neighbour is taken
  std::int32_t radius = 0;
  bool ready = false;
};

// Noise: T = 25 c / 100 e^(1/3), sigma 7a, s = round(a) (at least 1), r = (trunc 2 sigma div s) s.
[[nodiscard]] SmoothingParameters NoiseSmoothingParameters(double scale, double exposureFactor,
                                                           double strength);
// Detail: T = 4 c / 100 e^(1/3), sigma 2a, r = round(2 sigma), then a multiple of s.
[[nodiscard]] SmoothingParameters DetailSmoothingParameters(double scale, double exposureFactor,
                                                            double strength);

// What the two filters share: their parameters and weights, and the choice between the
// plain and the SSE twin of each call. `Kernel` supplies `Run<T, kSse>`.
template <typename Kernel>
class SmoothingFilterKernel : public FilterKernel {
 public:
  // The filter on float rows; the SSE twin runs when the processor flags allow. False when
  // cancelled.
  [[nodiscard]] bool ApplyFloat(float* source, float* destination, float* secondDestination,
                                std::int32_t firstRow, std::int32_t endRow,
                                std::int32_t firstColumn, std::int32_t endColumn);
  [[nodiscard]] bool Apply16(std::uint16_t* source, std::uint16_t* destination,
                             std::uint16_t* secondDestination, std::int32_t firstRow,
                             std::int32_t endRow, std::int32_t firstColumn, std::int32_t endColumn);
  // The twins by name, for comparing them.
  [[nodiscard]] bool ApplyFloatPlain(float* source, float* destination, float* secondDestination,
                                     std::int32_t firstRow, std::int32_t endRow,
                                     std::int32_t firstColumn, std::int32_t endColumn);
  [[nodiscard]] bool ApplyFloatSse(float* source, float* destination, float* secondDestination,
                                   std::int32_t firstRow, std::int32_t endRow,
                                   std::int32_t firstColumn, std::int32_t endColumn);
  [[nodiscard]] const SmoothingParameters& Parameters() const { return parameters_; }

 protected:
  explicit SmoothingFilterKernel(LockedFlag* cancel) : FilterKernel(cancel) {}
  SmoothingParameters parameters_;
  std::vector<float> weights_;
};

class NoiseFilterKernel final : public SmoothingFilterKernel<NoiseFilterKernel> {
 public:
  explicit NoiseFilterKernel(LockedFlag* cancel) : SmoothingFilterKernel(cancel) {}
  // Fixes the radius: call before Begin.
  [[nodiscard]] bool SetParameters(double scale, double exposureFactor, double strength);
  // The Gaussian weights exp(-i^2 / 2 sigma^2), i = 0..r; false when memory is short.
  [[nodiscard]] bool BuildWeights();

 private:
  friend class SmoothingFilterKernel<NoiseFilterKernel>;
  // The vertical pass, then (begun again on the same rows) the horizontal one.
  template <typename T, bool kSse>
  [[nodiscard]] bool Run(T* source, T* destination, T* secondDestination, std::int32_t firstRow,
                         std::int32_t endRow, std::int32_t firstColumn, std::int32_t endColumn);
  template <typename T, bool kSse>
  [[nodiscard]] bool Pass(bool vertical, std::int32_t firstRow, std::int32_t endRow,
                          std::int32_t firstColumn, std::int32_t endColumn);
};

class DetailFilterKernel final : public SmoothingFilterKernel<DetailFilterKernel> {
 public:
  explicit DetailFilterKernel(LockedFlag* cancel) : SmoothingFilterKernel(cancel) {}
  [[nodiscard]] bool SetParameters(double scale, double exposureFactor, double strength);
  [[nodiscard]] bool BuildWeights();

 private:
  friend class SmoothingFilterKernel<DetailFilterKernel>;
  template <typename T, bool kSse>
  [[nodiscard]] bool Run(T* source, T* destination, T* secondDestination, std::int32_t firstRow,
                         std::int32_t endRow, std::int32_t firstColumn, std::int32_t endColumn);
};

}  // namespace vq

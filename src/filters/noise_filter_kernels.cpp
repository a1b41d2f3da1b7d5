/*
 * Smooths rows of three planes with Gaussian weights that leave out neighbours too different from
 * the centre. SetParameters derives threshold, step and radius, BuildWeights fills the table for
 * that radius, and the Apply calls pick a Run instance by sample type and by plain or SSE
 * arithmetic. Run takes its rows from the FilterKernel base: each turn reads the window, fills the
 * output row, stores it and advances. The noise kernel does this in two one-dimensional passes
 * over the chroma planes, the detail kernel in one two-dimensional pass over plane 0.
 */
#include "filters/noise_filter_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/cpu_feature_flags.h"

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
// Defined where the build target offers the SSE intrinsics. Without it SseAllowed is false and
// ApplyFloatSse falls back to the plain twin.
#define VQ_NOISE_SSE 1
#include <xmmintrin.h>
#endif

namespace vq {
namespace {

constexpr std::int32_t kPlanes = 3;
constexpr float kDetailPull = 0.8f;  // how far the lightness moves towards its mean

std::int32_t RoundedStep(double scale) {
  // Rounds halves up, so 2.5 gives 3 and 0.3 gives 1. A step of 0 would divide by zero in the
  // radius and keep the tap loops from moving on.
  return std::max(static_cast<std::int32_t>(scale + 0.5), std::int32_t{1});
}

float ExposureThreshold(double units, double strength, double exposureFactor) {
  // `units` is the threshold at strength 100 and exposure factor 1. With 25 units, strength 50 and
  // factor 8 the result is 25 x 0.5 x 2 = 25.
  return static_cast<float>(units * strength / 100.0 * std::cbrt(exposureFactor));
}

bool FillWeights(const SmoothingParameters& parameters, std::vector<float>& weights) {
  // Without parameters there is nothing to build; Run likewise returns true without touching a
  // row.
  if (!parameters.ready) return true;
  try {
    weights.assign(static_cast<std::size_t>(parameters.radius + 1), 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const double twoSigmaSquared = 2.0 * parameters.sigma * parameters.sigma;
  // The index is the distance in pixels, not the tap number, so with a step above 1 some entries
  // go unread. For sigma 7 and radius 14, entry 0 is 1, entry 7 about 0.61 and entry 14 about
  // 0.14.
  for (std::int32_t i = 0; i <= parameters.radius; ++i) {
    weights[static_cast<std::size_t>(i)] = static_cast<float>(std::exp(-(i * i) / twoSigmaSquared));
  }
  return true;
}

// A result stored into 16-bit rows is clamped first; float rows keep it as it is.
template <typename T>
float Clamped(float value) {
  if constexpr (std::is_same_v<T, float>) {
    return value;
  } else {
    return std::clamp(value, 0.0f, 65535.0f);
  }
}

bool SseAllowed() {
#ifdef VQ_NOISE_SSE
  // Asked at run time, since a build that contains the SSE code may still have it switched off by
  // the flags.
  return CurrentCpuFeatureFlags().sse != 0;
#else
  return false;
#endif
}

#ifdef VQ_NOISE_SSE
// 1 / w from the hardware estimate and one Newton-Raphson step.
__m128 Reciprocal(__m128 w) {
  // The estimate alone is good to about 12 bits, and the step roughly doubles that. w must not be
  // 0: the estimate would be infinite and the product not a number.
  const __m128 r = _mm_rcp_ps(w);
  return _mm_mul_ps(r, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(w, r)));
}
#endif

}  // namespace

SmoothingParameters NoiseSmoothingParameters(double scale, double exposureFactor, double strength) {
  SmoothingParameters p;
  p.threshold = ExposureThreshold(25.0, strength, exposureFactor);
  p.sigma = static_cast<float>(7.0 * scale);
  p.step = RoundedStep(scale);
  // Cut down to a multiple of the step so that a loop from -radius lands exactly on 0, the centre.
  // Scale 1 gives sigma 7, step 1, radius 14 and 29 taps; scale 2.5 gives sigma 17.5, step 3,
  // radius 33 and 23 taps.
  p.radius = static_cast<std::int32_t>(2.0f * p.sigma) / p.step * p.step;
  p.ready = true;
  return p;
}

SmoothingParameters DetailSmoothingParameters(double scale, double exposureFactor,
                                              double strength) {
  SmoothingParameters p;
  p.threshold = ExposureThreshold(4.0, strength, exposureFactor);
  p.sigma = static_cast<float>(2.0 * scale);
  p.step = RoundedStep(scale);
  // Scale 1 gives sigma 2, step 1 and radius 4, a grid of 9 x 9 taps. Scale 2.5 gives sigma 5,
  // rounded 10, step 3 and radius 9, a grid of 7 x 7.
  const auto rounded = static_cast<std::int32_t>(2.0f * p.sigma + 0.5f);
  p.radius = rounded / p.step * p.step;
  p.ready = true;
  return p;
}

// BuildWeights has to follow each change. Run compares only the size of the table, and scales 1
// and 1.01 both give radius 14 with different sigmas.
bool NoiseFilterKernel::SetParameters(double scale, double exposureFactor, double strength) {
  parameters_ = NoiseSmoothingParameters(scale, exposureFactor, strength);
  return SetRadius(parameters_.radius);
}

bool NoiseFilterKernel::BuildWeights() { return FillWeights(parameters_, weights_); }

// One pass along columns or rows. `vertical` only changes where neighbours come from; the
// weighting is the same.
template <typename T, bool kSse>
bool NoiseFilterKernel::Pass(bool vertical, std::int32_t firstRow, std::int32_t endRow,
                             std::int32_t firstColumn, std::int32_t endColumn) {
  const std::int32_t r = Radius();
  const std::int32_t s = parameters_.step;
  const std::int32_t length = PlaneLength();
  // Distances are compared squared, which saves a square root for each neighbour.
  const float t2 = parameters_.threshold * parameters_.threshold;
  // firstColumn is clamped first because it is the lower bound for endColumn, and std::clamp needs
  // its bounds in order. In a band of 100, columns 120 to 50 become 100 to 100, an empty range.
  firstColumn = std::clamp(firstColumn, std::int32_t{0}, BandWidth());
  endColumn = std::clamp(endColumn, firstColumn, BandWidth());
  for (std::int32_t row = firstRow; row < endRow; ++row) {
    const float* centre = WindowRow(0);
    float* out = OutputRow();
    // Copies all three planes, so lightness passes through unchanged and chroma that is not
    // written below keeps its centre value.
    std::memcpy(out, centre, static_cast<std::size_t>(kPlanes * length) * sizeof(float));
    // The neighbour at offset k of window column c.
    const auto neighbour = [&](std::int32_t k, std::int32_t c) {
      // Either way the pointer is to plane 0; adding length or 2 * length reaches the same pixel
      // in the chroma planes.
      return vertical ? WindowRow(k) + c : centre + c + k;
    };
    if constexpr (kSse) {
#ifdef VQ_NOISE_SSE
      const __m128 inverse = _mm_set1_ps(t2 > 0.0f ? 1.0f / t2 : 0.0f);
      const __m128 one = _mm_set1_ps(1.0f);
      const __m128 zero = _mm_setzero_ps();
      // Window columns start r to the left of the band, hence + r. The bounds then widen to whole
      // groups of four: r = 14 with columns 0 to 100 gives 12 to 116, where the plain loop covers
      // 14 to 114.
      const std::int32_t from = (firstColumn + r) / 4 * 4;
      const std::int32_t to = (endColumn + r + 3) / 4 * 4;
      for (std::int32_t g = from; g < to; g += 4) {
        const __m128 l0 = _mm_loadu_ps(centre + g);
        const __m128 a0 = _mm_loadu_ps(centre + length + g);
        const __m128 b0 = _mm_loadu_ps(centre + 2 * length + g);
        // The centre always passes with weight 1.
        __m128 w = one;
        __m128 sa = a0;
        __m128 sb = b0;
        // Starts at s because the centre is already in the sums; -k and k share one weight.
        for (std::int32_t k = s; k <= r; k += s) {
          const __m128 weight = _mm_set1_ps(weights_[static_cast<std::size_t>(k)]);
          for (const std::int32_t signedK : {-k, k}) {
            const float* q = neighbour(signedK, g);
            const __m128 a = _mm_loadu_ps(q + length);
            const __m128 b = _mm_loadu_ps(q + 2 * length);
            const __m128 dl = _mm_sub_ps(_mm_loadu_ps(q), l0);
            const __m128 da = _mm_sub_ps(a, a0);
            const __m128 db = _mm_sub_ps(b, b0);
            const __m128 d2 =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(dl, dl), _mm_mul_ps(da, da)), _mm_mul_ps(db, db));
            const __m128 range = _mm_sub_ps(one, _mm_mul_ps(d2, inverse));
            // The comparison yields all one bits or all zero bits, so the AND gives the full
            // weight or 0 without a branch. The range value serves only as this test and does not
            // scale the weight.
            const __m128 taken = _mm_and_ps(_mm_cmpgt_ps(range, zero), weight);
            w = _mm_add_ps(w, taken);
            sa = _mm_add_ps(sa, _mm_mul_ps(taken, a));
            sb = _mm_add_ps(sb, _mm_mul_ps(taken, b));
          }
        }
        // w begins at 1 and only grows, so the reciprocal is never taken of 0.
        const __m128 inverseW = Reciprocal(w);
        _mm_storeu_ps(out + length + g, _mm_mul_ps(sa, inverseW));
        _mm_storeu_ps(out + 2 * length + g, _mm_mul_ps(sb, inverseW));
      }
#endif
    } else {
      for (std::int32_t x = firstColumn; x < endColumn; ++x) {
        const std::int32_t c = x + r;
        const float l0 = centre[c];
        const float a0 = centre[length + c];
        const float b0 = centre[2 * length + c];
        float w = 0.0f;
        float sa = 0.0f;
        float sb = 0.0f;
        for (std::int32_t k = -r; k <= r; k += s) {
          const float* q = neighbour(k, c);
          const float dl = q[0] - l0;
          const float da = q[length] - a0;
          const float db = q[2 * length] - b0;
          // The test is strict and covers lightness as well as chroma: at threshold 25,
          // differences of 0, 15 and 20 give 625, equal to t2, and the neighbour is left out. This
          // keeps colour from bleeding across an edge that shows in lightness alone.
          if (dl * dl + da * da + db * db < t2) {
            const float weight = weights_[static_cast<std::size_t>(std::abs(k))];
            w += weight;
            sa += weight * q[length];
            sb += weight * q[2 * length];
          }
        }
        // With a threshold of 0 not even the centre passes the strict test above; w stays 0 and
        // the copied values stand.
        if (w > 0.0f) {
          out[length + c] = Clamped<T>(sa / w);
          out[2 * length + c] = Clamped<T>(sb / w);
        }
      }
    }
    // The finished row is stored before the window moves on. Cancelling is looked at once a row,
    // after the store, so rows already done stay stored.
    if (!StoreRow<T>(0, StoredRow::Output)) return false;
    AdvanceRows<T>();
    if (Cancelled()) return false;
  }
  return true;
}

template <typename T, bool kSse>
bool NoiseFilterKernel::Run(T* source, T* destination, T* secondDestination, std::int32_t firstRow,
                            std::int32_t endRow, std::int32_t firstColumn, std::int32_t endColumn) {
  if (!parameters_.ready) return true;
  // Catches a missing BuildWeights, or one made for another radius, before the table is indexed up
  // to r.
  if (weights_.size() != static_cast<std::size_t>(Radius() + 1)) return false;
  SetPositions(source, destination, secondDestination);
  // The && chain keeps the horizontal pass from starting after a failed or cancelled vertical one.
  // Two passes at radius 14 read 29 + 29 taps a pixel instead of 29 x 29.
  return Pass<T, kSse>(true, firstRow, endRow, firstColumn, endColumn) && BeginAgain<T>() &&
         Pass<T, kSse>(false, firstRow, endRow, firstColumn, endColumn);
}

bool DetailFilterKernel::SetParameters(double scale, double exposureFactor, double strength) {
  parameters_ = DetailSmoothingParameters(scale, exposureFactor, strength);
  return SetRadius(parameters_.radius);
}

bool DetailFilterKernel::BuildWeights() { return FillWeights(parameters_, weights_); }

template <typename T, bool kSse>
bool DetailFilterKernel::Run(T* source, T* destination, T* secondDestination, std::int32_t firstRow,
                             std::int32_t endRow, std::int32_t firstColumn,
                             std::int32_t endColumn) {
  if (!parameters_.ready) return true;
  if (weights_.size() != static_cast<std::size_t>(Radius() + 1)) return false;
  SetPositions(source, destination, secondDestination);
  // Only plane 0 is computed below, so both chroma planes are marked as not filtered before the
  // first row.
  SetPlaneFiltered(1, false);
  SetPlaneFiltered(2, false);
  const std::int32_t r = Radius();
  const std::int32_t s = parameters_.step;
  const float t2 = parameters_.threshold * parameters_.threshold;
  firstColumn = std::clamp(firstColumn, std::int32_t{0}, BandWidth());
  endColumn = std::clamp(endColumn, firstColumn, BandWidth());
  const std::size_t rowBytes = static_cast<std::size_t>(kPlanes * PlaneLength()) * sizeof(float);
  for (std::int32_t row = firstRow; row < endRow; ++row) {
    const float* centre = WindowRow(0);
    float* out = OutputRow();
    // Planes left unfiltered (and columns outside the range) keep the centre row's values.
    std::memcpy(out, centre, rowBytes);
    if constexpr (kSse) {
#ifdef VQ_NOISE_SSE
      const __m128 inverse = _mm_set1_ps(t2 > 0.0f ? 1.0f / t2 : 0.0f);
      const __m128 one = _mm_set1_ps(1.0f);
      const __m128 zero = _mm_setzero_ps();
      const __m128 pull = _mm_set1_ps(kDetailPull);
      const std::int32_t from = (firstColumn + r) / 4 * 4;
      const std::int32_t to = (endColumn + r + 3) / 4 * 4;
      for (std::int32_t g = from; g < to; g += 4) {
        const __m128 c0 = _mm_loadu_ps(centre + g);
        __m128 u = zero;
        __m128 d = zero;
        // Row weight times column weight is the two-dimensional Gaussian, so the one-dimensional
        // table is enough.
        for (std::int32_t j = -r; j <= r; j += s) {
          const float* q = WindowRow(j) + g;
          const float rowWeight = weights_[static_cast<std::size_t>(std::abs(j))];
          for (std::int32_t k = -r; k <= r; k += s) {
            const __m128 diff = _mm_sub_ps(_mm_loadu_ps(q + k), c0);
            const __m128 range = _mm_sub_ps(one, _mm_mul_ps(_mm_mul_ps(diff, diff), inverse));
            // Here the range value does scale the weight, unlike in the noise filter, so a
            // neighbour's influence fades out towards the threshold instead of stopping at once.
            const __m128 weight = _mm_mul_ps(
                range, _mm_set1_ps(rowWeight * weights_[static_cast<std::size_t>(std::abs(k))]));
            const __m128 taken = _mm_and_ps(_mm_cmpgt_ps(range, zero), weight);
            u = _mm_add_ps(u, taken);
            // Sums differences from the centre rather than values, so d / u is directly the
            // distance from the centre to the weighted mean.
            d = _mm_add_ps(d, _mm_mul_ps(taken, diff));
          }
        }
        const __m128 moved = _mm_add_ps(c0, _mm_mul_ps(pull, _mm_mul_ps(d, Reciprocal(u))));
        // Where no neighbour counted (no threshold) the centre stays.
        const __m128 any = _mm_cmpgt_ps(u, zero);
        _mm_storeu_ps(out + g, _mm_or_ps(_mm_and_ps(any, moved), _mm_andnot_ps(any, c0)));
      }
#endif
    } else {
      for (std::int32_t x = firstColumn; x < endColumn; ++x) {
        const std::int32_t c = x + r;
        const float c0 = centre[c];
        float u = 0.0f;
        float d = 0.0f;
        for (std::int32_t j = -r; j <= r; j += s) {
          const float* q = WindowRow(j) + c;
          const float rowWeight = weights_[static_cast<std::size_t>(std::abs(j))];
          for (std::int32_t k = -r; k <= r; k += s) {
            const float diff = q[k] - c0;
            if (diff * diff < t2) {
              // At threshold 4 a difference of 2 counts 1 - 4 / 16 = 0.75 of its Gaussian weight,
              // and one just under 4 almost nothing.
              const float weight = (1.0f - diff * diff / t2) * rowWeight *
                                   weights_[static_cast<std::size_t>(std::abs(k))];
              u += weight;
              d += weight * diff;
            }
          }
        }
        // A centre of 50 whose neighbours average 5 higher becomes 50 + 0.8 x 5 = 54.
        if (u > 0.0f) out[c] = Clamped<T>(c0 + kDetailPull * d / u);
      }
    }
    if (!StoreRow<T>(0, StoredRow::Output)) return false;
    AdvanceRows<T>();
    if (Cancelled()) return false;
  }
  return true;
}

template <typename Kernel>
bool SmoothingFilterKernel<Kernel>::ApplyFloatPlain(float* source, float* destination,
                                                    float* secondDestination, std::int32_t firstRow,
                                                    std::int32_t endRow, std::int32_t firstColumn,
                                                    std::int32_t endColumn) {
  // The cast to the derived kernel binds Run at compile time, so no virtual call is needed; Run is
  // private, which is why each kernel befriends this base.
  return static_cast<Kernel*>(this)->template Run<float, false>(
      source, destination, secondDestination, firstRow, endRow, firstColumn, endColumn);
}

template <typename Kernel>
bool SmoothingFilterKernel<Kernel>::ApplyFloatSse(float* source, float* destination,
                                                  float* secondDestination, std::int32_t firstRow,
                                                  std::int32_t endRow, std::int32_t firstColumn,
                                                  std::int32_t endColumn) {
#ifdef VQ_NOISE_SSE
  return static_cast<Kernel*>(this)->template Run<float, true>(
      source, destination, secondDestination, firstRow, endRow, firstColumn, endColumn);
#else
  return ApplyFloatPlain(source, destination, secondDestination, firstRow, endRow, firstColumn,
                         endColumn);
#endif
}

template <typename Kernel>
bool SmoothingFilterKernel<Kernel>::ApplyFloat(float* source, float* destination,
                                               float* secondDestination, std::int32_t firstRow,
                                               std::int32_t endRow, std::int32_t firstColumn,
                                               std::int32_t endColumn) {
  // Both twins take the same arguments, so the choice can be made afresh on each call.
  if (SseAllowed()) {
    return ApplyFloatSse(source, destination, secondDestination, firstRow, endRow, firstColumn,
                         endColumn);
  }
  return ApplyFloatPlain(source, destination, secondDestination, firstRow, endRow, firstColumn,
                         endColumn);
}

template <typename Kernel>
bool SmoothingFilterKernel<Kernel>::Apply16(std::uint16_t* source, std::uint16_t* destination,
                                            std::uint16_t* secondDestination, std::int32_t firstRow,
                                            std::int32_t endRow, std::int32_t firstColumn,
                                            std::int32_t endColumn) {
  // Runs the plain code whatever the processor offers. The SSE branches write their results
  // without Clamped, so using them for 16-bit rows would first need a clamp there.
  return static_cast<Kernel*>(this)->template Run<std::uint16_t, false>(
      source, destination, secondDestination, firstRow, endRow, firstColumn, endColumn);
}

// Instantiated after both Run bodies, which exist only here. A further kernel needs its own Run
// and a line like these.
template class SmoothingFilterKernel<NoiseFilterKernel>;
template class SmoothingFilterKernel<DetailFilterKernel>;

}  // namespace vq

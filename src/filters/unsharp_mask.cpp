/*
 * Sharpens or degrains a row by computing each output sample from the unfiltered rows around it.
 * The entry points wrap their grey, planar or 4-byte-pixel pointers in a common window, and a
 * dispatcher picks the unsharp core or the grain core from the parameters. Both cores first reduce
 * the window to column sums held in the caller's scratch memory, then walk the row combining
 * neighbouring columns. Samples too near the row's ends for a full neighbourhood are copied, as is
 * the whole row when it is too narrow or memory runs out, so the output is complete either way.
 * Small queries beside them give callers the parameters and the row margin.
 */
#include "filters/unsharp_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace vq {
namespace {

// Left without a body, so a sample type other than the two specialised below fails to compile.
template <typename T>
struct SampleTraits;
template <>
struct SampleTraits<std::uint8_t> {
  static constexpr std::int64_t kMax = 255;
  // Brings the threshold to the sample's own scale: a setting of 10 stays 10 for 8-bit samples and
  // becomes 2560 for 16-bit ones, both in tenths of a level.
  static constexpr std::int64_t kThresholdScale = 1;
  // Sample levels per percent of the tonal range, so 50 percent is 128 here and 32768 for 16-bit
  // samples.
  static constexpr double kLevelScale = 2.56;
};
template <>
struct SampleTraits<std::uint16_t> {
  static constexpr std::int64_t kMax = 65535;
  static constexpr std::int64_t kThresholdScale = 256;
  static constexpr double kLevelScale = 655.36;
};

// Channel c's sample x of window row dy (-3..+3) lies at rows[c][dy + 3][x * step].
template <typename T, int C>
struct Window {
  // Entries beyond the filter's radius are copied around but not dereferenced by the unsharp core;
  // the grain core reads all seven.
  const T* rows[C][7];
  std::ptrdiff_t step;
  T* out[C];
  std::ptrdiff_t outStep;

  [[nodiscard]] std::int32_t At(int c, int dy, std::int32_t x) const {
    return rows[c][dy + 3][x * step];
  }
  // The cast does not saturate, so the value must already lie within the sample type's range.
  void Put(int c, std::int32_t x, std::int64_t v) const { out[c][x * outStep] = static_cast<T>(v); }
};

struct Matrix {
  int radius;
  std::int32_t weight;  // total weight of the neighbours of one channel
};

// The weights are what NeighbourSum adds up to. For 3 x 3, four corners count once and four direct
// neighbours twice, giving 12; a size not listed falls back to it.
Matrix MatrixOf(UsmMatrixSize size) {
  switch (size) {
    case UsmMatrixSize::FiveByFive:
      return {2, 28};
    case UsmMatrixSize::SevenBySeven:
      return {3, 56};
    default:
      return {1, 12};
  }
}

template <typename T, int C>
void CopyRow(const Window<T, C>& w, std::int32_t first, std::int32_t end) {
  for (int c = 0; c < C; ++c) {
    for (std::int32_t x = first; x < end; ++x) w.Put(c, x, w.At(c, 0, x));
  }
}

// The weighted neighbour sum of one channel, from the column sums of 3 and 5 rows.
template <typename T, int C>
std::int32_t NeighbourSum(const Window<T, C>& w, int c, std::int32_t x, int radius,
                          const std::int32_t* col3, const std::int32_t* col5) {
  const std::int32_t centre = w.At(c, 0, x);
  // The centre is part of this box and of the 5 x 5 one, which is why each formula subtracts it as
  // often as it was added.
  const std::int32_t box3 = col3[x - 1] + col3[x] + col3[x + 1];
  if (radius == 1) {
    const std::int32_t cross =
        w.At(c, 0, x - 1) + w.At(c, 0, x + 1) + w.At(c, -1, x) + w.At(c, 1, x);
    return box3 - centre + cross;
  }
  // Read only past the radius 1 return, because the column sums of 5 rows are not filled for that
  // radius.
  const std::int32_t box5 = col5[x - 2] + col5[x - 1] + col5[x] + col5[x + 1] + col5[x + 2];
  const std::int32_t corners =
      w.At(c, -2, x - 2) + w.At(c, -2, x + 2) + w.At(c, 2, x - 2) + w.At(c, 2, x + 2);
  // The inner ring lies in both boxes and weighs 2, the outer ring weighs 1 without its corners: 8
  // * 2 + 12 = 28.
  if (radius == 2) return box3 - 2 * centre + box5 - corners;
  const std::int32_t strips = w.At(c, -3, x - 1) + w.At(c, -3, x) + w.At(c, -3, x + 1) +
                              w.At(c, 3, x - 1) + w.At(c, 3, x) + w.At(c, 3, x + 1) + col3[x - 3] +
                              col3[x + 3];
  // The 24 neighbours of the 5 x 5 box weigh 2 except its corners at 1, which makes 44; the four
  // strips of three samples outside it bring 12 more, 56 in all.
  return 2 * box5 - 2 * centre - corners + strips;
}

// The value a changed sample may take: within its 3 x 3 neighbourhood's range, widened by
// the overshoot factor towards black and white.
template <typename T, int C>
std::int64_t LimitOvershoot(const Window<T, C>& w, int c, std::int32_t x, std::int64_t value,
                            float factor) {
  std::int32_t lo = w.At(c, -1, x - 1);
  std::int32_t hi = lo;
  for (int dy = -1; dy <= 1; ++dy) {
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
      const std::int32_t v = w.At(c, dy, x + dx);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  constexpr std::int64_t kMax = SampleTraits<T>::kMax;
  // With a factor of 0.95, a neighbourhood spanning 100 to 155 in 8 bits admits 95 to 160. A
  // factor of 1 allows no overshoot at all.
  const auto low = static_cast<std::int64_t>(static_cast<float>(lo) * factor);
  const auto high = kMax - static_cast<std::int64_t>(static_cast<float>(kMax - hi) * factor);
  value = std::max(value, low);
  return std::min(value, high);
}

template <typename T, int C>
void UnsharpRow(const Window<T, C>& w, std::int32_t width, const SharpenParams& p,
                SharpenScratch& scratch) {
  using Traits = SampleTraits<T>;
  const Matrix m = MatrixOf(p.matrix);
  const int r = m.radius;
  // The width test comes first, so Prepare sees only a width that holds at least one full
  // neighbourhood. Sums() must be called after Prepare, since growing the vector can move its
  // storage.
  if (width < 2 * r + 1 || !scratch.Prepare(width, C, false)) {
    CopyRow(w, 0, width);
    return;
  }
  // Sums over all channels and weights are compared undivided, so the tonal limits below are
  // multiplied by this total too.
  const std::int64_t total = std::int64_t{m.weight} * C;
  const float factor = 1.0f - static_cast<float>(p.oversharpen) / 400.0f;
  // Sharpening fades in over this distance from the tonal limit. The halving is an integer one, so
  // a setting of 1 gives a ramp of 0, which no e of 1 or more falls below, and the division by it
  // is never reached.
  const auto ramp = static_cast<std::int64_t>(static_cast<double>(total) * (p.sharpenUpTo / 2) *
                                              Traits::kLevelScale);
  // For a positive source and a setting of 75, the limit is 25 * 2.56 = 64 levels: pixels
  // averaging 64 or darker are not sharpened.
  const auto level = static_cast<std::int64_t>(static_cast<double>(total) *
                                               (p.negative ? p.sharpenUpTo : 100 - p.sharpenUpTo) *
                                               Traits::kLevelScale);
  const std::int64_t threshold = std::int64_t{p.threshold} * Traits::kThresholdScale;
  std::int32_t* sums = scratch.Sums();
  for (int c = 0; c < C; ++c) {
    std::int32_t* col3 = sums + std::ptrdiff_t{2} * c * width;
    std::int32_t* col5 = col3 + width;
    for (std::int32_t x = 0; x < width; ++x) {
      col3[x] = w.At(c, -1, x) + w.At(c, 0, x) + w.At(c, 1, x);
      if (r > 1) col5[x] = col3[x] + w.At(c, -2, x) + w.At(c, 2, x);
    }
  }
  CopyRow(w, 0, r);
  CopyRow(w, width - r, width);
  for (std::int32_t x = r; x < width - r; ++x) {
    std::int64_t s = 0;
    std::int64_t centreSum = 0;
    for (int c = 0; c < C; ++c) {
      const std::int32_t* col3 = sums + std::ptrdiff_t{2} * c * width;
      s += NeighbourSum(w, c, x, r, col3, col3 + width);
      centreSum += w.At(c, 0, x);
    }
    std::int64_t centre = centreSum * m.weight;
    // Zero becomes 1 because both sums serve as divisors in the soft shadow branch. An all-black
    // neighbourhood then has equal sums and is copied.
    if (centre == 0) centre = 1;
    if (s == 0) s = 1;
    // The difference from the surrounding mean in tenths of a level, taken over the channels
    // together so that they share one decision.
    std::int64_t d = std::llabs(s - centre) * 10 / total;
    if (d <= threshold || s == centre) {
      CopyRow(w, x, x + 1);
      continue;
    }
    // The signed distance into the range to be sharpened; below 1 the pixel is softened or copied.
    const std::int64_t e = p.negative ? level - centre : centre - level;
    const bool darker = s > centre;  // the centre is darker than its surroundings
    std::int64_t amount = 0;
    std::int64_t q = 0;
    if (e >= 1) {
      // Starts the effect from nothing at the threshold and meets the plain difference at twice
      // the threshold. For a threshold of 10, 11 becomes 2, 19 becomes 18 and 20 stays 20.
      if (d < 2 * threshold) d = (d - threshold) * 2;
      if (e < ramp) {
        if constexpr (sizeof(T) == 1) {
          d = d * e / ramp;
        } else {
          d = static_cast<std::int64_t>(
              static_cast<float>(d) * static_cast<float>(e) / static_cast<float>(ramp) + 0.5f);
        }
      }
      const std::int64_t contour = darker ? p.darkContour : p.lightContour;
      // Contour 50 and intensity 15 give 750 / 100 = 7, so a difference of 20 levels, d = 200,
      // moves the sample by (1400 + 50) / 100 = 14.
      amount = (d * ((contour * p.intensity) / 100) + 50) / 100;
    } else if (p.shadowsSoft) {
      // The smaller sum goes over the larger, keeping the ratio at or below 256, and q lies
      // halfway between it and 256. A centre of 100 amid 200 gives ratio 128 and q 192, and is
      // lifted to 100 * 256 / 192 = 133.
      const std::int64_t ratio = darker ? centre * 256 / s : s * 256 / centre;
      q = static_cast<std::int16_t>(256 - ((256 - ratio) >> 1));
      if (q == 0) q = 1;
    } else {
      CopyRow(w, x, x + 1);
      continue;
    }
    for (int c = 0; c < C; ++c) {
      const std::int64_t v = w.At(c, 0, x);
      std::int64_t out;
      if (e >= 1) {
        // The same amount goes to each channel, away from the surroundings, whereas the soft
        // branch scales each channel towards them.
        out = darker ? v - amount : v + amount;
      } else {
        out = darker ? v * 256 / q : (q * v) >> 8;
      }
      out = std::clamp<std::int64_t>(out, 0, Traits::kMax);
      // The limit is taken per channel from the window's unfiltered rows, so samples already
      // written do not influence it.
      w.Put(c, x, LimitOvershoot(w, c, x, out, factor));
    }
  }
}

template <typename T, int C>
void GrainRow(const Window<T, C>& w, std::int32_t width, const SharpenParams& p,
              double comparisonScale, SharpenScratch& scratch) {
  constexpr int kEdge = 3;
  // A threshold below 1 must leave here, because the squared limit is a divisor further down.
  if (p.grainThreshold < 1 || width < 2 * kEdge + 1 || !scratch.Prepare(width, 1, true)) {
    CopyRow(w, 0, width);
    return;
  }
  // Variances are compared with the squared threshold, which avoids square roots: 15 gives 225 for
  // 8-bit samples, and the scale carries that to squared 16-bit levels.
  const double limit = static_cast<double>(p.grainThreshold) * p.grainThreshold * comparisonScale;
  const double g = static_cast<float>(p.grainIntensity) / 100.0f;
  const double keep = 1.0 - g;
  constexpr double kCount[3] = {9, 25, 49};
  // One channel's worth is enough, as each channel refills the columns before using them.
  double* cols = scratch.Grain();  // per column: sum and squares of 3, 5 and 7 rows
  CopyRow(w, 0, kEdge);
  CopyRow(w, width - kEdge, width);
  for (int c = 0; c < C; ++c) {
    for (std::int32_t x = 0; x < width; ++x) {
      double* col = cols + std::ptrdiff_t{6} * x;
      const double v0 = w.At(c, 0, x);
      double sum = v0;
      double squares = v0 * v0;
      for (int k = 0; k < 3; ++k) {  // rows -1..1, then -2..2, then -3..3
        const double above = w.At(c, -(k + 1), x);
        const double below = w.At(c, k + 1, x);
        sum += above + below;
        squares += above * above + below * below;
        col[2 * k] = sum;
        col[2 * k + 1] = squares;
      }
    }
    // The windows' sums run along the row: integers in doubles, so they stay exact.
    double sums[6] = {};
    // Seeds the windows centred on the first filtered column; the widest covers columns 0 to 6.
    for (int k = 0; k < 3; ++k) {
      for (std::int32_t dx = -(k + 1); dx <= k + 1; ++dx) {
        sums[2 * k] += cols[std::ptrdiff_t{6} * (kEdge + dx) + 2 * k];
        sums[2 * k + 1] += cols[std::ptrdiff_t{6} * (kEdge + dx) + 2 * k + 1];
      }
    }
    for (std::int32_t x = kEdge; x < width - kEdge; ++x) {
      if (x > kEdge) {
        for (int k = 0; k < 3; ++k) {
          // Window k reaches k + 1 columns to each side, so moving to x adds column x + k + 1 and
          // drops x - k - 2.
          const double* entering = cols + std::ptrdiff_t{6} * (x + k + 1) + 2 * k;
          const double* leaving = cols + std::ptrdiff_t{6} * (x - k - 2) + 2 * k;
          sums[2 * k] += entering[0] - leaving[0];
          sums[2 * k + 1] += entering[1] - leaving[1];
        }
      }
      double mean[3];
      double variance[3];
      int below = 0;
      for (int k = 0; k < 3; ++k) {
        mean[k] = sums[2 * k] / kCount[k];
        variance[k] = sums[2 * k + 1] / kCount[k] - mean[k] * mean[k];
        // Stops at the first window that is not flat, so the mean used is that of the largest
        // window whose smaller ones are flat as well. The first mean and variance are set even
        // when nothing qualifies.
        if (!(variance[k] < limit)) break;
        ++below;
      }
      const double centre = w.At(c, 0, x);
      double out;
      if (below > 0) {
        out = keep * centre + g * mean[below - 1];
      } else {
        const double v = variance[0] / limit;
        // Nine times the limit is three times the threshold as a standard deviation; detail that
        // strong is kept unchanged.
        if (v >= 9) {
          w.Put(c, x, w.At(c, 0, x));
          continue;
        }
        const double t = keep * centre + g * mean[0];
        // Fades from the smoothed value at v = 1 to the original at v = 9; v = 5 lands midway.
        out = t - (t - centre) * (v - 1) / 8;
      }
      // Adding one half before the truncating cast rounds to the nearest level.
      out = std::clamp(out + 0.5, 0.0, static_cast<double>(SampleTraits<T>::kMax));
      w.Put(c, x, static_cast<std::int64_t>(out));
    }
  }
}

template <typename T, int C>
void FilterRow(const Window<T, C>& w, std::int32_t width, const SharpenParams& p, double grainScale,
               SharpenScratch& scratch) {
  // Nothing is written for an empty row, and the cores can rely on a positive width.
  if (width <= 0) return;
  if (p.grain) {
    GrainRow(w, width, p, grainScale, scratch);
  } else {
    UnsharpRow(w, width, p, scratch);
  }
}

template <typename T>
Window<T, 1> GreyWindow(const GreyRows<T>& rows) {
  Window<T, 1> w{};
  for (int k = 0; k < 7; ++k) w.rows[0][k] = rows.rows[k];
  w.step = 1;
  w.out[0] = rows.out;
  w.outStep = 1;
  return w;
}

template <typename T>
Window<T, 3> PlaneWindow(const PlaneRows<T>& rows) {
  Window<T, 3> w{};
  for (int c = 0; c < 3; ++c) {
    for (int k = 0; k < 7; ++k) w.rows[c][k] = rows.rows[c][k];
    w.out[c] = rows.out[c];
  }
  w.step = 1;
  w.outStep = 1;
  return w;
}

}  // namespace

bool IsGrainFilter(FilterType type) {
  return type == FilterType::AdaptiveFilter || type == FilterType::AdaptiveFilterVariant;
}

bool IsBandFiltered(FilterType type) {
  const auto t = static_cast<int>(type);
  // Filter type values 0, 2 and those above 12 pass unfiltered.
  return t == 1 || (t >= 3 && t <= 12);
}

int FrameModeClass(const FrameSettings& frame) {
  // Tested before the matrix size, because the grain filter's largest window is 7 x 7 whatever
  // matrix the frame holds.
  if (IsGrainFilter(frame.filterType)) return 3;
  // No filter, descreening alone and the types the tool does not know need one row.
  if (!IsBandFiltered(frame.filterType)) return 1;
  return MatrixOf(frame.usmMatrixSize).radius;
}

SharpenParams SharpenParamsOf(const FrameSettings& frame, bool negativeSource) {
  SharpenParams p;
  p.threshold = frame.usmThreshold;
  p.intensity = frame.usmIntensity;
  p.oversharpen = frame.usmOversharpen;
  p.sharpenUpTo = frame.usmSharpenUpTo;
  p.shadowsSoft = frame.usmShadowSoft != 0;
  p.lightContour = frame.usmLightContour;
  p.darkContour = frame.usmDarkContour;
  p.matrix = frame.usmMatrixSize;
  p.grainThreshold = frame.adaptiveFilterThreshold;
  p.grainIntensity = frame.adaptiveFilterIntensity;
  p.grain = IsGrainFilter(frame.filterType);
  p.negative = negativeSource;
  return p;
}

// Memory only grows, so a scratch reused for rows of the same width allocates once. Old contents
// remain, and the cores overwrite the entries they read. Running out of memory is reported as
// false rather than thrown.
bool SharpenScratch::Prepare(std::int32_t width, int channels, bool grain) {
  try {
    const auto need = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    if (grain) {
      if (grain_.size() < need * 6) grain_.resize(need * 6);
    } else if (sums_.size() < need * 2) {
      sums_.resize(need * 2);
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void SharpenRowGray8(const GreyRows<std::uint8_t>& rows, std::int32_t width,
                     const SharpenParams& params, SharpenScratch& scratch) {
  FilterRow(GreyWindow(rows), width, params, 1.0, scratch);
}

void SharpenRowGray16(const GreyRows<std::uint16_t>& rows, std::int32_t width,
                      const SharpenParams& params, SharpenScratch& scratch) {
  // The scale is 255 squared here, while the 16-bit planes use 256 squared.
  FilterRow(GreyWindow(rows), width, params, 65025.0, scratch);
}

void SharpenRowRGB8(const std::uint8_t* row0, std::uint8_t* destination, std::ptrdiff_t stride,
                    std::int32_t width, const SharpenParams& params, SharpenScratch& scratch) {
  Window<std::uint8_t, 3> w{};
  for (int c = 0; c < 3; ++c) {
    // Window row k starts k - 3 strides from the current row, and the added c selects the channel
    // within the pixel.
    for (int k = 0; k < 7; ++k) w.rows[c][k] = row0 + (k - 3) * stride + c;
    w.out[c] = destination + c;
  }
  w.step = 4;
  w.outStep = 4;
  FilterRow(w, width, params, 1.0, scratch);
}

void SharpenRowRGB16(const PlaneRows<std::uint16_t>& rows, std::int32_t width,
                     const SharpenParams& params, SharpenScratch& scratch) {
  FilterRow(PlaneWindow(rows), width, params, 65536.0, scratch);
}

void SharpenRowPlanar8(const PlaneRows<std::uint8_t>& rows, std::int32_t width,
                       const SharpenParams& params, SharpenScratch& scratch) {
  FilterRow(PlaneWindow(rows), width, params, 1.0, scratch);
}

}  // namespace vq

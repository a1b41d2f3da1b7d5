/*
 * Measures a target and judges whether its patches are even enough to use. For the IT8 layout
 * SampleTargetOnPrescan runs GreyPass, which stores patch means, keeps the grey row's means at 8.8
 * bits, builds the grey table from them and then tests for evenness; a failure puts the earlier
 * tables back. SampleTargetPatches makes the simpler camera-target pass, where a callback may
 * still accept uneven patches. Both get their pixel figures through a function the caller supplies
 * and write into the target's data.
 */
#include "color/it8_measurement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "color/colour_space_math.h"
#include "core/curve_spline.h"

namespace vq {
namespace {

constexpr int kGreyRow = 12;
constexpr int kGreySteps = 22;
constexpr int kToneEntries = 16384;
constexpr double kToneTop = kToneEntries - 1;
constexpr double kReferenceScale = 16320;  // 255 x 64
// Points are counted from the darkest patch, GS22 being 1. Reversals before these numbers are
// dropped, so among the first two patches or, limited, the first five; later ones fail the table.
constexpr int kFirstCheckedPoint = 3, kFirstCheckedPointLimited = 6;

// The grey row's means at 8.8 bits: up to 65,280, beyond what the grey table's 16-bit
// entries hold, so they stay here until they are brought back to 0..255.
using WideGrey = std::array<std::array<std::int32_t, 4>, kGreySteps>;

bool Sample(const PatchSampler& sample, const UnitRect& rect, PatchSums& sums) {
  return sample(rect, &sums) && sums.count > 0;
}

// The fractional position at which the rising table reaches `value`.
double FindInTable16(std::span<const std::uint16_t> table, double value) {
  // These two returns make upper_bound land strictly inside the table, so i - 1 and i are both
  // valid. With entry 9 at 500 and entry 10 at 510, a value of 505 gives 9.5.
  if (table.front() >= value) return 0;
  if (value >= table.back()) return kToneTop;
  const auto above = std::upper_bound(table.begin(), table.end(), value,
                                      [](double v, std::uint16_t e) { return v < e; });
  const auto i = static_cast<std::size_t>(above - table.begin());
  const double low = table[i - 1], high = table[i];
  return static_cast<double>(i - 1) + (high > low ? (value - low) / (high - low) : 0.0);
}

// Builds the grey table from the wide means and the references' neutral values.
bool FitGreyTable(It8CalibrationData& data, const WideGrey& wide, bool limitGammaSlope) {
  const It8TargetData& t = data.target;
  std::array<std::array<double, kGreySteps>, 3> y{};
  for (int column = 0; column < kGreySteps; ++column) {
    const It8PatchRef& ref =
        t.references[static_cast<std::size_t>(kGreyRow * kIt8Columns + column)];
    const double lab[3] = {ref.L, ref.a, ref.b};
    double rgb[3];
    ConvertLabToRgbPoint(lab, rgb);
    for (int c = 0; c < 3; ++c) y[c][column] = std::clamp(rgb[c], 0.0, 1.0) * kReferenceScale;
  }
  const int firstChecked = limitGammaSlope ? kFirstCheckedPointLimited : kFirstCheckedPoint;
  std::array<std::vector<std::uint16_t>, 3> tables;
  for (int c = 0; c < 3; ++c) {
    // (0, 0), GS22 (darkest) to GS1, (16383, 16383).
    std::vector<double> xs{0}, ys{0};
    for (int column = kGreySteps - 1, point = 1; column >= 0; --column, ++point) {
      // A mean of 128 is 32768 at 8.8 bits and 8192 here, on the same 0..16320 scale as the
      // reference values.
      const double x = wide[column][c] * 64.0 / 256.0;
      // An equal abscissa passes this test and is dropped below; only a fall fails the table.
      if (point >= firstChecked && x < xs.back()) return false;
      // The spline takes rising abscissae: a reversal among the darkest patches is dropped.
      if (x <= xs.back()) continue;
      xs.push_back(x);
      ys.push_back(y[c][column]);
    }
    if (kToneTop <= xs.back()) return false;
    xs.push_back(kToneTop);
    ys.push_back(kToneTop);
    tables[c].assign(kToneEntries, 0);
    SplineTable16(xs, ys, tables[c]);
  }
  for (int column = 0; column < kGreySteps; ++column) {
    const double neutral = (y[0][column] + y[1][column] + y[2][column]) / 3;
    const auto at = static_cast<std::size_t>(column * 4);
    // Dividing by 64 brings 0..16320 back to 0..255: a neutral of 6400 is stored as 100.
    data.greyTable[at + 3] = static_cast<std::int16_t>(std::lround(neutral / 64));
    for (int c = 0; c < 3; ++c) {
      // Reads the curve backwards: the measured value at which channel c reaches the patch's
      // neutral, scaled from 16384 entries to 256, so position 8192 becomes 128.
      const double p = FindInTable16(tables[c], std::round(neutral));
      data.greyTable[at + c] = static_cast<std::int16_t>(std::lround(p * 256 / kToneEntries));
    }
  }
  return true;
}

bool PatchesEven(const It8TargetData& t, const std::vector<std::array<double, 3>>& variance) {
  double sum[3] = {};
  int count = 0;
  for (int p = 0; p < kIt8Patches; ++p) {
    if (!t.references[static_cast<std::size_t>(p)].inUse) continue;
    for (int c = 0; c < 3; ++c) {
      // Variances are on the 0..1 scale: 0.01 for a single patch is a deviation of 0.1, about 25
      // of 255, and the limit of 0.001 on the mean is about 8 of 255. With no patch in use the
      // target counts as even.
      if (variance[p][c] > kMaxPatchVarianceIt8) return false;
      sum[c] += variance[p][c];
    }
    ++count;
  }
  return count == 0 || std::all_of(std::begin(sum), std::end(sum), [count](double s) {
           return s / count <= kMaxMeanPatchVariance;
         });
}

bool GreyPass(It8CalibrationData& data, const PatchSampler& sample, bool limitGammaSlope) {
  It8TargetData& t = data.target;
  if (!sample || t.rows < kIt8Rows || t.columns < kIt8Columns) return false;
  std::vector<std::array<double, 3>> variance(kIt8Patches);
  WideGrey wide{};
  for (int row = 0; row < kIt8Rows; ++row) {
    for (int column = 0; column < kIt8Columns; ++column) {
      // Grey patch 0 is the light end, sampled separately below, so column 0 is patch 1.
      const UnitRect rect =
          row == kGreyRow ? PatchRectGreyRow(column + 1) : PatchRectIt8(row + 1, column + 1);
      PatchSums s;
      if (!Sample(sample, rect, s)) return false;
      const auto patch = static_cast<std::size_t>(row * kIt8Columns + column);
      const double n = static_cast<double>(s.count);
      for (int c = 0; c < 3; ++c) {
        const double mean = s.sum[c] / n / 255;
        t.firstSampling[patch][c] = mean;
        // Mean of the squares minus the square of the mean; 65025 is 255 x 255 and brings the
        // squares to the 0..1 scale.
        variance[patch][c] = s.squares[c] / n / 65025 - mean * mean;
        if (row == kGreyRow) wide[column][c] = static_cast<std::int32_t>(s.sum[c] * 256 / n);
      }
      if (row == kGreyRow) {
        wide[column][3] =
            static_cast<std::int32_t>((s.sum[0] + s.sum[1] + s.sum[2]) * 256 / (3 * n));
      }
    }
  }
  PatchSums light, dark;
  // The light end may fail and then keeps its former sample; the dark end below must succeed.
  if (Sample(sample, PatchRectGreyRow(0), light)) {
    for (int c = 0; c < 3; ++c) t.lightSample[c] = light.sum[c] / double(light.count) / 255;
  }
  if (!Sample(sample, PatchRectGreyRow(kGreySteps + 1), dark)) return false;
  for (int c = 0; c < 3; ++c) t.darkSample[c] = dark.sum[c] / double(dark.count) / 255;
  if (!t.referenceHasLab) return false;
  return FitGreyTable(data, wide, limitGammaSlope) && PatchesEven(t, variance);
}

}  // namespace

bool SampleTargetOnPrescan(It8CalibrationData& data, const PatchSampler& sample,
                           bool limitGammaSlope) {
  // GreyPass overwrites the first sampling before the outcome is known, and the grey table before
  // the evenness test, so the copies must be taken ahead of it.
  const auto matrix = data.matrix;
  const auto grey = data.greyTable;
  const auto patches = data.patchTable;
  const auto first = data.target.firstSampling;
  if (GreyPass(data, sample, limitGammaSlope)) return true;
  data.matrix = matrix;
  data.greyTable = grey;
  data.patchTable = patches;
  data.target.firstSampling = first;
  return false;
}

bool SampleTargetPatches(It8TargetData& target, const PatchStatistics& statistics,
                         const std::function<bool()>& continueAnyway) {
  if (!statistics || target.rows <= 0 || target.columns <= 0 ||
      target.rows * target.columns > kIt8Patches) {
    return false;
  }
  double sum[3] = {}, largest[3] = {};
  for (int row = 0; row < target.rows; ++row) {
    for (int column = 0; column < target.columns; ++column) {
      PatchStats stats;
      if (!statistics(PatchRectIt8(row + 1, column + 1, true, target.rows, target.columns),
                      &stats)) {
        return false;
      }
      const auto patch = static_cast<std::size_t>(row * target.columns + column);
      for (int c = 0; c < 3; ++c) {
        target.sampledDevice[patch][c] = stats.mean[c];
        sum[c] += stats.variance[c];
        largest[c] = std::max(largest[c], stats.variance[c]);
      }
    }
  }
  // At least 1, as the check at the top refuses an empty grid.
  const double count = target.rows * target.columns;
  bool even = true;
  for (int c = 0; c < 3; ++c) {
    even = even && sum[c] / count <= kMaxMeanCameraVariance && largest[c] <= kMaxCameraVariance;
  }
  // The callback is asked only about uneven patches, and without one they are accepted. The
  // samples are already stored either way.
  return even || !continueAnyway || continueAnyway();
}

}  // namespace vq

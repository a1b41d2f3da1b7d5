// The noise-reduction pass: its filter sizes, what it does to chroma and lightness noise,
// bands with margins against one piece, the SSE twins against the plain ones, and stops.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "color/colour_matrix.h"
#include "color/profile_refs.h"
#include "core/cpu_feature_flags.h"
#include "filters/noise_filter_kernels.h"
#include "filters/noise_reduction.h"

using namespace vq;

namespace {

// Planar 16-bit RGB rows (each row: all of R, then G, then B).
struct Picture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint16_t> samples;
  // Counted in samples, not bytes, and matching At: 3 * width to the next row, 1 to the next
  // column, width to the next plane.
  [[nodiscard]] SampleLayout Layout() const { return {3 * width, 1, width}; }
  [[nodiscard]] std::uint16_t& At(std::int32_t x, std::int32_t y, int p) {
    return samples[static_cast<std::size_t>(y * 3 * width + p * width + x)];
  }
};

// A grey left half and a red right half (a colour edge far above 25 units), with noise of
// `chroma` in the colour balance and `luma` in the brightness.
Picture NoisyPicture(std::int32_t width, std::int32_t height, double chroma, double luma,
                     unsigned seed = 7) {
  // The seed is fixed, and four normal values are drawn per pixel even when a strength is 0, so
  // pictures of one size and seed get the same noise pattern whatever their strengths.
  Picture picture{width, height, std::vector<std::uint16_t>(std::size_t(width) * height * 3)};
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // One factor for all three planes moves the brightness alone, while the separate tint of
      // each plane shifts the balance between them.
      const double light = 24000.0 * (1.0 + luma * noise(random));
      const double tint[3] = {chroma * noise(random), chroma * noise(random),
                              chroma * noise(random)};
      // Without noise a left pixel is 24000 in each plane and a right one is 45600, 24000, 7200.
      // The clamp below matters because converting a double outside the 16-bit range is undefined.
      const double base[3] = {x < width / 2 ? 1.0 : 1.9, 1.0, x < width / 2 ? 1.0 : 0.3};
      for (int p = 0; p < 3; ++p) {
        picture.At(x, y, p) =
            static_cast<std::uint16_t>(std::clamp(light * base[p] * (1.0 + tint[p]), 0.0, 65535.0));
      }
    }
  }
  return picture;
}

// Describes the picture as one band without extra rows around it. The result holds raw pointers
// into both pictures, so they must outlive it and keep their sample vectors unresized.
NoiseReductionRows WholeRows(const Picture& in, Picture& out) {
  NoiseReductionRows rows;
  rows.source = in.samples.data();
  rows.destination = out.samples.data();
  rows.totalRows = rows.bandRows = in.height;
  rows.width = rows.columns = in.width;
  rows.layout = in.Layout();
  return rows;
}

Picture Reduced(const Picture& in, std::int32_t colour, std::int32_t luminance) {
  // Copying the input gives the destination its size. A pass that wrote nothing would leave the
  // noise in place and fail the spread checks.
  Picture out = in;
  NoiseReductionSettings settings;
  settings.colourStrength = colour;
  settings.luminanceStrength = luminance;
  bool completed = false;
  REQUIRE(ApplyNoiseReduction(WholeRows(in, out), settings, &completed, nullptr));
  CHECK(completed);
  return out;
}

// The spread of L*, a* and b* over columns [from, to) of the picture.
struct LabSpread {
  double lightness = 0.0;
  double chroma = 0.0;
};
// Needs from < to and at least one row, because the sums are divided by the pixel count.
LabSpread Spread(const Picture& picture, std::int32_t from, std::int32_t to) {
  const std::unique_ptr<ColourMatrix3x3> lab(MatrixForProfile("", 65535.0f, 100.0f, nullptr));
  REQUIRE(lab);
  double sum[3] = {}, squares[3] = {};
  int n = 0;
  for (std::int32_t y = 0; y < picture.height; ++y) {
    for (std::int32_t x = from; x < to; ++x) {
      float rgb[3], out[3];
      // At has no const form; the cast is used for reading alone.
      for (int p = 0; p < 3; ++p) rgb[p] = const_cast<Picture&>(picture).At(x, y, p);
      REQUIRE(lab->RgbToLab(rgb, out, 1, 1, {3, 3, 1}, {3, 3, 1}));
      for (int p = 0; p < 3; ++p) {
        sum[p] += out[p];
        squares[p] += out[p] * out[p];
      }
      ++n;
    }
  }
  // The root of the mean square less the squared mean: values 1 and 3 give 10 / 2 - 2 * 2 = 1.
  // Rounding can push that difference just below 0 on flat areas, where sqrt would return NaN,
  // hence the max.
  const auto deviation = [&](int p) {
    return std::sqrt(std::max(0.0, squares[p] / n - (sum[p] / n) * (sum[p] / n)));
  };
  return {deviation(0), std::hypot(deviation(1), deviation(2))};
}

// The loop runs over the first picture's samples, so both must have the same size. Widening to int
// keeps the sign of the difference.
int LargestDifference(const Picture& a, const Picture& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i)
    largest = std::max(largest, std::abs(int(a.samples[i]) - int(b.samples[i])));
  return largest;
}

// Switches the process-wide SSE flag for one scope and leaves the other CPU flags as they were.
// The destructor restores the saved set even when a REQUIRE throws, so later tests see the real
// CPU. Copying is deleted because a second owner would restore the flags again at the wrong time.
class SseFlag {
 public:
  explicit SseFlag(bool on) : saved_(CurrentCpuFeatureFlags()) {
    CpuFeatureFlags flags = saved_;
    flags.sse = on ? 1 : 0;
    SetCurrentCpuFeatureFlags(flags);
  }
  ~SseFlag() { SetCurrentCpuFeatureFlags(saved_); }
  SseFlag(const SseFlag&) = delete;
  SseFlag& operator=(const SseFlag&) = delete;

 private:
  CpuFeatureFlags saved_;
};

}  // namespace

TEST_CASE("filter sizes follow the scale, thresholds the strength and the exposure") {
  struct Case {
    double scale, exposure, strength;
    float noiseT, noiseSigma;
    std::int32_t noiseRadius, step;
    float detailT;
    std::int32_t detailRadius;
  };
  // Sigma is 7 and the noise radius 14 at scale 1, and both follow the scale, the radius cut to a
  // whole number: 14 * 0.25 = 3.5 gives 3. Thresholds follow the strength: 25 * 0.40 = 10 and 4 *
  // 0.40 = 1.6.
  const Case cases[] = {
      {1.0, 1.0, 100, 25.0f, 7.0f, 14, 1, 4.0f, 4},
      {1.0, 8.0, 100, 50.0f, 7.0f, 14, 1, 8.0f, 4},  // three stops pushed: twice the threshold
      {0.25, 1.0, 40, 10.0f, 1.75f, 3, 1, 1.6f, 1},
      {2.0, 1.0, 100, 25.0f, 14.0f, 28, 2, 4.0f, 8},  // every second pixel
  };
  for (const Case& c : cases) {
    CAPTURE(c.scale);
    const SmoothingParameters noise = NoiseSmoothingParameters(c.scale, c.exposure, c.strength);
    CHECK(noise.threshold == doctest::Approx(c.noiseT));
    CHECK(noise.sigma == doctest::Approx(c.noiseSigma));
    CHECK(noise.radius == c.noiseRadius);
    CHECK(noise.step == c.step);
    const SmoothingParameters detail = DetailSmoothingParameters(c.scale, c.exposure, c.strength);
    CHECK(detail.threshold == doctest::Approx(c.detailT));
    CHECK(detail.radius == c.detailRadius);
    CHECK(detail.step == c.step);
  }
}

TEST_CASE("colour noise falls and the colour edge stays; lightness is left alone") {
  const Picture noisy = NoisyPicture(48, 40, 0.03, 0.0);
  const Picture out = Reduced(noisy, 100, 0);
  // The colour edge lies at column 24, so stopping at 20 keeps its jump out of the measured
  // spread.
  const LabSpread before = Spread(noisy, 0, 20);
  const LabSpread after = Spread(out, 0, 20);
  CHECK(after.chroma < before.chroma / 3);
  // Tinting the planes separately also moves L* a little, so the lightness spread is not 0
  // beforehand; it has to stay within about a quarter of that value.
  CHECK(after.lightness == doctest::Approx(before.lightness).epsilon(0.25));
  // The two halves keep their colours right up to the edge.
  Picture o = out;
  // Columns 23 and 24 are the last grey and the first red one. Blue starts at 24000 against 7200
  // and red at 24000 against 45600, ratios of 3.3 and 1.9, so smoothing across the edge would soon
  // break the factors 2 and 1.5.
  CHECK(o.At(23, 20, 2) > 2 * o.At(24, 20, 2));
  CHECK(o.At(24, 20, 0) > o.At(23, 20, 0) * 3 / 2);
}

TEST_CASE("luminance noise falls; an edge stronger than the threshold survives") {
  const Picture noisy = NoisyPicture(48, 40, 0.0, 0.01);
  const Picture out = Reduced(noisy, 0, 100);
  CHECK(Spread(out, 0, 20).lightness < Spread(noisy, 0, 20).lightness / 2);
  Picture o = out;
  CHECK(o.At(24, 20, 0) > o.At(23, 20, 0) * 3 / 2);
}

TEST_CASE("both strengths 0: the rows come out bit for bit") {
  const Picture noisy = NoisyPicture(17, 9, 0.05, 0.05);
  Picture out = noisy;
  // Clearing the copy first makes the comparison prove that the pass wrote the rows itself.
  std::fill(out.samples.begin(), out.samples.end(), 0);
  bool completed = true;
  REQUIRE(ApplyNoiseReduction(WholeRows(noisy, out), {}, &completed, nullptr));
  CHECK(out.samples == noisy.samples);
}

TEST_CASE("bands with 20 real rows around them give the pixels of one piece") {
  const Picture noisy = NoisyPicture(37, 61, 0.04, 0.01);
  const Picture whole = Reduced(noisy, 60, 50);
  Picture banded = noisy;
  NoiseReductionSettings settings;
  settings.colourStrength = 60;
  settings.luminanceStrength = 50;
  // 61 rows in steps of 7 make eight full bands and a last one of 5 rows. With a margin of 20, the
  // band at 21 gets 20 + 7 + 20 = 47 rows; the one at 56 has nothing below it and gets 20 + 5 =
  // 25.
  for (std::int32_t first = 0; first < noisy.height; first += 7) {
    const std::int32_t rows = std::min(7, noisy.height - first);
    const std::int32_t top = std::min(kNoiseReductionMargin, first);
    const std::int32_t bottom = std::min(kNoiseReductionMargin, noisy.height - first - rows);
    NoiseReductionRows band = WholeRows(noisy, banded);
    // The pointers go to the band's own first row, not to the first margin row, which lies
    // topMargin rows earlier. Reading from noisy and writing to banded keeps finished bands from
    // feeding the next one.
    band.source += first * 3 * noisy.width;
    band.destination += first * 3 * noisy.width;
    band.topMargin = top;
    band.bandRows = rows;
    band.totalRows = top + rows + bottom;
    REQUIRE(ApplyNoiseReduction(band, settings, nullptr, nullptr));
  }
  CHECK(LargestDifference(banded, whole) == 0);
}

TEST_CASE("the SSE twins agree with the plain filters within float rounding") {
  // The kernels alone, on L*a*b*-like rows, across widths, scales and the first column.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> sample(-30.0f, 60.0f);
  for (const std::int32_t width : {1, 3, 4, 5, 17, 30}) {
    for (const double scale : {0.25, 1.0, 2.0}) {
      CAPTURE(width);
      CAPTURE(scale);
      const std::int32_t height = 9;
      // Each plane is padded to a multiple of four floats, the width of an SSE register: 5 columns
      // take 8 and 17 take 20. The widths cover rows shorter than a register, exact fits and
      // remainders.
      const std::int32_t plane = (width + 3) / 4 * 4;
      std::vector<float> rows(std::size_t(height) * 3 * plane);
      for (float& v : rows) v = sample(random);
      FilterRows geometry;
      geometry.rowCount = height;
      geometry.bandWidth = width;
      geometry.rowStride = 3 * plane;
      geometry.pixelStride = 1;
      geometry.planeStride = plane;
      // The kernel is taken by value, so each run owns a fresh one and carries no state over. It
      // filters a copy of the rows in place, after parameters, geometry and weights have been set
      // in that order.
      const auto run = [&](auto kernel, bool sse) {
        std::vector<float> out = rows;
        REQUIRE(kernel->SetParameters(scale, 1.0, 100));
        REQUIRE(kernel->BeginFloat(out.data(), out.data(), nullptr, geometry));
        REQUIRE(kernel->BuildWeights());
        const bool done =
            sse ? kernel->ApplyFloatSse(out.data(), out.data(), nullptr, 0, height, 0, width)
                : kernel->ApplyFloatPlain(out.data(), out.data(), nullptr, 0, height, 0, width);
        REQUIRE(done);
        return out;
      };
      const auto largest = [](const std::vector<float>& a, const std::vector<float>& b) {
        float d = 0.0f;
        // Padding columns are compared too, so the twins must also agree on what they leave there.
        for (std::size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
        return d;
      };
      const auto noise = [] { return std::make_unique<NoiseFilterKernel>(nullptr); };
      const auto detail = [] { return std::make_unique<DetailFilterKernel>(nullptr); };
      CHECK(largest(run(noise(), false), run(noise(), true)) < 1e-3f);
      CHECK(largest(run(detail(), false), run(detail(), true)) < 1e-3f);
    }
  }
  // The whole pass either way.
  const Picture noisy = NoisyPicture(29, 21, 0.04, 0.01);
  Picture plain = noisy;
  Picture sse = noisy;
  {
    // The flag object has to live through the whole pass, and its block ends before the next one
    // starts, so the two settings do not overlap.
    const SseFlag off(false);
    plain = Reduced(noisy, 80, 80);
  }
  {
    const SseFlag on(true);
    sse = Reduced(noisy, 80, 80);
  }
  // Results are 16-bit integers here, so a tiny float difference can tip a sample to the next
  // value; two steps are allowed.
  CHECK(LargestDifference(plain, sse) <= 2);
}

TEST_CASE("a stop asked for leaves the destination untouched and the pass unfinished") {
  const Picture noisy = NoisyPicture(16, 16, 0.04, 0.01);
  Picture out = noisy;
  // The picture's samples lie around 24000, so a 7 that was overwritten would show.
  std::fill(out.samples.begin(), out.samples.end(), 7);
  const std::vector<std::uint16_t> untouched = out.samples;
  LockedFlag stop;
  SetLockedFlag(stop);
  NoiseReductionSettings settings;
  settings.colourStrength = 50;
  // Starts as true, so the pass itself has to set it to false.
  bool completed = true;
  CHECK_FALSE(ApplyNoiseReduction(WholeRows(noisy, out), settings, &completed, &stop));
  CHECK_FALSE(completed);
  CHECK(out.samples == untouched);
  // A quick render filters nothing and says so.
  settings.skipSlowFilters = true;
  CHECK(ApplyNoiseReduction(WholeRows(noisy, out), settings, &completed, nullptr));
  CHECK_FALSE(completed);
  CHECK(out.samples == untouched);
}

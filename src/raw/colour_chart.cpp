/*
 * Measures a 24-patch chart in a camera image and fits a colour matrix and a neutral to it.
 * MeasureChartPatches averages the middle of each cell; FitColourChart solves for the matrix that
 * takes those means to the reference XYZ. Means and reference share one reading order, index = row
 * * 6 + column, so the chart must lie upright in the area. Both steps return nothing, not a
 * partial result, when a check fails.
 */
#include "raw/colour_chart.h"

#include <algorithm>
#include <cmath>

#include "core/small_matrix.h"
#include "raw/chromaticity.h"

namespace vq {
namespace {

struct Lab {
  double l;
  double a;
  double b;
};

// The chart's published reference colours, CIE L*a*b* under D50.
constexpr Lab kReferenceLab[kChartPatchCount] = {
    {37.54, 14.37, 14.92},  {64.66, 19.27, 17.50},   {49.32, -3.82, -22.54}, {43.46, -12.74, 22.72},
    {54.94, 9.61, -24.79},  {70.48, -32.26, -0.37},  {62.73, 35.83, 56.50},  {39.43, 10.75, -45.17},
    {50.57, 48.64, 16.67},  {30.10, 22.54, -20.87},  {71.77, -24.13, 58.19}, {71.51, 18.24, 67.37},
    {28.37, 15.42, -49.80}, {54.38, -39.72, 32.27},  {42.43, 51.05, 28.62},  {81.80, 2.67, 80.41},
    {50.63, 51.28, -14.12}, {49.57, -29.71, -28.32}, {95.19, -1.03, 2.93},   {81.29, -0.57, 0.44},
    {66.89, -0.75, -0.06},  {50.76, -0.13, 0.14},    {35.63, -0.46, -0.48},  {20.64, 0.07, -0.46},
};

// The grey patches below white, which a correct exposure does not clip.
constexpr std::size_t kFirstGrey = 19;
// White (18) and black (23) escape the grey check but still take part in the fit.
constexpr std::size_t kLastGrey = 22;
// About 64224; a patch mean at or above it counts as clipped.
constexpr double kClipped = 0.98 * 65535.0;

// A cube above 6/29 and a straight line below; both give 0.00886 where they meet, so the curve has
// no step.
double LabInverse(double t) {
  constexpr double kEpsilon = 6.0 / 29.0;
  return t > kEpsilon ? t * t * t : 3.0 * kEpsilon * kEpsilon * (t - 4.0 / 29.0);
}

RawVector3 XyzOfLab(const Lab& lab) {
  const RawVector3 white = XyzOfChromaticity(kD50White);
  // For L = 50 this is 66 / 116 = 0.569, and its cube gives Y = 0.184.
  const double fy = (lab.l + 16.0) / 116.0;
  return {white[0] * LabInverse(fy + lab.a / 500.0), white[1] * LabInverse(fy),
          white[2] * LabInverse(fy - lab.b / 200.0)};
}

std::array<RawVector3, kChartPatchCount> BuildReference() {
  std::array<RawVector3, kChartPatchCount> xyz{};
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    xyz[i] = XyzOfLab(kReferenceLab[i]);
  }
  return xyz;
}

}  // namespace

// Built on the first call; the language makes concurrent first calls wait for it, and the
// reference stays valid afterwards.
const std::array<RawVector3, kChartPatchCount>& ChartReferenceXyz() {
  static const std::array<RawVector3, kChartPatchCount> reference = BuildReference();
  return reference;
}

// Interleaved RGB: a line of 1920 pixels takes 5760 samples. The result only views the image's
// samples, so the image must outlive it.
CameraPixels PixelsOf(const RawImage& image) {
  return {image.rgb, image.width, image.height, std::size_t{image.width} * 3, 3, 1};
}

std::optional<std::array<RawVector3, kChartPatchCount>> MeasureChartPatches(
    const CameraPixels& pixels, ChartArea area) {
  // Added in 64 bits, since left + width could wrap in 32 and pass the test.
  const std::uint64_t right = std::uint64_t{area.left} + area.width;
  const std::uint64_t bottom = std::uint64_t{area.top} + area.height;
  if (right > pixels.width || bottom > pixels.height || area.width < 2 * kChartColumns ||
      area.height < 2 * kChartRows || pixels.width == 0 || pixels.height == 0) {
    return std::nullopt;
  }
  // The highest index the loops can reach, so one comparison covers every read. For 4 x 2
  // interleaved pixels it is 12 + 9 + 2 = 23, needing 24 samples. Empty images were turned away
  // above, so the subtractions cannot wrap.
  const std::size_t last = (pixels.height - 1) * pixels.lineStep +
                           (pixels.width - 1) * pixels.pixelStep + 2 * pixels.channelStep;
  if (last >= pixels.samples.size()) {
    return std::nullopt;
  }
  const std::uint32_t cellWidth = area.width / kChartColumns;
  const std::uint32_t cellHeight = area.height / kChartRows;
  std::array<RawVector3, kChartPatchCount> means{};
  for (std::size_t row = 0; row < kChartRows; ++row) {
    for (std::size_t column = 0; column < kChartColumns; ++column) {
      // Taken from the whole width so that rounding does not add up: at width 100 cellWidth is 16,
      // but the last cell starts at 83, not 80.
      const auto cellLeft =
          static_cast<std::uint32_t>(area.left + column * area.width / kChartColumns);
      const auto cellTop = static_cast<std::uint32_t>(area.top + row * area.height / kChartRows);
      // The middle half keeps clear of the chart's black borders.
      const std::uint32_t x0 = cellLeft + cellWidth / 4;
      const std::uint32_t y0 = cellTop + cellHeight / 4;
      // A cell 16 wide is averaged over its columns 4 to 11; one narrower than 4 is used whole.
      const std::uint32_t x1 = std::max(x0 + 1, cellLeft + cellWidth - cellWidth / 4);
      const std::uint32_t y1 = std::max(y0 + 1, cellTop + cellHeight - cellHeight / 4);
      RawVector3 sum{};
      for (std::uint32_t y = y0; y < y1; ++y) {
        for (std::uint32_t x = x0; x < x1; ++x) {
          const std::size_t at = y * pixels.lineStep + x * pixels.pixelStep;
          for (std::size_t c = 0; c < 3; ++c) {
            sum[c] += pixels.samples[at + c * pixels.channelStep];
          }
        }
      }
      const double count = static_cast<double>(x1 - x0) * (y1 - y0);
      means[row * kChartColumns + column] = {sum[0] / count, sum[1] / count, sum[2] / count};
    }
  }
  return means;
}

std::optional<ChartFit> FitColourChart(std::span<const RawVector3, kChartPatchCount> patches) {
  for (std::size_t i = kFirstGrey; i <= kLastGrey; ++i) {
    for (double v : patches[i]) {
      // Written as a negation so that NaN is turned away too.
      if (!(v > 0.0) || v >= kClipped) {
        return std::nullopt;
      }
    }
  }
  const std::array<RawVector3, kChartPatchCount>& reference = ChartReferenceXyz();
  // Least squares: camera to XYZ = (sum of xyz * camera^T) (sum of camera * camera^T)^-1.
  RawMatrix3 gram{};
  RawMatrix3 cross{};
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    const RawVector3& camera = patches[i];
    for (std::size_t r = 0; r < 3; ++r) {
      if (!std::isfinite(camera[r])) {
        return std::nullopt;
      }
      for (std::size_t c = 0; c < 3; ++c) {
        gram[r * 3 + c] += camera[r] * camera[c];
        cross[r * 3 + c] += reference[i][r] * camera[c];
      }
    }
  }
  RawMatrix3 inverse{};
  RawMatrix3 cameraToXyz{};
  RawMatrix3 xyzToCamera{};
  // There is no inverse when the patches' camera values do not span three dimensions, for example
  // when all of them are zero.
  if (!Invert3x3(gram, inverse)) {
    return std::nullopt;
  }
  Multiply3x3(cross, inverse, cameraToXyz);
  if (!Invert3x3(cameraToXyz, xyzToCamera)) {
    return std::nullopt;
  }
  // The reference is seen under D50: the camera values of its white are the light's.
  ChartFit fit{};
  Multiply3x3Vector(xyzToCamera, XyzOfChromaticity(kD50White), fit.neutral);
  // The camera value of a perfect white at the chart's exposure, in its strongest channel. It is
  // kept because the forward matrix needs the neutral as it was before normalising.
  const double largest = std::max({fit.neutral[0], fit.neutral[1], fit.neutral[2]});
  if (!(largest > 0.0) ||
      !std::all_of(fit.neutral.begin(), fit.neutral.end(), [](double n) { return n > 0.0; })) {
    return std::nullopt;
  }
  for (double& n : fit.neutral) {
    n /= largest;
  }
  // Balanced values times the neutral are camera values; white comes out as the D50 white,
  // whatever the chart's exposure.
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      // The product restores the unnormalised neutral: 20000, 40000, 30000 is stored as 0.5, 1,
      // 0.75, and the columns are scaled by the first three numbers again.
      fit.forwardMatrix[r * 3 + c] = cameraToXyz[r * 3 + c] * fit.neutral[c] * largest;
    }
  }
  return fit;
}

}  // namespace vq

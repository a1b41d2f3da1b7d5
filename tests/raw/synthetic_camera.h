#pragma once
// A synthetic camera with colour matrices of its own under two illuminants, and its picture
// of the 24-patch colour chart: camera values that a correct development turns back into
// the chart's colours.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/small_matrix.h"
#include "raw/chromaticity.h"
#include "raw/colour_chart.h"
#include "raw/raw_develop_engine.h"
#include "raw/raw_image.h"

namespace vq::test {

inline constexpr RawMatrix3 kCameraUnderD65{0.6722, -0.0635, -0.0963, -0.4287, 1.2460,
                                            0.2028, -0.0908, 0.2162,  0.5668};
inline constexpr RawMatrix3 kCameraUnderA{0.7054, -0.1501, -0.0990, -0.3500, 1.0942,
                                          0.2800, -0.0500, 0.1700,  0.7200};
inline constexpr Chromaticity kWhiteA{0.44757, 0.40745};
inline constexpr double kFullScale = 65535.0;

inline RawColourInfo TwoIlluminantCamera() {
  RawColourInfo colour{};
  colour.calibrations[0].illuminant = RawIlluminant::StandardA;
  colour.calibrations[0].colorMatrix = kCameraUnderA;
  colour.calibrations[1].illuminant = RawIlluminant::D65;
  colour.calibrations[1].colorMatrix = kCameraUnderD65;
  colour.calibrationCount = 2;
  return colour;
}

inline RawVector3 Apply(const RawMatrix3& m, const RawVector3& v) {
  RawVector3 out{};
  Multiply3x3Vector(m, v, out);
  return out;
}

struct ChartShot {
  std::vector<std::uint16_t> planes;  // three planes of the 24 patches
  RawVector3 neutral;                 // the camera values of the light
};

// The chart lit by `white`, exposed so that a white of Y = `exposure` just reaches full scale
// in the camera's largest channel.
inline ChartShot PhotographChart(const RawMatrix3& xyzToCamera, Chromaticity white,
                                 double exposure) {
  const RawVector3 neutral = Apply(xyzToCamera, XyzOfChromaticity(white));
  const double largest = std::max({neutral[0], neutral[1], neutral[2]});
  const RawMatrix3 adapt = BradfordAdaptation(kD50White, white);
  ChartShot shot{std::vector<std::uint16_t>(3 * kChartPatchCount), neutral};
  for (std::size_t i = 0; i < kChartPatchCount; ++i) {
    const RawVector3 camera = Apply(xyzToCamera, Apply(adapt, ChartReferenceXyz()[i]));
    for (std::size_t c = 0; c < 3; ++c) {
      const double v = camera[c] * exposure / largest * kFullScale;
      REQUIRE(v >= 0.0);
      REQUIRE(v < kFullScale);
      shot.planes[c * kChartPatchCount + i] = static_cast<std::uint16_t>(std::lround(v));
    }
  }
  return shot;
}

// The shot as an image of 6 x 4 cells of `cell` pixels.
inline RawImage ChartImage(const ChartShot& shot, std::uint32_t cell) {
  RawImage image;
  image.width = static_cast<std::uint32_t>(kChartColumns) * cell;
  image.height = static_cast<std::uint32_t>(kChartRows) * cell;
  image.rgb.resize(std::size_t{image.width} * image.height * 3);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::size_t patch = (y / cell) * kChartColumns + x / cell;
      for (std::size_t c = 0; c < 3; ++c) {
        image.rgb[(std::size_t{y} * image.width + x) * 3 + c] =
            shot.planes[c * kChartPatchCount + patch];
      }
    }
  }
  return image;
}

}  // namespace vq::test

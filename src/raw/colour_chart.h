#pragma once
// The 24-patch colour chart: its reference colours, the measurement of its patches in a
// camera image and the fit of a camera profile to them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "raw/raw_image.h"

namespace vq {

inline constexpr std::size_t kChartColumns = 6;
inline constexpr std::size_t kChartRows = 4;
inline constexpr std::size_t kChartPatchCount = kChartColumns * kChartRows;

// The reference XYZ (D50, white Y = 1) of the patches in reading order, dark skin first.
[[nodiscard]] const std::array<RawVector3, kChartPatchCount>& ChartReferenceXyz();

struct ChartArea {
  std::uint32_t left;
  std::uint32_t top;
  std::uint32_t width;
  std::uint32_t height;
};

// Camera values laid out in any order of lines, pixels and channels (steps in samples).
struct CameraPixels {
  std::span<const std::uint16_t> samples;
  std::uint32_t width;
  std::uint32_t height;
  std::size_t lineStep;
  std::size_t pixelStep;
  std::size_t channelStep;
};
[[nodiscard]] CameraPixels PixelsOf(const RawImage& image);

// The mean camera values of the middle half of each of the 6 x 4 cells of `area`, which must
// lie inside the image and hold at least two pixels a cell each way.
[[nodiscard]] std::optional<std::array<RawVector3, kChartPatchCount>> MeasureChartPatches(
    const CameraPixels& pixels, ChartArea area);

struct ChartFit {
  RawMatrix3 forwardMatrix;  // white-balanced camera values (white = 1, 1, 1) to XYZ (D50)
  RawVector3 neutral;        // camera values of a neutral under the chart's light, largest 1
};

// The least-squares fit of camera values to the chart's colours, and the light's neutral
// that it implies; none when the grey patches are dark or clipped, or the fit is degenerate.
[[nodiscard]] std::optional<ChartFit> FitColourChart(
    std::span<const RawVector3, kChartPatchCount> patches);

}  // namespace vq

#pragma once
// Measurements on the 16-bit preview (or the high-resolution prescan): the mean around a
// point, the darkest and brightest pixel, the levels at which a fraction of the samples is
// clipped, 256-bin histograms and the automatic level pairs. Images are three planes of u16
// samples in planar rows; areas are already in the image's pixels.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "pipeline/display_transform.h"
#include "pipeline/image_region.h"

namespace vq {

struct PreviewImageView {
  const std::uint16_t* samples = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  [[nodiscard]] std::uint16_t At(std::int32_t x, std::int32_t y, int plane) const {
    return samples[(static_cast<std::int64_t>(y) * 3 + plane) * width + x];
  }
};

using Rgb16 = std::array<std::uint16_t, 3>;

// A frame on the image: its bounding area, its unrotated rectangle and its turn (radians).
struct FrameOnImage {
  IntRect area;
  IntRect unrotated;
  double angle = 0;
};

// The rounded mean of the square of radius r around (x, y), cut to the image; none when no
// pixel of it lies on the image.
[[nodiscard]] std::optional<Rgb16> AveragePixelAround(const PreviewImageView& image, std::int32_t x,
                                                      std::int32_t y, std::int32_t radius);

// The same for a point in displayed preview coordinates (the preview's orientation applied);
// the square is turned back into the image's own axes first.
[[nodiscard]] std::optional<Rgb16> AveragePixelAroundDisplayed(
    const PreviewImageView& image, std::int32_t x, std::int32_t y, std::int32_t radius,
    const OrientationSwitches& orientation);

struct DarkestAndBrightest {
  Rgb16 darkest{0, 0, 0};
  Rgb16 brightest{1, 1, 1};
};
// Over the area (the whole image without one), counting only pixels whose every channel lies
// within lower..upper; levels are the mean of the normalised channels. Channels whose limits
// are equal or crossed count no pixel.
[[nodiscard]] std::optional<DarkestAndBrightest> FindDarkestAndBrightest(
    const PreviewImageView& image, const IntRect* area, const Rgb16& lower = {0, 0, 0},
    const Rgb16& upper = {65535, 65535, 65535});

struct ChannelLevels {
  Rgb16 low{65535, 65535, 65535};
  Rgb16 high{0, 0, 0};
};
// Per-channel levels inside the (turned) frame inset by `marginPercent` (at most 80): the
// first level from below at which more than clipLow of all counted samples lie, and from
// above likewise; with both fractions 0 the minimum and maximum.
[[nodiscard]] std::optional<ChannelLevels> ComputeHistogramLevels(const PreviewImageView& image,
                                                                  const FrameOnImage* frame,
                                                                  double clipLow, double clipHigh,
                                                                  int marginPercent);

// Histograms of `bins` levels after the samples are raised to 1 / gamma; any output may be
// empty. Answers the number of pixels counted.
struct HistogramOutputs {
  std::span<std::int32_t> all, red, green, blue;
};
[[nodiscard]] std::int64_t ComputeHistograms(const PreviewImageView& image, const IntRect* area,
                                             const HistogramOutputs& out, std::int32_t bins,
                                             double gamma, bool invert);

// The display bytes of the levels (bytes 2 + 2c low, 3 + 2c high of channel c) and the level
// pairs: [c + 1] the channel's, [0] the master (the filter channel's, or the gamma mean).
struct AutoLevelPairs {
  std::array<std::uint8_t, 8> bytes{};
  float pairs[4][2] = {};
};
[[nodiscard]] std::optional<AutoLevelPairs> ComputeAutoLevelPairs(
    const PreviewImageView& image, const FrameOnImage* frame, double clip, int marginPercent,
    const DisplayTransformState& display, double workingGamma, ColourFilter colourFilter);

// The patches of a grid of `columns` x `rows` cells over the area, each inset by the margin
// fractions (below 1) of its cell, measured row by row; the first failure stops the grid.
// False for bad arguments.
[[nodiscard]] bool MeasurePatchGrid(
    const RectD& area, std::int32_t columns, std::int32_t rows, double marginX, double marginY,
    const std::function<bool(const RectD& patch, std::int32_t index)>& measure);

}  // namespace vq

#pragma once
// The maps and measures a frame search builds on: the search area as grey bytes, its
// Gaussian smoothing and Canny edges, standard deviations and millimetres in pixels.
#include <cstdint>
#include <span>
#include <vector>

#include "retouch/frame_search.h"

namespace vq {

// The search area (cut to the image) of a 16- or 32-bit image as grey bytes; empty for other
// depths.
[[nodiscard]] std::vector<std::uint8_t> ReduceToGrey(const FrameImage& image);
// The 5 x 5 Gaussian of the map; the two outermost rows and columns are 0.
[[nodiscard]] std::vector<double> SmoothGaussian(const GreyMap& grey, double sigma);
// Canny edges of a smoothed map: 255 on an edge, else 0.
[[nodiscard]] std::vector<std::uint8_t> CannyEdges(std::span<const double> smoothed,
                                                   std::int32_t width, std::int32_t height);
// The sample standard deviation of the bytes; -1 without any.
[[nodiscard]] double ByteStandardDeviation(std::span<const std::uint8_t> bytes);
// The same over a rectangle of the map (right and bottom exclusive, clamped to the map).
[[nodiscard]] double RegionStandardDeviation(const GreyMap& grey, std::int32_t left,
                                             std::int32_t top, std::int32_t right,
                                             std::int32_t bottom);
// Millimetres to pixels at the resolution, rounded.
[[nodiscard]] std::int32_t MillimetresToPixels(double mm, double resolution);

}  // namespace vq

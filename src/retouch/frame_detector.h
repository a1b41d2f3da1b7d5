#pragma once
// The frame detector: finds slides, prints and film pictures in a scanned image and returns each
// as a quadrilateral in image pixels, from straight edges (edge mode) or from brightness
// profiles (area mode).
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "retouch/polygon.h"

namespace vq {

// The image to search. Rows follow each other without gaps.
struct FrameImage {
  const std::uint8_t* pixels = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // For 32-bit pixels: 3 takes the samples from bytes 1 to 3, anything else from bytes 0 to 2.
  std::int32_t layout = 0;
  std::uint16_t resolution = 0;   // dots per inch
  std::uint8_t bitsPerPixel = 0;  // 8 grey, 16 one grey sample, 32 three samples and a spare
  // The area to search; right and bottom are exclusive.
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  bool alignPairs = false;  // make the two lines of every parallel pair exactly parallel
};

struct FrameSizeMm {
  std::int32_t width;
  std::int32_t height;
};

struct FrameSearchOptions {
  std::vector<FrameSizeMm> sizes;  // empty: any size
  std::int32_t toleranceMm = 0;
  bool checkBorders = false;       // reject light borders, turn slide mounts into their windows
  bool filmStrips35 = false;       // search 35-mm film strips
  bool straightEdgesOnly = false;  // trace only edges within 9 degrees of the axes
};

// One found frame. A, B, C, D follow each other around the outline; the fields keep the
// order A, B, D, C.
struct FrameQuad {
  IntPoint a;
  IntPoint b;
  IntPoint d;
  IntPoint c;
  std::int32_t score = 0;  // 100 for a frame built from edges, 10 for one placed by spacing
};

// Told the fraction done (0 to 1); returns true when the search must stop.
using ProgressCallback = std::function<bool(double)>;

// One byte per pixel, row after row.
struct GreyMap {
  std::span<const std::uint8_t> pixels;
  std::int32_t width = 0;
  std::int32_t height = 0;
  [[nodiscard]] std::uint8_t At(std::int32_t x, std::int32_t y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && x < width && y < height;
  }
};

class FrameDetector {
 public:
  // Appends the frames found in the image's area to the results, corners in image
  // coordinates. areaMode false searches edges.
  void LocateFrames(const FrameImage& image, std::vector<FrameQuad>* results,
                    const FrameSearchOptions& options, bool areaMode,
                    const ProgressCallback& progress) const;
};

// Searches each area of the image (pixel rectangles cut to the image, right and bottom
// exclusive; empty ones skipped) and returns the outlines found, in image pixels, area by
// area. Stops when the progress asks to.
[[nodiscard]] std::vector<Polygon> LocateFramesInAreas(const FrameImage& image,
                                                       std::span<const IntRect> areas,
                                                       const FrameSearchOptions& options,
                                                       bool areaMode,
                                                       const ProgressCallback& progress);

// The closed outline A, B, C, D of a found frame.
[[nodiscard]] Polygon PolygonOfQuad(const FrameQuad& quad);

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

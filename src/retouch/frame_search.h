#pragma once
// What a frame search is given and gives back: the image and its search area, the sizes
// asked for, the quadrilaterals found, the progress call and the grey map the search reads.
#include <algorithm>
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

  // The same image with its search area cut to the image.
  [[nodiscard]] FrameImage CutToImage() const {
    FrameImage cut = *this;
    cut.left = std::max(left, 0);
    cut.top = std::max(top, 0);
    cut.right = std::min(right, width);
    cut.bottom = std::min(bottom, height);
    return cut;
  }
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

}  // namespace vq

#pragma once
// Raw images are stored as the sensor was read out and carry the EXIF orientation that
// turns them upright. These map rows of the upright image onto the stored pixels.
#include <cstddef>
#include <cstdint>

#include "raw/raw_image.h"

namespace vq {

// A valid orientation, or Normal for a value outside 1..8.
[[nodiscard]] RawOrientation RawOrientationOf(std::uint32_t value);
// True for the orientations that exchange width and height (a quarter turn).
[[nodiscard]] bool OrientationSwapsAxes(RawOrientation orientation);

// One row of the upright image as a walk over the stored pixels: the index of its first
// pixel and the step (in pixels, possibly negative) from one pixel to the next.
struct StoredRowWalk {
  std::size_t first = 0;
  std::ptrdiff_t step = 1;
};

// Row `row` of the upright image of a stored image of `storedWidth` x `storedHeight`.
[[nodiscard]] StoredRowWalk UprightRowWalk(RawOrientation orientation, std::uint32_t row,
                                           std::uint32_t storedWidth, std::uint32_t storedHeight);

// A copy turned upright, as the reader delivers its rows: width and height exchanged for
// a quarter turn, orientation Normal, no mosaic phase (it describes the stored rows).
[[nodiscard]] RawImage UprightRawImage(const RawImage& image);

}  // namespace vq

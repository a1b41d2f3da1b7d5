#pragma once
// The originals lying on a flatbed image (photographs, slides, film strips, calibration
// targets), each as a tilted quadrilateral in image pixels.
#include <cstdint>
#include <functional>
#include <vector>

#include "retouch/polygon.h"
#include "ui/dib_layout.h"

namespace vq {

// What kind of original to expect.
enum class OriginalKind : std::int32_t {
  Reflective = 0,              // photographs
  DarkSurround = 1,            // transparencies on a dark surround
  LightSurround = 2,           // transparencies on a light surround
  ReflectiveTarget = 4,        // one reflective calibration target, refined
  TransparentTarget = 5,       // one transparent calibration target, refined
  ReflectiveTargetWhole = 6,   // the whole image may be the target (grey border)
  TransparentTargetWhole = 7,  // the same for a transparent target
  RefineReflectiveTarget = 8,  // refine the quadrilateral passed in
  RefineTransparentTarget = 9,
  LargeOriginals = 99,  // anything with both sides of at least 12 cm, unchecked
};

// Finds the originals of a 32-bit image (blue first, rows in memory order) whose physical
// size is widthCm x heightCm. For types 8 and 9 the list passed in holds the starting
// quadrilaterals. The list is replaced and always receives at least one polygon (the whole
// image when nothing is found). False, with the list untouched, only when `cancelled` said
// so; it is asked between the stages of the search.
[[nodiscard]] bool DetectFrames(const DibView& image, float widthCm, float heightCm,
                                std::int32_t type, std::vector<Polygon>* list,
                                const std::function<bool()>& cancelled = {});

}  // namespace vq

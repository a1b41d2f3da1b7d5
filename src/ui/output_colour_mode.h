#pragma once
// The output colour modes of the colour options: how the internal RGB becomes the output.
#include <cstdint>

namespace vq {

enum class OutputColourMode : std::int16_t {
  Rgb = 1,             // the working space as it is
  ColourMatching = 2,  // through the printer profile
  Separation = 3,      // CMYK through the separation profile
  Lab = 4,             // CIE Lab computed from the working space
  TableCmyk = 5,       // CMYK through the output tables
};

}  // namespace vq

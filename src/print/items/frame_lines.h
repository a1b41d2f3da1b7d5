#pragma once
// Where the frame borders of a placed image are drawn: each used border is a rectangle
// outline around the picture at its distance, its line centred on the rectangle's edges.
#include <cstdint>
#include <span>
#include <vector>

#include "pipeline/orientation.h"
#include "prefs/template_document.h"

namespace vq {

struct FrameLine {
  IntRect rect;      // the outline, in device pixels
  double width = 0;  // line width in device pixels
  std::uint8_t red = 0, green = 0, blue = 0;
};

// Device pixels per millimetre of the page view at the current zoom (1 / mm per pixel) or
// of a printer (dots per inch / 25.4).
[[nodiscard]] double PrinterPixelsPerMm(double dotsPerInch);

// The lines of `frames` around `base` in order; a border that is off or 0 wide draws
// nothing, and so does every border without a positive scale.
[[nodiscard]] std::vector<FrameLine> FrameLinesFor(const IntRect& base,
                                                   std::span<const ImageFrame> frames,
                                                   double pixelsPerMm);

}  // namespace vq

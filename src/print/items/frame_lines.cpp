#include "print/items/frame_lines.h"

#include <cmath>

#include "print/page/page_geometry.h"

namespace vq {

double PrinterPixelsPerMm(double dotsPerInch) { return dotsPerInch / kMmPerInch; }

std::vector<FrameLine> FrameLinesFor(const IntRect& base, std::span<const ImageFrame> frames,
                                     double pixelsPerMm) {
  std::vector<FrameLine> lines;
  if (!(pixelsPerMm > 0)) return lines;
  for (const ImageFrame& frame : frames) {
    if (frame.on == 0 || frame.size == 0) continue;
    // Widths and distances are tenths of a millimetre; the distance grows the rectangle by
    // whole pixels, outwards when positive.
    const auto grow = static_cast<std::int32_t>(std::lround(frame.distance / 10.0 * pixelsPerMm));
    lines.push_back({{base.left - grow, base.top - grow, base.right + grow, base.bottom + grow},
                     frame.size / 10.0 * pixelsPerMm,
                     static_cast<std::uint8_t>(frame.red >> 8),
                     static_cast<std::uint8_t>(frame.green >> 8),
                     static_cast<std::uint8_t>(frame.blue >> 8)});
  }
  return lines;
}

}  // namespace vq

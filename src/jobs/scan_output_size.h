#pragma once
// The sizes a frame's output must keep to before a scan starts: no side above 65,535 pixels
// and no image above 3,990,000,000 bytes, and nothing the host cannot take (32,768 pixels
// a side, as computed or as the host is told of it).
#include <cstdint>

#include "pipeline/output_size.h"
#include "ui/frame_settings.h"

namespace vq {

enum class ScanSizeRefusal { None, TooLarge, TooWide, TooTall };

// The frame's output width and height in pixels: its area at its resolution and scales,
// truncated, in 64 bits.
struct FramePixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};
[[nodiscard]] FramePixelSize FrameOutputPixels(const FrameSettings& frame);

// Why the frame cannot be scanned; `described` is the frame as the host is told of it.
[[nodiscard]] ScanSizeRefusal ScanOutputSizeRefusal(const FrameSettings& frame,
                                                    const HostImageDescription& described);

}  // namespace vq

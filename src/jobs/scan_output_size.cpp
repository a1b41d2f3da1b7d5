/*
 * Computes a frame's output size in pixels and names the first limit it breaks.
 * ScanOutputSizeRefusal takes the size from FrameOutputPixels and tests it against the overall
 * limits, then tests both it and the host's description against the host's side limit.
 */
#include "jobs/scan_output_size.h"

namespace vq {
namespace {

constexpr std::int64_t kLargestSide = 65535;
constexpr std::int64_t kLargestImageBytes = 3'990'000'000;
constexpr std::int64_t kLargestHostSide = 32768;  // the host's sides are signed 16 bits

// 2 inches at resolution 300 and 50 percent give 300 pixels.
std::int64_t Pixels(double inches, double resolution, double scalePercent) {
  const double pixels = inches * resolution * scalePercent / 100.0;
  // A damaged record's NaN or huge value counts as too large, never as zero.
  if (!(pixels < 9.0e15)) return kLargestSide + 1;
  return pixels > 0.0 ? static_cast<std::int64_t>(pixels) : 0;
}

}  // namespace

FramePixelSize FrameOutputPixels(const FrameSettings& frame) {
  return {Pixels(frame.areaWidth, frame.outputResolution, frame.scaleX),
          Pixels(frame.areaHeight, frame.outputResolution, frame.scaleY)};
}

ScanSizeRefusal ScanOutputSizeRefusal(const FrameSettings& frame,
                                      const HostImageDescription& described) {
  const FramePixelSize size = FrameOutputPixels(frame);
  const std::int64_t samples = frame.colorMode == FrameColorMode::Color ? 3 : 1;
  const std::int64_t sampleBytes = frame.bitsPerSample == 16 ? 2 : 1;
  // The side tests short-circuit, so the product is formed only for sides up to 65535 and cannot
  // overflow 64 bits.
  if (size.width > kLargestSide || size.height > kLargestSide ||
      size.width * size.height * samples * sampleBytes > kLargestImageBytes) {
    return ScanSizeRefusal::TooLarge;
  }
  // Reads a side back as unsigned 16 bits: 40000 held as -25536 is seen as 40000 and refused.
  const auto told = [](std::int32_t side) { return static_cast<std::uint16_t>(side); };
  if (told(described.columns) >= kLargestHostSide || size.width >= kLargestHostSide)
    return ScanSizeRefusal::TooWide;
  if (told(described.rows) >= kLargestHostSide || size.height >= kLargestHostSide)
    return ScanSizeRefusal::TooTall;
  return ScanSizeRefusal::None;
}

}  // namespace vq

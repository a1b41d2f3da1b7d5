#pragma once
// Which resolution step the source is read at for a frame, what scale remains, how many
// pixels the output has, and how the image is described to the host. Sizes are computed in
// doubles and 64 bits and limited to what the record's and the host's 16-bit fields hold.
#include <cstdint>
#include <span>
#include <string>

#include "core/short_rect.h"
#include "ui/frame_settings.h"
#include "pipeline/host_image_mode.h"

namespace vq {

inline constexpr std::int32_t kLargestOutputExtent = 32767;

// What the source device says about resolutions and scales.
struct ScanDevice {
  std::span<const std::uint16_t> resolutionSteps;  // ascending
  std::int32_t sourceResolution = 72;              // the source's horizontal resolution
  std::int32_t minScalePercent = 10;
  std::int32_t maxScalePercent = 1000;
  std::int32_t scaleStepPercent = 0;  // 0: any value
  bool scaleInPercent = true;         // scales relate to the source resolution
  PointD scanExtent{0.0, 0.0};        // the whole source in scan units
};

struct OutputSizeResult {
  int bitsPerSample = 8;
  bool limited = false;  // the output was cut to the largest extent the host can take
  bool valid = true;     // false without resolution steps: nothing was computed
};

// Chooses the steps and scales of the frame and then its output size.
[[nodiscard]] OutputSizeResult ComputeScanResolution(FrameSettings* frame,
                                                     const ScanDevice& device);
// The output size and position in pixels of the area on the frame's current steps.
[[nodiscard]] OutputSizeResult ComputeFrameOutputSize(const RectD& area, FrameSettings* frame,
                                                      const ScanDevice& device);
// The horizontal step ComputeScanResolution would choose; the frame stays as it is.
[[nodiscard]] std::uint16_t GetFrameResolutionStep(const FrameSettings& frame,
                                                   const ScanDevice& device);

enum class OutputColourModel { Rgb, Cmyk, Lab };

enum class HostImageError { None, UnsupportedMode, TooLarge };

// The image as the host is told about it: rows of planes, planes one after the other.
struct HostImageDescription {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  HostImageMode mode = HostImageMode::RGB;
  std::int16_t planes = 3;
  std::int16_t depth = 8;
  std::int16_t colBytes = 1;
  std::int32_t rowBytes = 0;
  std::int32_t planeBytes = 0;
  std::int16_t loPlane = 0;
  std::int16_t hiPlane = 0;
  std::int32_t resolutionFixed = 0;  // 16.16 pixels per inch
  std::string name;                  // the frame's own name, else empty
};

// Mode and plane layout for a colour kind and depth; the description's rows and columns must
// be set. The description is untouched on failure.
[[nodiscard]] HostImageError SetHostImageMode(HostImageDescription* description,
                                              FrameColorMode colourKind, int bits, bool alwaysRgb48,
                                              OutputColourModel model);
// The whole description of the frame's output (a turned frame gives its height as columns).
[[nodiscard]] HostImageError DescribeImageForHost(const FrameSettings& frame,
                                                  OutputColourModel model,
                                                  HostImageDescription* description);

}  // namespace vq

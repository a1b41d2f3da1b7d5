/*
 * Two builders supply the starting values for the host tests, a plain 8-bit colour frame and a
 * device context. Both return by value, so a test can change its copy without touching the next
 * one's.
 */
#pragma once
// A frame on a 4 x 3 inch, 300 ppi image and the device values of such an image.
#include <array>
#include <cstdint>
#include <cstring>

#include "host/frame_page_fields.h"
#include "pipeline/frame_init.h"
#include "ui/frame_settings.h"

namespace vq::test {

inline constexpr std::array<std::uint16_t, 5> kSteps{75, 150, 300, 600, 1500};

[[nodiscard]] inline FrameSettings MakeFrame() {
  FrameSettings frame;
  // Comes before the assignments: fields not set below, such as the rotation and HDR flags, start
  // at zero.
  std::memset(&frame, 0, sizeof frame);
  frame.version = kFrameSettingsVersion;
  frame.colorMode = FrameColorMode::Color;
  frame.bitsPerSample = 8;
  frame.qFactor = 2.0;
  frame.screenRuling = 150;
  frame.outputResolution = 300;
  frame.scaleX = frame.scaleY = 100.0f;
  frame.areaLeft = frame.areaTop = 0.5;
  frame.areaWidth = 2.0;
  frame.areaHeight = 1.5;
  // Left, top, width, height: the same rectangle as the area fields, as in an unrotated frame.
  const double rect[4] = {0.5, 0.5, 2.0, 1.5};
  std::memcpy(frame.unrotatedRect, rect, sizeof rect);
  std::memcpy(frame.areaCopy, rect, sizeof rect);
  for (ToneBlock& block : frame.tone) {
    ResetToneBlock(&block, 0, 255, 0, 255);
  }
  return frame;
}

[[nodiscard]] inline FramePageContext MakeContext(int lengthUnit = 0) {
  FramePageContext context;
  context.device.resolutionSteps = kSteps;
  context.device.sourceResolution = 300;
  context.device.minScalePercent = 10;
  context.device.maxScalePercent = 1000;
  context.device.scanExtent = {4.0, 3.0};
  context.units.length = lengthUnit;
  return context;
}

}  // namespace vq::test

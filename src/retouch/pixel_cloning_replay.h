#pragma once
// The frame's pixel-cloning strokes replayed on the whole-image scan's temporary image.
#include <cstdint>
#include <filesystem>

#include "ui/frame_settings.h"

namespace vq {

// The temporary image and how the frame's orientation placed it.
struct CloningTarget {
  std::filesystem::path path;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int64_t rowBytes = 0;
  int bits = 8;
  FrameColorMode colourMode = FrameColorMode::Color;
  bool mirrorX = false;
  bool mirrorY = false;
  bool exchangeAxes = false;
};

// False when the strokes could not be replayed.
[[nodiscard]] bool ReplayPixelCloning(const FrameSettings& frame, const CloningTarget& target);

}  // namespace vq

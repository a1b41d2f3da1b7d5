#pragma once
// The options a job's new entries are made with, as the batch options dialog leaves them.
#include <cstdint>

#include "ui/frame_settings.h"

namespace vq {

struct BatchOptions {
  FrameSettings settings{};  // the chosen settings, whole
  bool useCurrent = true;    // the first item: the frame's own (or the defaults for drops)
  bool adjust = true;        // adjust images automatically
  bool findFrames = false;
  bool negative = false;
  bool keepResolution = false;
  std::int16_t imageType = 0;  // position in the image-type list
};

}  // namespace vq

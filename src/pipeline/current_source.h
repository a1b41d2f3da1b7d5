#pragma once
// The image file that is the source device of this process: opened by the windows that
// load an image, read by every processing run of the final image.
#include "pipeline/source_image.h"

namespace vq {

[[nodiscard]] SourceImageState& CurrentSourceImage();
// What the options take from the current source's device; an image file's values while
// none is open.
[[nodiscard]] DeviceOptionDefaults CurrentDeviceOptionDefaults();
// Forgets the current source: no image is open afterwards.
void CloseSourceImage();

}  // namespace vq

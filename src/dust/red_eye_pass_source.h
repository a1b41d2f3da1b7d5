#pragma once
// The red-eye correction of the temporary image comes from the retouching tools, which the
// shell installs; without it a frame with a red-eye region cannot be corrected.
#include <functional>

#include "dust/temp_image.h"

namespace vq {

using RedEyePassSource = std::function<bool(const FrameSettings& frame, TempImageInfo& image)>;

void SetRedEyePassSource(RedEyePassSource source);

}  // namespace vq

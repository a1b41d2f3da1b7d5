#pragma once
// The last stage of every preview: the frame's sharpening and descreening applied to the
// 8-bit display image.
#include "ui/dib_layout.h"

namespace vq {

struct FrameSettings;  // the frame record of the image pipeline

// Filters `source` into `target` (two 32-bit images of one size) with the frame's settings,
// inside `rect` when given; false when nothing was filtered.
[[nodiscard]] bool PrevUSM(const DibView& source, const DibView& target, const FrameSettings& frame,
                           int filterArgument, const DibRect* rect);

}  // namespace vq

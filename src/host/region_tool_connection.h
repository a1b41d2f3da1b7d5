#pragma once
// Hands the stored regions their stores and the main preview's geometry for a start call;
// each reads the state as it is when asked (no preview: no orientation and no zoom).
#include <cstdint>

#include "dust/temp_image.h"
#include "retouch/feathered_selection_mask.h"
#include "retouch/region.h"
#include "ui/frame_settings.h"

namespace vq {

void ConnectRegionTools();

// The frame's red-eye correction as it applies to its temporary image `image`: the region in
// the image's pixels, the soft edge and the detection.
struct TempImageRedEye {
  Region region;
  std::int32_t feather = 0;
  FeatherParameters parameters;
};
[[nodiscard]] TempImageRedEye FrameRedEyeOnTempImage(const FrameSettings& frame);

}  // namespace vq

#pragma once
// A dust set's stored mask fitted to the temporary image the sets correct.
#include <string_view>

#include "dust/dust_mask.h"

namespace vq {

// The 'MASK' record of that name scaled onto the image (whose extents the preview's
// orientation may exchange) and turned as the image is; no mask (the whole image) when the
// record is missing.
[[nodiscard]] DustMask DustMaskForSet(std::string_view maskName, int width, int height);

}  // namespace vq

#pragma once
// The stored masks that a frame's dust-removal sets name, so that a deletion of masks
// elsewhere can keep them.
#include <cstdint>
#include <vector>

#include "core/resource_file.h"
#include "ui/frame_settings.h"

namespace vq {

// The ids of the 'MASK' records of `preferences` that the frame's sets (of its count) name,
// one for each set naming a mask that exists.
[[nodiscard]] std::vector<std::int32_t> CollectDustMaskIds(const FrameSettings& frame,
                                                           ResourceFile preferences);

}  // namespace vq

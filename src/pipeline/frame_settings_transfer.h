#pragma once
// Alt held with the button down over other frames: the current frame's corrections and
// output settings go into each frame crossed, which keeps its own place on the source.
#include "core/resource_file.h"
#include "pipeline/frame_list.h"
#include "ui/frame_settings.h"

namespace vq {

// Copies the settings of `from` into `to`: everything but the area and its rectangles, the
// angle, the name and the ids of the frame's stored records.
void TransferFrameSettings(const FrameSettings& from, FrameSettings* to);

// The settings transfer from the current frame (the list's head) into the frame at the
// 1-based `target` position. The target's IPTC and pixel-cloning records are replaced by
// copies of the current frame's, under fresh ids, so that editing one leaves the other
// alone; records no other frame refers to go from the store.
void TransferSettingsToFrame(FrameList& frames, int target, ResourceFile store);

}  // namespace vq

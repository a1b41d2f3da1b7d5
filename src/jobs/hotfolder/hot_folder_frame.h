#pragma once
// The frame a hot folder gives each of its files: its area, size, name and descreening.
#include <cstdint>
#include <string>

#include "core/short_rect.h"
#include "prefs/hot_folder_document.h"
#include "ui/frame_settings.h"

namespace vq {

// Fits the frame (already holding the folder's settings) to the opened picture of `extent`
// (inches) and `resolution` (dpi), and names it after the output file.
void PrepareHotFolderFrame(FrameSettings& frame, const HotFolderRecord& folder, PointD extent,
                           std::int32_t resolution, const std::string& outputName);

// The descreening switches that go with the frame's filter type.
void SetDescreenSwitches(FrameSettings& frame);

}  // namespace vq

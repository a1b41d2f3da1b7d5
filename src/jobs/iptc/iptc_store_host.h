#pragma once
// What the IPTC storage needs of the shell: the current source image, its settings store
// and frames, and where the preset file lies. Installed by the shell at start; unset
// members count as absent.
#include <functional>
#include <string>

#include "core/resource_file.h"
#include "ui/frame_settings.h"

namespace vq {

struct IptcStoreHost {
  std::function<std::string()> currentSourcePath;  // empty without a source
  std::function<ResourceFile()> deviceStore;       // a null store while none is open
  std::function<FrameSettings*()> currentFrame;    // the head of the frames; null when none
  std::function<int()> frameCount;
  std::function<std::string()> presetFilePath;  // empty when the folder is not available
};

void SetIptcStoreHost(IptcStoreHost host);
[[nodiscard]] const IptcStoreHost& IptcStoreHostOf();

}  // namespace vq

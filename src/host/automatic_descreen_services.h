#pragma once
// The shell's side of the automatic descreening of the whole-image scan's temporary image:
// the current frame, the saved descreen geometry and screen ruling, the classic filter, the
// progress window, the memory alert and the processor's features. Installed at each start
// call, after the processor probe.
#include "ui/frame_settings.h"

namespace vq {

void InstallAutomaticDescreenServices();
void RemoveAutomaticDescreenServices();

// For the whole-image scan of a frame that asks for automatic descreening: switches the
// frame and the current frame to the descreen geometry, and gives the current frame back as
// it was when the scan ends, whatever way it ends.
class DescreenGeometryScope {
 public:
  explicit DescreenGeometryScope(FrameSettings& frame);
  ~DescreenGeometryScope();
  DescreenGeometryScope(const DescreenGeometryScope&) = delete;
  DescreenGeometryScope& operator=(const DescreenGeometryScope&) = delete;

 private:
  bool prepared_ = false;
  FrameSettings current_{};
};

}  // namespace vq

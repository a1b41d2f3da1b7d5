#pragma once
// The shell's side of the automatic descreening of the whole-image scan's temporary image:
// the current frame, the saved descreen geometry and screen ruling, the classic filter, the
// progress window, the memory alert and the processor's features. Installed at each start
// call, after the processor probe.
#include <memory>

#include "ui/frame_settings.h"

namespace vq {

class RowWorkers;

// `workers`, when given, share the descreeners' lines.
void InstallAutomaticDescreenServices(RowWorkers* workers = nullptr);
void RemoveAutomaticDescreenServices();

// For the whole-image scan of a frame that asks for automatic descreening: switches the
// frame and the current frame to the descreen geometry, lends the descreeners workers of
// their own, and gives the current frame back as it was when the scan ends, whatever way
// it ends.
class DescreenGeometryScope {
 public:
  explicit DescreenGeometryScope(FrameSettings& frame);
  ~DescreenGeometryScope();
  DescreenGeometryScope(const DescreenGeometryScope&) = delete;
  DescreenGeometryScope& operator=(const DescreenGeometryScope&) = delete;

 private:
  bool prepared_ = false;
  FrameSettings current_{};
  std::unique_ptr<RowWorkers> workers_;
};

}  // namespace vq

#pragma once
// The run's progress window opened for one run of a test, its Cancel answered at each update
// and poll by a CancelAtStep (core/cancel_steps.h), so that the run is cancelled at its Nth
// progress step. Needs the run's objects (RunObjectsFixture) while it lives.
#include "core/cancel_steps.h"
#include "ui/progress_window.h"

namespace vq::test {

class CancellingProgress {
 public:
  explicit CancellingProgress(CancelAtStep& cancel) {
    (void)OpenProgress(true, 0, 0, nullptr, true);
    SetProgressCancelProbe([&cancel] { return cancel.Cancelled(); });
  }
  ~CancellingProgress() {
    SetProgressCancelProbe({});
    CloseProgress();
    SetProgressCancelled(false);
  }
  CancellingProgress(const CancellingProgress&) = delete;
  CancellingProgress& operator=(const CancellingProgress&) = delete;
};

}  // namespace vq::test

#pragma once
// The objects the shell owns for a run (the progress and wait windows, the table of window
// positions at its built-in places), made for one test
// and named in the shell services while the fixture lives; the other services stay as they
// were, and come back when it goes.
#include "ui/progress_window.h"
#include "ui/shell_services.h"
#include "ui/window_state_records.h"

namespace vq::test {

class RunObjectsFixture {
 public:
  RunObjectsFixture() : previous_(Shell()) {
    current_ = this;
    ShellServices services = previous_;
    services.progressWindows = [] { return &current_->progress_; };
    services.dialogPositions = [] { return &current_->positions_; };
    SetShellServices(services);
  }
  ~RunObjectsFixture() {
    SetShellServices(previous_);
    current_ = nullptr;
  }
  RunObjectsFixture(const RunObjectsFixture&) = delete;
  RunObjectsFixture& operator=(const RunObjectsFixture&) = delete;

  [[nodiscard]] DialogPositionTable& Positions() { return positions_; }

 private:
  static inline RunObjectsFixture* current_ = nullptr;
  ShellServices previous_;
  ProgressWindows progress_;
  DialogPositionTable positions_ = BuiltInDialogPositions(false);
};

}  // namespace vq::test

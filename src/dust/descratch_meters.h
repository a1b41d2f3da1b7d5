#pragma once
// Progress meters of the infrared-guided dust removal: the workers of one job kind report
// their own percentages, and a meter turns them into one percentage of the whole run,
// weighing the run's stages and placing the band within the image.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "dust/descratch_status.h"

namespace vq {

// Where a meter shows the run's percentage (the dust dialog's display or the progress
// window); answers true when the user asked to cancel.
class DescratchProgressDisplay {
 public:
  virtual ~DescratchProgressDisplay() = default;
  virtual bool Show(double percent) = 0;
};

class DescratchProgress {
 public:
  virtual ~DescratchProgress() = default;
  // `done` of `total` rows of worker `worker`; an index beyond the workers is ignored.
  virtual void SetWorkerProgress(std::int32_t done, std::int32_t total, unsigned worker) = 0;
  [[nodiscard]] virtual double WorkerAverage() = 0;
  virtual void ResetWorkers() = 0;
  void MarkWorkerDone(unsigned worker) { SetWorkerProgress(100, 100, worker); }
};

class DescratchProgressMeter : public DescratchProgress {
 public:
  DescratchProgressMeter();

  void SetWorkerProgress(std::int32_t done, std::int32_t total, unsigned worker) override;
  [[nodiscard]] double WorkerAverage() override;
  void ResetWorkers() override;

  // The run's percentage for an average of the workers in the current stage.
  [[nodiscard]] double Overall(double average) const;
  // This meter covers rows start..end of total.
  void SetRange(std::int32_t start, std::int32_t end, std::int32_t total);
  // Stages get weight 1 each and the first becomes current; 0 counts as 1.
  void SetStageCount(unsigned count);
  // Past the last stage selects the last one; a change of stage clears the workers.
  void SetStage(unsigned stage);
  void SetStageWeight(unsigned stage, double weight);
  [[nodiscard]] unsigned Stage() const { return stage_; }
  [[nodiscard]] unsigned StageCount() const { return static_cast<unsigned>(weights_.size()); }
  void NextStage() { SetStage(stage_ + 1); }
  // 0 counts as 1; clears the workers.
  void SetWorkerCount(unsigned count);

 protected:
  void ClearWorkers();
  void StoreWorkerProgress(std::int32_t done, std::int32_t total, unsigned worker);
  [[nodiscard]] double AverageOfWorkers() const;

 private:
  unsigned stage_ = 0;
  double rangeStart_ = 0.0;
  double rangeEnd_ = 1.0;
  double rangeTotal_ = 1.0;
  std::vector<double> workers_;
  std::vector<double> weights_;
};

// The meter of steps on the calling thread: every change is shown at once, and a cancel
// answered there stores "cancelled" in the status.
class DescratchShownProgress : public DescratchProgressMeter {
 public:
  DescratchShownProgress(DescratchStatus& status, DescratchProgressDisplay* display)
      : status_(status), display_(display) {}

  void SetWorkerProgress(std::int32_t done, std::int32_t total, unsigned worker) override;
  void ResetWorkers() override;
  void ShowProgress(double percent);

 private:
  DescratchStatus& status_;
  DescratchProgressDisplay* display_;
};

// A manual-reset event: set by any thread, waited for and reset by one.
class DescratchEvent {
 public:
  void Set();
  // Blocks without a time limit until the event is set, then resets it.
  void WaitAndReset();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

// The meter that worker threads report to: their percentages are kept under a lock, and
// every report wakes the thread that waits in `WaitForWorkers`.
class DescratchSharedProgress : public DescratchProgressMeter {
 public:
  DescratchSharedProgress(DescratchStatus& status, DescratchProgressDisplay* display)
      : status_(status), display_(display) {}

  void SetWorkerProgress(std::int32_t done, std::int32_t total, unsigned worker) override;
  [[nodiscard]] double WorkerAverage() override;
  void ResetWorkers() override;
  // Shows the run's progress until every worker is done or the status is non-zero; a cancel
  // answered by the display stores "cancelled".
  void WaitForWorkers();

 private:
  DescratchStatus& status_;
  DescratchProgressDisplay* display_;
  std::mutex mutex_;
  DescratchEvent event_;
};

}  // namespace vq

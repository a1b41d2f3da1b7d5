/*
 * Turns the row counts that workers report into percentages, averages them and maps the average
 * through stage weights and an image range to one figure. One subclass shows that figure within
 * the report itself; the other stores reports under a mutex and sets an event, leaving the showing
 * to the thread in WaitForWorkers. Worker count, stages and range are set without a lock, so they
 * belong before the workers start.
 */
#include "dust/descratch_meters.h"

#include <numeric>

namespace vq {

DescratchProgressMeter::DescratchProgressMeter() : workers_(1, 0.0), weights_(1, 1.0) {}

void DescratchProgressMeter::StoreWorkerProgress(std::int32_t done, std::int32_t total,
                                                 unsigned worker) {
  if (worker >= workers_.size()) return;
  // A total of 0 counts as 0 percent, which avoids dividing by zero; 30 of 120 rows store 25.
  workers_[worker] = total == 0 ? 0.0 : static_cast<double>(done) * 100.0 / total;
}

double DescratchProgressMeter::AverageOfWorkers() const {
  // The constructor and SetWorkerCount keep at least one entry, so the divisor is never 0.
  return std::accumulate(workers_.begin(), workers_.end(), 0.0) /
         static_cast<double>(workers_.size());
}

void DescratchProgressMeter::ClearWorkers() { workers_.assign(workers_.size(), 0.0); }

void DescratchProgressMeter::SetWorkerProgress(std::int32_t done, std::int32_t total,
                                               unsigned worker) {
  StoreWorkerProgress(done, total, worker);
}

double DescratchProgressMeter::WorkerAverage() { return AverageOfWorkers(); }

void DescratchProgressMeter::ResetWorkers() { ClearWorkers(); }

// With weights 1 and 3, stage 1 and an average of 50, the fraction is (50 * 3 + 100) / 4 = 62.5;
// rows 100..300 of 400 then give 200 * 62.5 / 400 + 25 = 56.25.
double DescratchProgressMeter::Overall(double average) const {
  const double all = std::accumulate(weights_.begin(), weights_.end(), 0.0);
  const double before = std::accumulate(weights_.begin(), weights_.begin() + stage_, 0.0) * 100.0;
  // Every stage weighed 0: the run has no work left to show, so it shows where it stands.
  const double fraction = all > 0.0 ? (average * weights_[stage_] + before) / all : average;
  return (rangeEnd_ - rangeStart_) * fraction / rangeTotal_ + rangeStart_ * 100.0 / rangeTotal_;
}

void DescratchProgressMeter::SetRange(std::int32_t start, std::int32_t end, std::int32_t total) {
  rangeStart_ = start;
  rangeEnd_ = end;
  rangeTotal_ = total;
}

void DescratchProgressMeter::SetStageCount(unsigned count) {
  weights_.assign(count == 0 ? 1 : count, 1.0);
  stage_ = 0;
  ClearWorkers();
}

void DescratchProgressMeter::SetStage(unsigned stage) {
  const unsigned chosen = stage < StageCount() ? stage : StageCount() - 1;
  // NextStage on the last stage ends here, so the workers keep their percentages.
  if (chosen == stage_) return;
  stage_ = chosen;
  ClearWorkers();
}

void DescratchProgressMeter::SetStageWeight(unsigned stage, double weight) {
  if (stage < weights_.size()) weights_[stage] = weight;
}

void DescratchProgressMeter::SetWorkerCount(unsigned count) {
  workers_.assign(count == 0 ? 1 : count, 0.0);
}

void DescratchShownProgress::SetWorkerProgress(std::int32_t done, std::int32_t total,
                                               unsigned worker) {
  StoreWorkerProgress(done, total, worker);
  ShowProgress(Overall(AverageOfWorkers()));
}

void DescratchShownProgress::ResetWorkers() {
  ClearWorkers();
  ShowProgress(0.0);
}

void DescratchShownProgress::ShowProgress(double percent) {
  if (display_ != nullptr && display_->Show(percent)) status_.store(EqzIwpxErrorCode::kCancelled);
}

void DescratchEvent::Set() {
  {
    // The flag changes under the mutex, so a waiter cannot miss it between its test and its sleep;
    // several sets before one wait merge into one wake.
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  changed_.notify_all();
}

void DescratchEvent::WaitAndReset() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return set_; });
  set_ = false;
}

void DescratchSharedProgress::SetWorkerProgress(std::int32_t done, std::int32_t total,
                                                unsigned worker) {
  {
    std::lock_guard lock(mutex_);
    StoreWorkerProgress(done, total, worker);
  }
  event_.Set();
}

double DescratchSharedProgress::WorkerAverage() {
  std::lock_guard lock(mutex_);
  return AverageOfWorkers();
}

void DescratchSharedProgress::ResetWorkers() {
  {
    std::lock_guard lock(mutex_);
    ClearWorkers();
  }
  event_.Set();
}

void DescratchSharedProgress::WaitForWorkers() {
  while (status_.load() == EqzIwpxErrorCode::kOk) {
    event_.WaitAndReset();
    double overall = 0.0;
    {
      std::lock_guard lock(mutex_);
      const double average = AverageOfWorkers();
      if (average >= 100.0) return;
      overall = Overall(average);
    }
    // The display is called outside the lock, so workers can keep reporting while it draws.
    if (display_ != nullptr && display_->Show(overall)) {
      status_.store(EqzIwpxErrorCode::kCancelled);
    }
  }
}

}  // namespace vq

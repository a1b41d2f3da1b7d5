#pragma once
// The worker threads of the infrared-guided dust removal: one per processor for each job
// kind, started below normal priority, waited for while the run's progress is shown, and
// joined before the next kind starts. Workers touch no window.
#include <atomic>
#include <cstdint>
#include <thread>

#include "dust/descratch_job.h"
#include "dust/descratch_kernels.h"
#include "dust/descratch_meters.h"
#include "dust/descratch_status.h"

namespace vq {

class DescratchThread {
 public:
  enum class State { kIdle, kRunning, kFinished };
  static constexpr int kBelowNormal = -1;

  DescratchThread() = default;
  virtual ~DescratchThread();
  DescratchThread(const DescratchThread&) = delete;
  DescratchThread& operator=(const DescratchThread&) = delete;

  // -2 (lowest) .. 2 (highest); false and no change outside that.
  bool SetPriority(int priority);
  [[nodiscard]] int Priority() const { return priority_; }
  // False when running already or when no thread could be had (the thread stays idle).
  bool Start();
  // Waits for the thread's end; false at once when it was not started.
  bool Join();
  [[nodiscard]] bool IsRunning() const { return state_.load() == State::kRunning; }
  [[nodiscard]] State CurrentState() const { return state_.load(); }

 protected:
  virtual void Run() = 0;

 private:
  void Entry() noexcept;

  std::thread thread_;
  std::atomic<State> state_{State::kIdle};
  int priority_ = 0;
};

enum class DescratchJobKind : std::int32_t {
  kCrosstalk = 1,
  kBorders = 2,
  kStatistics = 3,
  kCorrection = 4,
  kGrowth = 5,
  kMarking = 6,
  kSmoothRows = 26,
  kSmoothColumns = 27,
};

// Runs one job kind's kernel for the depth of `params`, as worker `worker` of `workers`.
// A depth other than 8 or 16 stores "failure". A failure wakes the thread that waits.
void RunDescratchJob(DescratchJobKind kind, unsigned worker, unsigned workers,
                     DescratchKernelParams& params, DescratchStatus& status,
                     DescratchProgress* progress);

class DescratchJobThread final : public DescratchThread {
 public:
  DescratchJobThread(DescratchJobKind kind, unsigned worker, unsigned workers,
                     DescratchKernelParams& params, DescratchStatus& status,
                     DescratchProgress* progress)
      : kind_(kind),
        worker_(worker),
        workers_(workers),
        params_(params),
        status_(status),
        progress_(progress) {}
  ~DescratchJobThread() override;

 protected:
  void Run() override { RunDescratchJob(kind_, worker_, workers_, params_, status_, progress_); }

 private:
  DescratchJobKind kind_;
  unsigned worker_;
  unsigned workers_;
  DescratchKernelParams& params_;
  DescratchStatus& status_;
  DescratchProgress* progress_;
};

class DescratchHistogramThread final : public DescratchThread {
 public:
  DescratchHistogramThread(const ResidualHistogramJob& job, DescratchStatus& status,
                           DescratchProgress* progress)
      : job_(job), status_(status), progress_(progress) {}
  ~DescratchHistogramThread() override;
  [[nodiscard]] const ResidualHistogram& Histogram() const { return histogram_; }

 protected:
  void Run() override;

 private:
  ResidualHistogramJob job_;
  ResidualHistogram histogram_{};
  DescratchStatus& status_;
  DescratchProgress* progress_;
};

// The processors' count, the workers of every parallel job kind.
[[nodiscard]] unsigned DescratchProcessorCount();

// Runs `kind` on `workers` threads, worker i taking rows i, i + workers, ..., and shows the
// shared meter's progress until all are done or the status stops them. A thread that cannot
// be started stores "failure".
void RunParallelJob(DescratchJobKind kind, unsigned workers, DescratchKernelParams& params,
                    DescratchStatus& status, DescratchSharedProgress& progress);

// Adds the residual histogram of `job`'s band, sampled on `workers` threads, to `histogram`.
void RunHistogramJob(const ResidualHistogramJob& job, unsigned workers,
                     ResidualHistogram& histogram, DescratchStatus& status,
                     DescratchSharedProgress& progress);

}  // namespace vq

/*
 * Runs the dust-removal kernels on threads and holds the calling thread until they end. A caller
 * enters through `RunParallelJob` or `RunHistogramJob`, which set the worker count, build one
 * thread object per worker and hand them to `RunWorkers` to start, wait for and join. Workers
 * share the status word and the progress meter, and a job thread picks the kernel by job kind and
 * sample depth. The worker count has to be set before the first thread starts, since the wait
 * depends on it.
 */
#include "dust/descratch_workers.h"

#include <memory>
#include <system_error>
#include <vector>

#include "core/thread_priority.h"

namespace vq {

DescratchThread::~DescratchThread() { Join(); }

// Takes effect at the next `Start`, because `Entry` reads the value once on the new thread. Any
// negative value lowers the thread there.
bool DescratchThread::SetPriority(int priority) {
  if (priority < -2 || priority > 2) return false;
  priority_ = priority;
  return true;
}

bool DescratchThread::Start() {
  // A failed exchange overwrites its expected value, so each of the two allowed starting states
  // needs its own variable.
  State idle = State::kIdle;
  State finished = State::kFinished;
  // Running before the thread exists, so that a quick thread's end is never overwritten.
  if (!state_.compare_exchange_strong(idle, State::kRunning) &&
      !state_.compare_exchange_strong(finished, State::kRunning)) {
    return false;
  }
  // A thread that has finished is still joinable, and assigning over a joinable `std::thread` ends
  // the program.
  if (thread_.joinable()) thread_.join();
  try {
    thread_ = std::thread([this] { Entry(); });
  } catch (const std::system_error&) {
    state_.store(State::kIdle);
    return false;
  }
  return true;
}

void DescratchThread::Entry() noexcept {
  if (priority_ < 0) LowerCurrentThreadPriority();
  Run();
  state_.store(State::kFinished);
}

bool DescratchThread::Join() {
  if (state_.load() == State::kIdle && !thread_.joinable()) return false;
  if (thread_.joinable()) thread_.join();
  // Stored after the join, so that the ending thread's own `kFinished` cannot overwrite it.
  state_.store(State::kIdle);
  return true;
}

// The derived destructors join too: `Run` uses members of the derived class, which are gone by the
// time the base destructor runs.
DescratchJobThread::~DescratchJobThread() { Join(); }
DescratchHistogramThread::~DescratchHistogramThread() { Join(); }

namespace {

template <typename Sample>
void RunKernel(DescratchJobKind kind, unsigned worker, unsigned workers,
               DescratchKernelParams& params, DescratchStatus& status,
               DescratchProgress* progress) {
  switch (kind) {
    case DescratchJobKind::kCrosstalk:
      RemoveCrosstalk<Sample>(worker, workers, params, status, progress);
      return;
    // Border finding takes no worker share, unlike the other kinds.
    case DescratchJobKind::kBorders:
      FindBorders<Sample>(params, status, progress);
      return;
    case DescratchJobKind::kStatistics:
      MeasureDefects<Sample>(worker, workers, params, status, progress);
      return;
    case DescratchJobKind::kCorrection:
      CorrectDefects<Sample>(worker, workers, params, status, progress);
      return;
    case DescratchJobKind::kGrowth:
      GrowRefused<Sample>(worker, workers, params, status, progress);
      return;
    case DescratchJobKind::kMarking:
      MarkCorrected<Sample>(worker, workers, params, status, progress);
      return;
    case DescratchJobKind::kSmoothRows:
      SmoothInfrared<Sample>(SmoothingDirection::kRows, worker, workers, params, status, progress);
      return;
    case DescratchJobKind::kSmoothColumns:
      SmoothInfrared<Sample>(SmoothingDirection::kColumns, worker, workers, params, status,
                             progress);
      return;
  }
  // Reached just for a value outside the enumeration; the worker still reports its end so that the
  // wait can finish.
  if (progress != nullptr) progress->MarkWorkerDone(worker);
}

}  // namespace

void RunDescratchJob(DescratchJobKind kind, unsigned worker, unsigned workers,
                     DescratchKernelParams& params, DescratchStatus& status,
                     DescratchProgress* progress) {
  if (params.bits == 8) {
    RunKernel<std::uint8_t>(kind, worker, workers, params, status, progress);
  } else if (params.bits == 16) {
    RunKernel<std::uint16_t>(kind, worker, workers, params, status, progress);
  } else {
    // No kernel for this depth: the waiting thread must not wait for it.
    status.store(EqzIwpxErrorCode::kFailure);
  }
  if (status.load() != EqzIwpxErrorCode::kOk && progress != nullptr) progress->ResetWorkers();
}

void DescratchHistogramThread::Run() {
  // Each thread counts into its own histogram, so the bins need no lock; they are merged after the
  // join.
  histogram_.fill(0.0);
  if (job_.bits == 8) {
    AccumulateResidualHistogram<std::uint8_t>(histogram_, job_, status_, progress_);
  } else if (job_.bits == 16) {
    AccumulateResidualHistogram<std::uint16_t>(histogram_, job_, status_, progress_);
  } else {
    status_.store(EqzIwpxErrorCode::kFailure);
    if (progress_ != nullptr) progress_->ResetWorkers();
  }
}

unsigned DescratchProcessorCount() {
  const unsigned count = std::thread::hardware_concurrency();
  // The library returns 0 when it cannot tell the count.
  return count == 0 ? 1 : count;
}

namespace {

// Starts every worker (below normal priority), waits for them and joins them.
void RunWorkers(std::vector<std::unique_ptr<DescratchThread>>& threads, DescratchStatus& status,
                DescratchSharedProgress& progress) {
  for (auto& thread : threads) {
    thread->SetPriority(DescratchThread::kBelowNormal);
    // The threads after a failed one stay unstarted, and `Join` on them returns at once.
    if (!thread->Start()) {
      status.store(EqzIwpxErrorCode::kFailure);
      break;
    }
  }
  progress.WaitForWorkers();
  for (auto& thread : threads) thread->Join();
}

}  // namespace

void RunParallelJob(DescratchJobKind kind, unsigned workers, DescratchKernelParams& params,
                    DescratchStatus& status, DescratchSharedProgress& progress) {
  if (workers == 0) workers = 1;
  progress.SetWorkerCount(workers);
  // Rows are taken in turn as workers come free: the processors are shared with others.
  std::atomic<std::int32_t> nextRow{0};
  params.nextRow = &nextRow;
  // `nextRow` is a local, so the pointer to it must not outlive this call, even when an allocation
  // throws. `forget` is declared before `threads` and thus destroyed after them: the workers are
  // joined before the pointer is cleared.
  struct Forget {
    DescratchKernelParams& params;
    ~Forget() { params.nextRow = nullptr; }
  } forget{params};
  std::vector<std::unique_ptr<DescratchThread>> threads;
  threads.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) {
    threads.push_back(
        std::make_unique<DescratchJobThread>(kind, i, workers, params, status, &progress));
  }
  RunWorkers(threads, status, progress);
}

void RunHistogramJob(const ResidualHistogramJob& job, unsigned workers,
                     ResidualHistogram& histogram, DescratchStatus& status,
                     DescratchSharedProgress& progress) {
  if (workers == 0) workers = 1;
  progress.SetWorkerCount(workers);
  std::vector<std::unique_ptr<DescratchThread>> threads;
  std::vector<DescratchHistogramThread*> histograms;
  for (unsigned i = 0; i < workers; ++i) {
    ResidualHistogramJob share = job;
    // The shares interleave. With a row step of 4 and 3 workers, worker 0 samples rows 0, 12, 24,
    // worker 1 rows 4, 16, 28 and worker 2 rows 8, 20, 32: together each fourth row, once.
    share.firstRow = static_cast<std::int32_t>(i) * job.rowStep;
    share.rowStep = static_cast<std::int32_t>(workers) * job.rowStep;
    share.workerIndex = static_cast<std::int32_t>(i);
    auto thread = std::make_unique<DescratchHistogramThread>(share, status, &progress);
    histograms.push_back(thread.get());
    threads.push_back(std::move(thread));
  }
  RunWorkers(threads, status, progress);
  // Adds to what the caller's histogram already holds, so the caller clears it when it wants this
  // band alone.
  for (const DescratchHistogramThread* thread : histograms) {
    for (std::size_t bin = 0; bin < histogram.size(); ++bin)
      histogram[bin] += thread->Histogram()[bin];
  }
}

}  // namespace vq

#include "core/row_ranges.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "core/callback_guard.h"

namespace vq {
namespace {

// More ranges than this gain nothing on a band of a few hundred rows; threads started for
// one call cost more, and take fewer.
constexpr unsigned kMostRanges = 16;
constexpr unsigned kMostCallThreads = 8;
// The workers' ranges are smaller than a thread's share, so that a thread the system holds
// back for a moment leaves its other ranges to the others instead of the whole band waiting.
constexpr unsigned kRangesPerThread = 4;

// Set while this thread runs a range: work it starts itself stays in the thread.
thread_local int rangeDepth = 0;

// Runs one range, on whichever thread: what the task throws is logged and fails the range.
bool RunGuarded(const RowTask& task, std::int32_t first, std::int32_t count) {
  ++rangeDepth;
  const bool done = GuardCallback("RowRangeTask", false, [&] { return task(first, count); });
  --rangeDepth;
  return done;
}

unsigned RangeCount(std::int32_t rows, std::int32_t minimumRows, unsigned threads,
                    unsigned most = kMostRanges) {
  if (rangeDepth > 0) return 1;
  const auto byRows = static_cast<unsigned>(rows / std::max(minimumRows, std::int32_t{1}));
  return std::clamp(std::min({threads, most, byRows}), 1u, most);
}

std::int32_t RangeStart(std::int32_t rows, unsigned ranges, unsigned index) {
  return static_cast<std::int32_t>(static_cast<std::int64_t>(rows) * index / ranges);
}

}  // namespace

struct RowWorkers::Job {
  RowTask task;
  std::int32_t rows;
  unsigned ranges;
  unsigned next = 0;  // the first range not yet taken
  unsigned done = 0;  // ranges finished
  bool allDone = true;
};

unsigned RowWorkers::DefaultHelpers() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min(cores, kMostRanges) - 1;
}

RowWorkers::RowWorkers(unsigned helpers) : helpers_(std::min(helpers, kMostRanges - 1)) {}

// The threads start with the first band that is shared out: a run of small bands never
// starts them.
void RowWorkers::Start() {
  try {
    threads_.reserve(helpers_);
    for (unsigned i = 0; i < helpers_; ++i) threads_.emplace_back([this] { Work(); });
  } catch (const std::exception&) {
    // Fewer threads: the caller and those started share the ranges.
  }
  helpers_ = static_cast<unsigned>(threads_.size());
}

RowWorkers::~RowWorkers() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  posted_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void RowWorkers::RunRange(Job& job, unsigned index) {
  const std::int32_t first = RangeStart(job.rows, job.ranges, index);
  const bool done =
      RunGuarded(job.task, first, RangeStart(job.rows, job.ranges, index + 1) - first);
  const std::lock_guard lock(mutex_);
  job.allDone = job.allDone && done;
  if (++job.done == job.ranges) finished_.notify_all();
}

// Nothing a worker calls throws but the task, which RunGuarded catches; a lock that failed
// would end the process rather than leave a caller waiting for a range.
void RowWorkers::Work() noexcept {
  std::unique_lock lock(mutex_);
  for (;;) {
    posted_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job& job = *jobs_.front();
    const unsigned index = job.next++;
    if (job.next == job.ranges) jobs_.erase(jobs_.begin());
    lock.unlock();
    RunRange(job, index);
    lock.lock();
  }
}

bool RowWorkers::ForEachRange(std::int32_t rows, std::int32_t minimumRows, RowTask task) {
  if (rows <= 0) return true;
  if (RangeCount(rows, minimumRows, Helpers() + 1) == 1) return RunGuarded(task, 0, rows);
  std::call_once(started_, [this] { Start(); });
  const unsigned ranges = RangeCount(rows, minimumRows, (Helpers() + 1) * kRangesPerThread,
                                     kMostRanges * kRangesPerThread);
  if (ranges == 1) return RunGuarded(task, 0, rows);
  Job job{task, rows, ranges};
  std::unique_lock lock(mutex_);
  jobs_.push_back(&job);
  // As many workers as there are ranges beyond the caller's: waking all of them for a small
  // band costs more than its rows.
  for (unsigned i = 1; i < ranges && i <= Helpers(); ++i) posted_.notify_one();
  // The caller takes ranges too, so the job finishes even when every worker is busy.
  while (job.next < job.ranges) {
    const unsigned index = job.next++;
    if (job.next == job.ranges) jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
    lock.unlock();
    RunRange(job, index);
    lock.lock();
  }
  finished_.wait(lock, [&job] { return job.done == job.ranges; });
  return job.allDone;
}

bool ForEachRowRange(std::int32_t rows, std::int32_t minimumRows, RowTask task) {
  if (rows <= 0) return true;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned ranges = RangeCount(rows, minimumRows, std::min(cores, kMostCallThreads));
  if (ranges == 1) return RunGuarded(task, 0, rows);

  std::atomic<bool> allDone{true};
  const auto run = [&](unsigned index) {
    const std::int32_t first = RangeStart(rows, ranges, index);
    if (!RunGuarded(task, first, RangeStart(rows, ranges, index + 1) - first)) allDone = false;
  };
  std::vector<std::thread> threads;
  threads.reserve(ranges - 1);
  for (unsigned index = 1; index < ranges; ++index) {
    try {
      threads.emplace_back(run, index);
    } catch (const std::exception&) {
      run(index);  // no thread to be had: this range in the caller's thread
    }
  }
  run(0);
  for (std::thread& thread : threads) thread.join();
  return allDone;
}

bool ForEachRowRange(RowWorkers* workers, std::int32_t rows, std::int32_t minimumRows,
                     RowTask task) {
  if (workers != nullptr) return workers->ForEachRange(rows, minimumRows, task);
  return rows <= 0 || RunGuarded(task, 0, rows);
}

}  // namespace vq

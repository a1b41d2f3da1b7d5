#pragma once
// Work on the rows of a band spread over the processor's cores: each range of rows goes to
// a thread, the caller's among them, and the call returns when all ranges are done. A call
// made from inside a range runs its rows in that thread, so that steps which split their
// own rows can run inside steps that split theirs.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vq {

// A callable `bool(std::int32_t first, std::int32_t count)` borrowed for the length of one
// call: nothing is copied or allocated.
class RowTask {
 public:
  template <typename F>
  RowTask(const F& task)  // NOLINT(google-explicit-constructor): lambdas pass as they are
      : object_(&task), call_([](const void* object, std::int32_t first, std::int32_t count) {
          return static_cast<bool>((*static_cast<const F*>(object))(first, count));
        }) {}
  bool operator()(std::int32_t first, std::int32_t count) const {
    return call_(object_, first, count);
  }

 private:
  const void* object_;
  bool (*call_)(const void*, std::int32_t, std::int32_t);
};

// Threads started once and kept until the object goes, so that a band costs no thread and
// no allocation. Several threads may share the workers at once; each call's ranges are
// taken by whichever worker is free, and by the caller itself.
class RowWorkers {
 public:
  // `helpers` threads besides the caller's: by default one fewer than the cores, at most
  // 15, started when a call first shares its rows out. Threads that cannot be had leave
  // their share to the others.
  explicit RowWorkers(unsigned helpers = DefaultHelpers());
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  [[nodiscard]] static unsigned DefaultHelpers();
  // Threads besides the caller's that share the ranges, once started.
  [[nodiscard]] unsigned Helpers() const { return helpers_; }

  // Runs `task(first, count)` on ranges that cover rows 0..rows-1, each of at least
  // `minimumRows` rows (fewer rows make one range, run in the caller's thread). The ranges
  // must not share anything `task` writes. True when every range's task returned true; a
  // task that throws counts as false. Every range has run when the call returns.
  [[nodiscard]] bool ForEachRange(std::int32_t rows, std::int32_t minimumRows, RowTask task);

 private:
  struct Job;
  void Start();
  void Work() noexcept;
  void RunRange(Job& job, unsigned index);

  std::mutex mutex_;
  std::condition_variable posted_;    // a job was posted, or the workers must stop
  std::condition_variable finished_;  // a job's last range is done
  std::vector<Job*> jobs_;            // jobs with ranges not yet taken
  bool stopping_ = false;
  std::atomic<unsigned> helpers_;
  std::once_flag started_;
  std::vector<std::thread> threads_;
};

// The same with threads started for this call alone, for work outside a run that keeps
// workers.
[[nodiscard]] bool ForEachRowRange(std::int32_t rows, std::int32_t minimumRows, RowTask task);

// Through `workers` when there are some, else all in the caller's thread.
[[nodiscard]] bool ForEachRowRange(RowWorkers* workers, std::int32_t rows, std::int32_t minimumRows,
                                   RowTask task);

}  // namespace vq

/*
 * Tests progress reporting and the wait for worker threads. A progress meter averages the workers,
 * weighs that average within the stages and maps it to the band's place in the image; the shared
 * progress adds a display that may cancel and a wait that ends when the workers are done or the
 * status turns to a failure. The status is shared between threads, so the tests read it after the
 * wait.
 */
#include <doctest/doctest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "dust/descratch_meters.h"
#include "dust/descratch_workers.h"

namespace vq {
namespace {

// Answers a cancel from the `cancelAt`-th call on, and keeps what it was shown.
class RecordingDisplay final : public DescratchProgressDisplay {
 public:
  // Calls are counted from 0: a cancelAt of 0 cancels at the first call, and the default -1 never
  // does.
  explicit RecordingDisplay(int cancelAt = -1) : cancelAt_(cancelAt) {}
  bool Show(double percent) override {
    shown.push_back(percent);
    return cancelAt_ >= 0 && static_cast<int>(shown.size()) > cancelAt_;
  }
  std::vector<double> shown;

 private:
  int cancelAt_;
};

}  // namespace

TEST_CASE("a progress meter weighs its stages and places its rows in the run") {
  DescratchProgressMeter meter;
  meter.SetWorkerCount(2);
  meter.SetWorkerProgress(5, 0, 0);  // no rows: nothing done
  // Half done for worker 1 and nothing for worker 0 average to 25.
  meter.SetWorkerProgress(50, 100, 1);
  meter.SetWorkerProgress(100, 100, 2);  // not a worker: ignored
  CHECK(meter.WorkerAverage() == doctest::Approx(25.0));

  meter.SetStageCount(3);
  meter.SetStageWeight(0, 1.0);
  meter.SetStageWeight(1, 3.0);
  meter.SetStageWeight(2, 0.0);
  meter.SetStageWeight(3, 9.0);  // no such stage
  meter.SetStage(1);
  meter.SetRange(50, 100, 100);  // the second half of the image
  // Stage 1 half done: (50 * 3 + 100) / 4 = 62.5 % of the band, 31.25 % of its half.
  CHECK(meter.Overall(50.0) == doctest::Approx(50.0 + 31.25));

  // Entering stage 1 above cleared worker 1's 50, so 100 and 0 average to 50.
  meter.SetWorkerProgress(100, 100, 0);
  meter.SetStage(1);  // the same stage keeps the workers
  CHECK(meter.WorkerAverage() == doctest::Approx(50.0));
  meter.SetStage(7);  // beyond the last selects the last, and clears the workers
  CHECK(meter.Stage() == 2);
  CHECK(meter.WorkerAverage() == 0.0);
}

TEST_CASE("threads refuse priorities out of range and joins of threads never started") {
  class Idle final : public DescratchThread {
   public:
    // Joining here, not in the base destructor, keeps the derived part alive while Run may still
    // execute.
    ~Idle() override { Join(); }
    void Run() override {}
  } thread;
  CHECK_FALSE(thread.SetPriority(3));
  CHECK(thread.Priority() == 0);
  CHECK(thread.SetPriority(-2));
  CHECK(thread.Priority() == -2);
  CHECK_FALSE(thread.Join());
  CHECK(thread.Start());
  CHECK(thread.Join());
  CHECK(thread.CurrentState() == DescratchThread::State::kIdle);
}

TEST_CASE("the waiting thread returns when every worker is done, or at once on a failure") {
  DescratchStatus status{EqzIwpxErrorCode::kOk};
  RecordingDisplay display;
  DescratchSharedProgress progress(status, &display);
  constexpr unsigned kWorkers = 4;
  progress.SetWorkerCount(kWorkers);

  SUBCASE("all done") {
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < kWorkers; ++i) {
      workers.emplace_back([&, i] {
        for (int row = 0; row < 50; ++row) progress.SetWorkerProgress(row, 50, i);
        // The last row reported is 49 of 50, or 98 %; marking the worker done is what brings it to
        // 100.
        progress.MarkWorkerDone(i);
      });
    }
    progress.WaitForWorkers();
    CHECK(progress.WorkerAverage() == doctest::Approx(100.0));
    for (auto& worker : workers) worker.join();
    CHECK(status.load() == EqzIwpxErrorCode::kOk);
  }
  SUBCASE("one fails, the others never report") {
    std::thread failing([&] {
      // The status is stored before the worker is marked, so the waiting thread finds the failure
      // when it wakes, although three workers never report.
      status.store(EqzIwpxErrorCode::kOutOfMemory);
      progress.MarkWorkerDone(0);
      progress.ResetWorkers();
    });
    progress.WaitForWorkers();
    failing.join();
    CHECK(status.load() == EqzIwpxErrorCode::kOutOfMemory);
  }
}

TEST_CASE("a cancel in the display stores the cancelled status and ends the wait") {
  DescratchStatus status{EqzIwpxErrorCode::kOk};
  RecordingDisplay display(0);
  DescratchSharedProgress progress(status, &display);
  progress.SetWorkerCount(1);
  // The worker reports one row and never marks itself done, so the cancel alone can end the wait.
  std::thread reporter([&] { progress.SetWorkerProgress(1, 10, 0); });
  progress.WaitForWorkers();
  reporter.join();
  CHECK(status.load() == EqzIwpxErrorCode::kCancelled);
  CHECK(display.shown.size() == 1);
}

TEST_CASE("a depth without kernels fails the job instead of leaving the waiting thread waiting") {
  DescratchStatus status{EqzIwpxErrorCode::kOk};
  DescratchSharedProgress progress(status, nullptr);
  DescratchKernelParams params;
  params.bits = 12;
  RunParallelJob(DescratchJobKind::kStatistics, 3, params, status, progress);
  CHECK(status.load() == EqzIwpxErrorCode::kFailure);
}

}  // namespace vq

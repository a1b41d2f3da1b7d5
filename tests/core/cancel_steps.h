#pragma once
// Cancels a long run at each of its progress steps in turn. A run is started again and again
// with the Nth progress call answering "cancel", N = 0, 1, ... until a run passes all its
// calls. A run that was cancelled must say so and stop at once: after the call that
// cancelled it makes at most a few more (one per worker that was already at work), never
// the rest of its steps. A run that was not cancelled must not say it was; one cancelled at
// its last call, with nothing left to stop, may finish as done.
#include <doctest/doctest.h>

#include <atomic>
#include <functional>

namespace vq::test {

class CancelAtStep {
 public:
  explicit CancelAtStep(int stepsToPass) : stepsToPass_(stepsToPass) {}

  // One progress call; true (cancel) from the armed one on, as a cancel flag stays set.
  bool Cancelled() { return calls_.fetch_add(1) >= stepsToPass_; }
  // Whether the run reached the call that cancelled it.
  [[nodiscard]] bool Struck() const { return calls_.load() > stepsToPass_; }
  // The progress calls the run made after the one that cancelled it.
  [[nodiscard]] int CallsAfterCancel() const {
    return Struck() ? calls_.load() - stepsToPass_ - 1 : 0;
  }
  [[nodiscard]] int Calls() const { return calls_.load(); }

 private:
  const int stepsToPass_;
  std::atomic<int> calls_{0};
};

// `run` makes the run with its progress calls going to the given CancelAtStep and returns
// whether it reported a cancel; it checks what a cancel must leave behind (no temporary
// file, no changed setting) itself. Gives the number of steps of the whole run.
inline int CancelAtEveryStep(const std::function<bool(CancelAtStep&)>& run, int callsAfter = 1) {
  int finishedAnyway = -1;  // the step whose cancel the run did not report
  for (int stepsToPass = 0;; ++stepsToPass) {
    CAPTURE(stepsToPass);
    REQUIRE(stepsToPass < 10000);
    CancelAtStep cancel(stepsToPass);
    const bool cancelled = run(cancel);
    if (!cancel.Struck()) {
      CHECK_FALSE(cancelled);
      REQUIRE(stepsToPass > 0);  // the run asks for a cancel at all
      CHECK((finishedAnyway == -1 || finishedAnyway == stepsToPass - 1));
      return stepsToPass;
    }
    CHECK(cancel.CallsAfterCancel() <= callsAfter);
    if (!cancelled) {
      CHECK(finishedAnyway == -1);
      finishedAnyway = stepsToPass;
    }
  }
}

}  // namespace vq::test

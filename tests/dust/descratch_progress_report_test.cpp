/*
 * Checks the percentage shown while dust is removed: each step has a weight that depends on the
 * inputs, and its own progress moves the bar through that share. BeginPreviewRender starts a
 * preview, which is split evenly among its passes; BeginWholeImagePass starts the output's sum
 * from nothing. A cancel is kept until the next start.
 */
#include <doctest/doctest.h>

#include <vector>

#include "dust/descratch_progress_report.h"

namespace vq {

TEST_CASE("the preview's percentage weighs the steps and is shown once per value") {
  DescratchProgressReport report;
  report.BeginPreviewRender(0);
  DescratchProgressInputs scratchOnly{2, false, true, false, 50};
  CHECK(report.Preview(DescratchStep::LongScratches, 0, scratchOnly) == 0);
  CHECK(report.Preview(DescratchStep::LongScratches, 0, scratchOnly) ==
        std::nullopt);  // the same value is not redrawn
  // Long scratches weigh 77 of 100 here and the correction the other 23, so half of the correction
  // adds 23 * 50 / 100 = 11, rounded down.
  CHECK(report.Preview(DescratchStep::LongScratches, 100, scratchOnly) == 77);
  CHECK(report.Preview(DescratchStep::Correction, 100, scratchOnly) == 100);
  CHECK(report.Preview(static_cast<DescratchStep>(9), 50, scratchOnly) ==
        77 + 11);  // steps beyond the last are the last

  const DescratchProgressInputs nothing{2, false, false, false, 50};
  CHECK(report.Preview(DescratchStep::Detection, 50, nothing) == std::nullopt);
  CHECK(DescratchProgressWeights({0, false, false, true, 0}).steps == 1);
  CHECK(DescratchProgressWeights({1, true, false, false, 100}).weights ==
        std::array<std::int32_t, 4>{94, 2, 0, 4});
}

TEST_CASE("a render of three sets shares the bar in thirds") {
  DescratchProgressReport report;
  report.BeginPreviewRender(3);
  const DescratchProgressInputs infrared{0, false, false, true, 0};
  std::vector<std::int32_t> ends;
  for (std::int32_t pass = 0; pass < 3; ++pass) {
    report.SetPassNumber(pass);
    // Passes count from 0. Pass 1 opens at 33, the value pass 0 ended on, and must still return
    // it, since the result is dereferenced at once.
    ends.push_back(*report.Preview(DescratchStep::Reset, 0, infrared));
    ends.push_back(*report.Preview(DescratchStep::Detection, 100, infrared));
  }
  CHECK(ends == std::vector<std::int32_t>{0, 33, 33, 66, 66, 100});
}

TEST_CASE("the whole-image pass sums its steps, and its cancel lasts for that pass alone") {
  DescratchProgressReport report;
  report.BeginWholeImagePass();
  const DescratchProgressInputs both{2, true, true, false, 50};
  CHECK(report.WholeImage(DescratchStep::Detection, 100, both) == 54);
  CHECK(report.WholeImage(DescratchStep::LongScratches, 50, both) == 54 + 16);
  report.KeepCancel(true);
  CHECK(report.KeptCancel());
  report.BeginPreviewRender(0);  // a later preview is not cancelled by the output's Cancel
  CHECK_FALSE(report.KeptCancel());
  CHECK_FALSE(report.WholeImageRunning());
  report.BeginWholeImagePass();
  // The 54 that detection added before is gone, so the sum is 0 again.
  CHECK(report.WholeImage(DescratchStep::LongScratches, 0, both) == 0);  // the steps started again
}

}  // namespace vq

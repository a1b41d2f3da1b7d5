/*
 * Combines the percentages of the separate steps into one overall value and suppresses repeats.
 * Each new value is weighed by the table for the active methods, placed within the current pass if
 * a preview renders several, and compared with the last one shown. A Begin call comes first,
 * because it chooses the mode and resets that memory.
 */
#include "dust/descratch_progress_report.h"

#include <algorithm>

namespace vq {

DescratchStepWeights DescratchProgressWeights(const DescratchProgressInputs& in) {
  const bool corrected = in.viewMode == 2;
  if (in.dustOn && in.scratchOn) {
    return {4, corrected ? std::array{54, 2, 32, 12} : std::array{60, 2, 36, 2}};
  }
  if (in.dustOn && in.intensity == 100) {
    return {4, corrected ? std::array{60, 5, 0, 35} : std::array{94, 2, 0, 4}};
  }
  if (in.dustOn) return {4, corrected ? std::array{55, 25, 0, 15} : std::array{60, 35, 0, 5}};
  if (in.scratchOn) return {4, corrected ? std::array{0, 0, 77, 23} : std::array{0, 0, 98, 2}};
  if (in.infraredOn) return {1, {100, 0, 0, 0}};
  return {};
}

void DescratchProgressReport::BeginPreviewRender(std::int32_t passes) {
  wholeImageRunning_ = false;
  keptCancel_ = false;
  passCount_ = std::max(passes, 0);
  passNumber_ = 0;
  // No overall value is negative, so -1 lets the first report through, even a 0.
  lastShown_ = -1;
}

void DescratchProgressReport::BeginWholeImagePass() {
  wholeImageRunning_ = true;
  keptCancel_ = false;
  stepPercent_.fill(0);
  passCount_ = 0;
  passNumber_ = 0;
  lastShown_ = -1;
}

std::int32_t DescratchProgressReport::AcrossPasses(std::int32_t overall) const {
  if (passCount_ <= 0) return overall;
  // With 2 passes each has a share of 50; pass number 1 at 40 percent gives 20 + 50 = 70.
  const double share = 100.0 / passCount_;
  return std::clamp(static_cast<std::int32_t>(overall * share / 100.0 + share * passNumber_), 0,
                    100);
}

std::optional<std::int32_t> DescratchProgressReport::Changed(std::int32_t overall) {
  if (overall == lastShown_) return std::nullopt;
  lastShown_ = overall;
  return overall;
}

std::optional<std::int32_t> DescratchProgressReport::Preview(
    DescratchStep step, std::int32_t percent, const DescratchProgressInputs& inputs) {
  const DescratchStepWeights table = DescratchProgressWeights(inputs);
  if (table.steps == 0) return std::nullopt;
  if (step == DescratchStep::Reset) lastShown_ = -1;
  const std::int32_t k = std::clamp(static_cast<std::int32_t>(step), 1, table.steps);
  std::int32_t overall = percent * table.weights[k - 1] / 100;
  // Earlier steps count as complete. With dust and scratch on in the corrected view, step 3 at 50
  // percent gives 16 + 54 + 2 = 72.
  for (std::int32_t i = 0; i + 1 < k; ++i) overall += table.weights[i];
  return Changed(AcrossPasses(std::clamp(overall, 0, 100)));
}

std::optional<std::int32_t> DescratchProgressReport::WholeImage(
    DescratchStep step, std::int32_t percent, const DescratchProgressInputs& inputs) {
  const DescratchStepWeights table = DescratchProgressWeights(inputs);
  if (table.steps == 0) return std::nullopt;
  if (step == DescratchStep::Reset) lastShown_ = -1;
  // Each step's last percentage is kept, so steps may report in any order and unfinished ones
  // count only for what they reached. Reset shares the slot of Detection.
  stepPercent_[std::clamp(static_cast<std::size_t>(step), std::size_t{1}, stepPercent_.size()) -
               1] = percent;
  std::int32_t overall = 0;
  for (std::size_t i = 0; i < stepPercent_.size(); ++i) {
    overall += stepPercent_[i] * table.weights[i] / 100;
  }
  return Changed(AcrossPasses(std::clamp(overall, 0, 100)));
}

}  // namespace vq

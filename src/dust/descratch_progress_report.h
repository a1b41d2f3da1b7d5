#pragma once
// The one progress display of all dust-removal work: up to four steps (small-defect
// detection, texture classification, long scratches, correction) each report their own
// percentage, weighed into one by a table that depends on which methods run and what the
// dialog's view shows. This is the arithmetic and the state; drawing it is the caller's.
#include <array>
#include <cstdint>
#include <optional>

#include "dust/descratch_progress.h"

namespace vq {

// What decides the weights: the set's methods and intensity, and the dialog's view mode.
struct DescratchProgressInputs {
  std::int32_t viewMode = 0;  // 0 uncorrected, 1 marked defects, 2 corrected
  bool dustOn = false;
  bool scratchOn = false;
  bool infraredOn = false;
  std::int32_t intensity = 0;
};

struct DescratchStepWeights {
  std::int32_t steps = 0;  // 0: nothing is shown
  std::array<std::int32_t, 4> weights{};
};
[[nodiscard]] DescratchStepWeights DescratchProgressWeights(const DescratchProgressInputs& inputs);

class DescratchProgressReport {
 public:
  // A render of the dialog's preview starts: `passes` sets in one render (0 for one),
  // the whole-image pass is over and an earlier pass's cancel is forgotten.
  void BeginPreviewRender(std::int32_t passes);
  void SetPassNumber(std::int32_t pass) { passNumber_ = pass; }
  // The whole-image pass starts or ends; its start clears the steps and the kept cancel.
  void BeginWholeImagePass();
  void EndWholeImagePass() { wholeImageRunning_ = false; }
  [[nodiscard]] bool WholeImageRunning() const { return wholeImageRunning_; }

  // The percentage to draw into the preview, or none when it has not changed.
  [[nodiscard]] std::optional<std::int32_t> Preview(DescratchStep step, std::int32_t percent,
                                                    const DescratchProgressInputs& inputs);
  // The percentage to show in the progress window, or none when it has not changed.
  [[nodiscard]] std::optional<std::int32_t> WholeImage(DescratchStep step, std::int32_t percent,
                                                       const DescratchProgressInputs& inputs);
  // The progress window's answer to the last value shown.
  void KeepCancel(bool cancelled) { keptCancel_ = cancelled; }
  [[nodiscard]] bool KeptCancel() const { return keptCancel_; }

 private:
  [[nodiscard]] std::int32_t AcrossPasses(std::int32_t overall) const;
  [[nodiscard]] std::optional<std::int32_t> Changed(std::int32_t overall);

  bool keptCancel_ = false;
  std::int32_t lastShown_ = -1;
  std::array<std::int32_t, 4> stepPercent_{};
  bool wholeImageRunning_ = false;
  std::int32_t passCount_ = 0;
  std::int32_t passNumber_ = 0;
};

}  // namespace vq

#pragma once
// Accessors the toolkit offers for state that higher layers own: the shell's preview depth,
// the options' Kodachrome profile, the colour engine's separation tables and the pipeline's
// stored frame records. Each owner registers its answer at start; until then the questions
// answer false and the actions do nothing.
#include <functional>

namespace vq {

struct OwnerStateAnswers {
  std::function<bool()> highBitPreview;          // the preview is held at 16 bits per channel
  std::function<bool()> kodachromeProfileNamed;  // the options name a Kodachrome profile
  std::function<void()> releaseSeparationTables;
  std::function<void()> upgradeStoredFrameRecords;  // the five conversions of the stores
};
// Replaces every answer; an empty member withdraws that one.
void SetOwnerStateAnswers(OwnerStateAnswers answers);

[[nodiscard]] bool UseHighBitPreview();
[[nodiscard]] bool HasKodachromeProfile();
void ReleaseSeparationTables();
// Brings the stores' frame records, frame sets and gradation records to the current layout.
void UpgradeStoredFrameRecords();

}  // namespace vq

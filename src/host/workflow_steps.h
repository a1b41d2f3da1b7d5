#pragma once
// The guided workflow's eleven steps and its stored preferences: which steps are offered,
// which is current, whether the help texts show and whether the palette opens at start-up.
// The stepping rules live here without windows; the palette applies them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vq {

inline constexpr int kWorkflowStepCount = 11;
inline constexpr int kFirstWorkflowStep = 1;

enum class WorkflowStep : int {
  OpenAndPrescan = 1,
  DrawFrame = 2,
  Zoom = 3,
  AutoAdjust = 4,
  Histogram = 5,
  Gradation = 6,
  GlobalColour = 7,
  SelectiveColour = 8,
  OutputSize = 9,
  Sharpen = 10,
  Process = 11,
};

// What the palette does for a step: a command for the scan-control window, a message and a
// wait for Return, the Output Size dialog, or the sharpening filter of the Frame page.
enum class StepAction { ScanWindowCommand, WaitForReturn, OutputSizeDialog, SelectSharpenFilter };

struct WorkflowStepInfo {
  WorkflowStep step;
  int buttonId;
  int checkboxId;
  int helpTextId;
  int activeBitmap;
  int inactiveBitmap;
  StepAction action;
  int command;   // for ScanWindowCommand
  bool rgbOnly;  // does nothing for frames that are not RGB
};

[[nodiscard]] const std::array<WorkflowStepInfo, kWorkflowStepCount>& WorkflowSteps();
// The step's row; null outside 1 to 11.
[[nodiscard]] const WorkflowStepInfo* StepInfo(int step);
// The step of a step button or of a check box of the preferences; 0 for other ids.
[[nodiscard]] int StepFromControlId(int id);

// The stored record 'sPlt' 128 "Runwarden_Preferences" of the preferences store: 24 bytes,
// little-endian.
struct WorkflowPaletteRecord {
  std::int32_t marker = 1;
  std::int32_t currentStep = 1;
  std::uint8_t openAtStartup = 0;
  std::uint8_t spare = 0;
  std::array<std::uint8_t, kWorkflowStepCount> enabled{1, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1};
  std::uint8_t showHelpText = 1;
  std::array<std::uint8_t, 2> spareTail{};

  [[nodiscard]] bool StepEnabled(int step) const;
  void SetStepEnabled(int step, bool on);
  [[nodiscard]] int CountEnabledSteps() const;
  friend bool operator==(const WorkflowPaletteRecord&, const WorkflowPaletteRecord&) = default;
};
static_assert(sizeof(WorkflowPaletteRecord) == 24 &&
              offsetof(WorkflowPaletteRecord, currentStep) == 4 &&
              offsetof(WorkflowPaletteRecord, openAtStartup) == 8 &&
              offsetof(WorkflowPaletteRecord, enabled) == 10 &&
              offsetof(WorkflowPaletteRecord, showHelpText) == 21);

inline constexpr std::size_t kWorkflowRecordSize = sizeof(WorkflowPaletteRecord);

// The record read over the defaults; nothing for a record of another size. A current step
// outside 1 to 11 reads as 1 and flags as 0 or 1, so that a damaged record steers nothing.
[[nodiscard]] std::optional<WorkflowPaletteRecord> DecodeWorkflowRecord(
    std::span<const std::uint8_t> bytes);
[[nodiscard]] std::array<std::uint8_t, kWorkflowRecordSize> EncodeWorkflowRecord(
    const WorkflowPaletteRecord& record);

// The palette's states.
enum class WorkflowState : std::int32_t {
  Idle = 1,
  Playing = 2,
  PlayingWaiting = 3,
  SingleStepWaiting = 4
};

// The current step moves on over disabled steps; when none follows, play stops (true is
// returned) and the step starts again from the first enabled one (1 when none is).
[[nodiscard]] bool SkipDisabledSteps(WorkflowPaletteRecord* record, WorkflowState* state);
// The next step, or the first after the last.
void AdvanceStep(WorkflowPaletteRecord* record);
// A step's check box in the preferences changed; false (and the flag kept) when fewer than
// two steps would stay enabled.
[[nodiscard]] bool SetStepEnabledKeepingTwo(WorkflowPaletteRecord* record, int step, bool on);

}  // namespace vq

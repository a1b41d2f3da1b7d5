/*
 * Holds the fixed table of workflow steps and the rules for moving through them, working only on
 * the record and state passed in. Steps count from 1 while the table and the enabled flags are
 * indexed from 0, so accesses by step number go through InRange and subtract one. AdvanceStep
 * moves without looking at the flags; SkipDisabledSteps then brings the step to an enabled one and
 * ends play when none follows.
 */
#include "host/workflow_steps.h"

#include <algorithm>
#include <cstring>

#include "host/resource_ids.h"
#include "host/scan_tool_buttons.h"

namespace vq {
namespace {

constexpr int Command(ScanToolButton button) { return static_cast<int>(button); }

// StepInfo finds a row by position, so the rows must stay in the order of the WorkflowStep values;
// a row moved elsewhere would be returned for the wrong step number.
constexpr std::array<WorkflowStepInfo, kWorkflowStepCount> kSteps{{
    {WorkflowStep::OpenAndPrescan, IDC_GUIDE_STEP_OPEN, IDC_GUIDE_CHECK_OPEN, IDS_GUIDE_HELP_OPEN,
     IDB_GUIDE_STEP_OPEN, IDB_GUIDE_STEP_OPEN_OFF, StepAction::ScanWindowCommand, IDC_SCAN_PRESCAN,
     false},
    {WorkflowStep::DrawFrame, IDC_GUIDE_STEP_FRAME, IDC_GUIDE_CHECK_FRAME, IDS_GUIDE_HELP_FRAME,
     IDB_GUIDE_STEP_FRAME, IDB_GUIDE_STEP_FRAME_OFF, StepAction::WaitForReturn, 0, false},
    {WorkflowStep::Zoom, IDC_GUIDE_STEP_ZOOM, IDC_GUIDE_CHECK_ZOOM, IDS_GUIDE_HELP_ZOOM,
     IDB_TOOL_ZOOM_IN, IDB_GUIDE_STEP_ZOOM_OFF, StepAction::ScanWindowCommand,
     Command(ScanToolButton::Zoom), false},
    {WorkflowStep::AutoAdjust, IDC_GUIDE_STEP_AUTO, IDC_GUIDE_CHECK_AUTO, IDS_GUIDE_HELP_AUTO,
     IDB_TOOL_AUTO, IDB_TOOL_AUTO_OFF, StepAction::ScanWindowCommand,
     Command(ScanToolButton::AutoAdjust), false},
    {WorkflowStep::Histogram, IDC_GUIDE_STEP_HISTOGRAM, IDC_GUIDE_CHECK_HISTOGRAM,
     IDS_GUIDE_HELP_HISTOGRAM, IDB_TOOL_HISTOGRAM, IDB_TOOL_HISTOGRAM_OFF,
     StepAction::ScanWindowCommand, Command(ScanToolButton::Histogram), false},
    {WorkflowStep::Gradation, IDC_GUIDE_STEP_GRADATION, IDC_GUIDE_CHECK_GRADATION,
     IDS_GUIDE_HELP_GRADATION, IDB_TOOL_GRADATION, IDB_TOOL_GRADATION_OFF,
     StepAction::ScanWindowCommand, Command(ScanToolButton::Gradation), false},
    {WorkflowStep::GlobalColour, IDC_GUIDE_STEP_GLOBAL, IDC_GUIDE_CHECK_GLOBAL,
     IDS_GUIDE_HELP_GLOBAL, IDB_TOOL_GLOBAL_COLOUR, IDB_TOOL_GLOBAL_COLOUR_OFF,
     StepAction::ScanWindowCommand, Command(ScanToolButton::GlobalColour), true},
    {WorkflowStep::SelectiveColour, IDC_GUIDE_STEP_SELECTIVE, IDC_GUIDE_CHECK_SELECTIVE,
     IDS_GUIDE_HELP_SELECTIVE, IDB_TOOL_SELECTIVE, IDB_TOOL_SELECTIVE_OFF,
     StepAction::ScanWindowCommand, Command(ScanToolButton::SelectiveColour), true},
    {WorkflowStep::OutputSize, IDC_GUIDE_STEP_SIZE, IDC_GUIDE_CHECK_SIZE, IDS_GUIDE_HELP_SIZE,
     IDB_GUIDE_STEP_SIZE, IDB_GUIDE_STEP_SIZE_OFF, StepAction::OutputSizeDialog, 0, false},
    {WorkflowStep::Sharpen, IDC_GUIDE_STEP_SHARPEN, IDC_GUIDE_CHECK_SHARPEN, IDS_GUIDE_HELP_SHARPEN,
     IDB_GUIDE_STEP_SHARPEN, IDB_GUIDE_STEP_SHARPEN_OFF, StepAction::SelectSharpenFilter, 0, false},
    {WorkflowStep::Process, IDC_GUIDE_STEP_PROCESS, IDC_GUIDE_CHECK_PROCESS, IDS_GUIDE_HELP_PROCESS,
     IDB_GUIDE_STEP_PROCESS, IDB_GUIDE_STEP_PROCESS_OFF, StepAction::ScanWindowCommand,
     IDC_SCAN_SCAN, false},
}};

bool InRange(int step) { return step >= kFirstWorkflowStep && step <= kWorkflowStepCount; }

}  // namespace

const std::array<WorkflowStepInfo, kWorkflowStepCount>& WorkflowSteps() { return kSteps; }

const WorkflowStepInfo* StepInfo(int step) {
  return InRange(step) ? &kSteps[static_cast<std::size_t>(step - 1)] : nullptr;
}

// Button and check box share one search, so their ids must be distinct across the whole table; the
// first matching row wins.
int StepFromControlId(int id) {
  const auto found = std::find_if(kSteps.begin(), kSteps.end(), [id](const WorkflowStepInfo& s) {
    return s.buttonId == id || s.checkboxId == id;
  });
  return found == kSteps.end() ? 0 : static_cast<int>(found->step);
}

// A step outside the range reads as disabled, and SetStepEnabled ignores it, so neither can index
// past the array.
bool WorkflowPaletteRecord::StepEnabled(int step) const {
  return InRange(step) && enabled[static_cast<std::size_t>(step - 1)] != 0;
}

void WorkflowPaletteRecord::SetStepEnabled(int step, bool on) {
  if (InRange(step)) enabled[static_cast<std::size_t>(step - 1)] = on ? 1 : 0;
}

int WorkflowPaletteRecord::CountEnabledSteps() const {
  return static_cast<int>(
      std::count_if(enabled.begin(), enabled.end(), [](std::uint8_t e) { return e != 0; }));
}

std::optional<WorkflowPaletteRecord> DecodeWorkflowRecord(std::span<const std::uint8_t> bytes) {
  // The size must be checked before the copy below, which always reads the full record length.
  if (bytes.size() != kWorkflowRecordSize) return std::nullopt;
  WorkflowPaletteRecord record;
  std::memcpy(&record, bytes.data(),
              kWorkflowRecordSize);  // the layout is the file's, little-endian
  // Any nonzero byte becomes 1. The defaulted operator== compares flag values, so a stored 7 would
  // otherwise differ from a 1 that means the same.
  const auto flag = [](std::uint8_t v) -> std::uint8_t { return v != 0 ? 1 : 0; };
  if (!InRange(record.currentStep)) record.currentStep = kFirstWorkflowStep;
  record.openAtStartup = flag(record.openAtStartup);
  record.showHelpText = flag(record.showHelpText);
  for (std::uint8_t& e : record.enabled) e = flag(e);
  return record;
}

std::array<std::uint8_t, kWorkflowRecordSize> EncodeWorkflowRecord(
    const WorkflowPaletteRecord& record) {
  // The spare bytes are cleared in a copy, leaving the caller's record as it was; the marker and
  // the flags are written as they stand.
  WorkflowPaletteRecord clean = record;
  clean.spare = 0;
  clean.spareTail = {};
  std::array<std::uint8_t, kWorkflowRecordSize> bytes{};
  std::memcpy(bytes.data(), &clean, kWorkflowRecordSize);
  return bytes;
}

// With steps 1, 2 and 4 enabled, a current step of 3 moves to 4 and the answer is false. From 5
// the search runs out at 11, so the step goes back to 1, and a playing state becomes Idle with the
// answer true.
bool SkipDisabledSteps(WorkflowPaletteRecord* record, WorkflowState* state) {
  const auto skip = [record] {
    // The loop stops at the last step without testing its flag, which is why the callers of skip
    // check StepEnabled afterwards.
    while (record->currentStep < kWorkflowStepCount && !record->StepEnabled(record->currentStep)) {
      ++record->currentStep;
    }
  };
  if (!InRange(record->currentStep)) record->currentStep = kFirstWorkflowStep;
  skip();
  if (record->StepEnabled(record->currentStep)) return false;
  // Only the two playing states are stopped. In the others the step still wraps to the front, but
  // the state is kept and the answer is false.
  const bool stopped = *state == WorkflowState::Playing || *state == WorkflowState::PlayingWaiting;
  if (stopped) *state = WorkflowState::Idle;
  record->currentStep = kFirstWorkflowStep;
  skip();
  // With no step enabled, the second search also ends on 11, so the step is put back to 1.
  if (!record->StepEnabled(record->currentStep)) record->currentStep = kFirstWorkflowStep;
  return stopped;
}

// Step 11 wraps to 1, and so does a value outside the range. The result may be a disabled step.
void AdvanceStep(WorkflowPaletteRecord* record) {
  record->currentStep =
      record->currentStep >= kFirstWorkflowStep && record->currentStep < kWorkflowStepCount
          ? record->currentStep + 1
          : kFirstWorkflowStep;
}

// The change is tried on a copy and counted there, so a refusal leaves the record untouched: with
// two steps enabled, switching one off would leave one, and false is returned.
bool SetStepEnabledKeepingTwo(WorkflowPaletteRecord* record, int step, bool on) {
  constexpr int kFewestSteps = 2;
  WorkflowPaletteRecord changed = *record;
  changed.SetStepEnabled(step, on);
  if (changed.CountEnabledSteps() < kFewestSteps) return false;
  *record = changed;
  return true;
}

}  // namespace vq

// The rules of the densitometer panel and of the guided workflow that need no window: the
// readout's change test, channel labels, models, orientation buttons, the floating height,
// and the workflow's stored record and stepping.
#include <doctest/doctest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "host/densitometer_rules.h"
#include "host/resource_ids.h"
#include "host/workflow_steps.h"

namespace vq {
namespace {

TEST_CASE("an unchanged sample does not redraw the readout; any change does") {
  const RgbSample a{10, 20, 30};
  const RgbSample b{40, 50, 60};
  DensitometerCache cache{true, DensitometerMode::Rgb, false, a, b, {}};
  CHECK(DensitometerUnchanged(cache, DensitometerMode::Rgb, false, a, b, {}));
  CHECK_FALSE(DensitometerUnchanged(cache, DensitometerMode::Lab, false, a, b, {}));
  CHECK_FALSE(DensitometerUnchanged(cache, DensitometerMode::Rgb, true, a, b, {}));
  CHECK_FALSE(DensitometerUnchanged(cache, DensitometerMode::Rgb, false, b, b, {}));
  CHECK_FALSE(DensitometerUnchanged(cache, DensitometerMode::Rgb, false, a, a, {}));
  cache.valid = false;
  CHECK_FALSE(DensitometerUnchanged(cache, DensitometerMode::Rgb, false, a, b, {}));
}

TEST_CASE("channel labels hide and show channels; an empty or full selection shows all") {
  // From all channels a click keeps the other two.
  std::int16_t mask = ClickChannelLabel(kAllChannelsShown, 1, 3);
  CHECK(mask == 0b101);
  CHECK(HiddenChannels(mask, 3) == 0b010);
  mask = ClickChannelLabel(mask, 0, 3);  // only blue is left
  CHECK(mask == 0b100);
  CHECK(ClickChannelLabel(mask, 2, 3) == kAllChannelsShown);   // none would be left
  CHECK(ClickChannelLabel(0b011, 2, 3) == kAllChannelsShown);  // all would be shown
  CHECK(ClickChannelLabel(0b0111, 3, 4) == kAllChannelsShown);
  CHECK(ClickChannelLabel(0b101, 5, 3) == 0b101);  // no such channel
  CHECK(HiddenChannels(kAllChannelsShown, 4) == 0);
}

TEST_CASE("a click on the values steps through the seven models and wraps") {
  DensitometerMode mode = DensitometerMode::Rgb;
  std::vector<DensitometerMode> seen;
  for (int i = 0; i < 7; ++i) {
    mode = NextDensitometerMode(mode);
    seen.push_back(mode);
  }
  CHECK(seen.front() == DensitometerMode::Cmyk);
  CHECK(seen[5] == DensitometerMode::Lch);
  CHECK(seen.back() == DensitometerMode::Rgb);
}

TEST_CASE("the floating window fits the rows of the model") {
  // The template holds four rows of 20 pixels in 200.
  CHECK(FloatingDensitometerHeight(DensitometerMode::Cmyk, 200, 20) == 220);
  CHECK(FloatingDensitometerHeight(DensitometerMode::Grey, 200, 20) == 140);
  CHECK(FloatingDensitometerHeight(DensitometerMode::Rgb, 200, 20) == 180);
  CHECK(FloatingDensitometerHeight(DensitometerMode::Lch, 200, 20) == 180);
}

TEST_CASE("orientation buttons: mirroring both ways becomes a half turn") {
  using B = OrientationButton;
  struct Row {
    FrameOrientation before;
    B button;
    FrameOrientation after;
  };
  const Row rows[] = {
      {{false, false, 0}, B::MirrorVertical, {false, true, 0}},
      {{false, true, 0}, B::MirrorHorizontal, {false, false, 2}},
      {{true, false, 3}, B::MirrorVertical, {false, false, 1}},
      {{false, false, 3}, B::Turn, {false, false, 0}},
      {{false, false, 0}, B::TurnBack, {false, false, 3}},
      {{false, false, 7}, B::Turn, {false, false, 0}},  // a damaged count comes back in range
  };
  for (const Row& row : rows) {
    CHECK(ApplyOrientationButton(row.before, row.button) == row.after);
  }
}

TEST_CASE("the workflow record: defaults, wrong sizes ignored, damaged values tamed, spares zero") {
  const WorkflowPaletteRecord defaults;
  CHECK(defaults.currentStep == 1);
  CHECK(defaults.showHelpText == 1);
  CHECK(defaults.openAtStartup == 0);
  std::vector<int> enabled;
  for (int step = 1; step <= kWorkflowStepCount; ++step) {
    if (defaults.StepEnabled(step)) enabled.push_back(step);
  }
  CHECK(enabled == std::vector<int>{1, 2, 4, 6, 9, 11});

  std::array<std::uint8_t, kWorkflowRecordSize> bytes = EncodeWorkflowRecord(defaults);
  CHECK(bytes[0] == 1);
  CHECK(bytes[4] == 1);
  CHECK(bytes[10] == 1);  // step 1
  CHECK(bytes[12] == 0);  // step 3
  CHECK(bytes[21] == 1);  // help texts
  CHECK(DecodeWorkflowRecord(bytes) == defaults);
  const std::vector<std::uint8_t> shorter(bytes.begin(), bytes.end() - 1);
  std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
  longer.push_back(0);
  CHECK_FALSE(DecodeWorkflowRecord(shorter).has_value());
  CHECK_FALSE(DecodeWorkflowRecord(longer).has_value());

  bytes[4] = 40;  // current step beyond the last
  bytes[8] = 7;   // a flag that is not 0 or 1
  bytes[9] = 0xAA;
  bytes[22] = 0xBB;
  const auto damaged = DecodeWorkflowRecord(bytes);
  REQUIRE(damaged.has_value());
  CHECK(damaged->currentStep == 1);
  CHECK(damaged->openAtStartup == 1);
  const auto again = EncodeWorkflowRecord(*damaged);
  CHECK(again[9] == 0);
  CHECK(again[22] == 0);
}

// Play with the defaults: each step runs, then the next enabled one becomes current.
std::vector<int> PlayedSteps(WorkflowPaletteRecord record) {
  WorkflowState state = WorkflowState::Playing;
  std::vector<int> played;
  (void)SkipDisabledSteps(&record, &state);
  while (state != WorkflowState::Idle && played.size() < 20) {
    played.push_back(record.currentStep);
    if (record.currentStep == static_cast<int>(WorkflowStep::Process)) state = WorkflowState::Idle;
    AdvanceStep(&record);
    (void)SkipDisabledSteps(&record, &state);
  }
  return played;
}

TEST_CASE("play runs the enabled steps in order and ends idle on step 1") {
  WorkflowPaletteRecord record;
  CHECK(PlayedSteps(record) == std::vector<int>{1, 2, 4, 6, 9, 11});

  // Without the last step, play stops when no enabled step follows.
  record.SetStepEnabled(11, false);
  record.currentStep = 9;
  WorkflowState state = WorkflowState::PlayingWaiting;
  AdvanceStep(&record);
  CHECK(SkipDisabledSteps(&record, &state));
  CHECK(state == WorkflowState::Idle);
  CHECK(record.currentStep == 1);

  // Idle, moving past the end starts again from the first enabled step.
  record.SetStepEnabled(1, false);
  record.currentStep = 10;
  state = WorkflowState::Idle;
  CHECK_FALSE(SkipDisabledSteps(&record, &state));
  CHECK(record.currentStep == 2);
}

TEST_CASE("at least two steps stay enabled") {
  WorkflowPaletteRecord record;
  for (int step : {1, 2, 4, 6}) CHECK(SetStepEnabledKeepingTwo(&record, step, false));
  CHECK(record.CountEnabledSteps() == 2);
  CHECK_FALSE(SetStepEnabledKeepingTwo(&record, 9, false));
  CHECK(record.StepEnabled(9));
  CHECK(SetStepEnabledKeepingTwo(&record, 3, true));
}

TEST_CASE("steps know their controls, and only steps 7 and 8 need a colour frame") {
  CHECK(StepFromControlId(IDC_GUIDE_STEP_SIZE) == 9);
  CHECK(StepFromControlId(IDC_GUIDE_CHECK_SIZE) == 9);
  CHECK(StepFromControlId(IDC_GUIDE_PLAY) == 0);
  CHECK(StepInfo(0) == nullptr);
  CHECK(StepInfo(12) == nullptr);
  int rgbOnly = 0;
  for (const WorkflowStepInfo& info : WorkflowSteps())
    rgbOnly += info.rgbOnly ? static_cast<int>(info.step) : 0;
  CHECK(rgbOnly == 7 + 8);
  CHECK(StepInfo(1)->command == IDC_SCAN_PRESCAN);
  CHECK(StepInfo(11)->command == IDC_SCAN_SCAN);
}

}  // namespace
}  // namespace vq

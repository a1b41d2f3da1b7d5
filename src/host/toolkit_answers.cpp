/*
 * Connects the toolkit's questions to the live program state by handing it a set of functions, and
 * takes them back by installing empty ones. The lambdas capture nothing and look the state up at
 * each call, so later changes to the source or the options are seen without installing again.
 */
#include "host/toolkit_answers.h"

#include "color/separation_tables.h"
#include "host/frame_contexts.h"
#include "host/main_window_frames.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_frames_sharpening.h"
#include "pipeline/settings_sets.h"
#include "tone/tone_curves.h"
#include "ui/owner_state_accessors.h"

namespace vq {
namespace {

// The conversions in their order: old sets move out of the device store and record types
// change first, so that the contents are upgraded under their current types.
void UpgradeStores() {
  PluginStateBlock& state = PluginState();
  const OptionsRecord* options = &state.settings.options;
  // Read once, so the single records and the sets are upgraded with the same defaults. Each step
  // runs whatever the one before it returned.
  const DescratchParamsBytes descratchDefaults = CurrentDescratchDefaults();
  (void)ConvertOldFrameRecords(state.deviceStore, options);
  (void)MoveOldFrameSetRecords(state.deviceStore, state.preferencesStore);
  (void)ConvertOldFrameSets(state.preferencesStore, options);
  (void)ConvertGradRecords(state.preferencesStore);
  (void)UpgradeAllFrameRecords(state.deviceStore, descratchDefaults);
  (void)UpgradeAllFrameSets(state.preferencesStore, descratchDefaults);
}

}  // namespace

void InstallToolkitAnswers() {
  OwnerStateAnswers answers;
  answers.highBitPreview = [] { return CurrentSourceImage().DeviceInfo().sixteenBitPreview; };
  answers.kodachromeProfileNamed = [] {
    // A profile counts as named when its text has at least one character.
    return PluginState().settings.options.CMS_Profile_Kodachrome[0] != '\0';
  };
  answers.releaseSeparationTables = FreeSeparationTables;
  answers.upgradeStoredFrameRecords = UpgradeStores;
  SetOwnerStateAnswers(std::move(answers));
  RegisterPreviewFramesSharpening([]() -> const FramePreview* { return CurrentFramePreview(); });
}

void RemoveToolkitAnswers() {
  SetOwnerStateAnswers({});
  RegisterPreviewFramesSharpening({});
}

}  // namespace vq

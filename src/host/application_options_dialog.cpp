#include "host/application_options_dialog.h"

#include "host/application_options.h"
#include "host/colour_engines.h"
#include "host/plugin_state_block.h"
#include "host/settings_stores.h"
#include "pipeline/current_source.h"
#include "host/source_entry_selection.h"
#include "pipeline/source_device.h"
#include "prefs/options_dialog.h"
#include "ui/host_signature.h"

namespace vq {
namespace {

// The dialog edits a copy beside the state block; each change it reports goes into the
// block, the colour engines are set up from it, and what they repaired comes back.
void CommitAndSetUpColour() {
  CommitEditedApplicationOptions();
  ApplyApplicationColourOptions();
  (void)EditedApplicationOptions();
}

OptionsDeviceOffers ImageFileOffers() {
  OptionsDeviceOffers offers;
  // An image file is a reflective original of one kind, read at its own resolution.
  offers.reflectiveMedia = true;
  return offers;
}

}  // namespace

std::int32_t OptionPresetDeviceKind(std::int32_t entryKind, std::int16_t selectedIndex) {
  if (selectedIndex < 1) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(entryKind & 0xFFFF));
}

bool RunApplicationOptionsDialog(HWND owner, bool editingJob,
                                 const OptionsDialogFollowUps& followUps) {
  if (!ApplicationOptionsKept()) return false;
  const PluginStateBlock& state = PluginState();
  const SourceImageState& source = CurrentSourceImage();
  OptionsDialogContext context;
  context.state = &EditedApplicationOptions();
  context.env = &ApplicationOptionsEnvironment();
  context.device = ImageFileOffers();
  context.transparencyMode = state.transparencyMode != 0;
  context.cameraMode = source.HasSource() && source.IsCameraRaw();
  context.ownHostApplication = state.host != nullptr && IsOwnHostApplication(state.host->hostSig);
  context.editingJob = editingJob;
  if (const DeviceEntry* entry = SelectedDeviceEntry()) {
    context.deviceKind = OptionPresetDeviceKind(entry->kind, state.selectedDeviceIndex);
  }
  context.onOptionsApplied = [&followUps] {
    CommitAndSetUpColour();
    if (followUps.optionsApplied) followUps.optionsApplied();
  };
  context.onPrescanRequested = [&followUps] {
    CommitEditedApplicationOptions();
    // The changed options outdate the cached previews of every listed image, not only this one's.
    DeleteAllEntryPreviewCaches(ListedSourceCacheNames(), true, true);
    if (followUps.prescanRequested) followUps.prescanRequested();
  };
  const OptionsDialogResult result = RunOptionsDialog(owner, context);
  if (result == OptionsDialogResult::Busy || result == OptionsDialogResult::Failed) return false;
  // OK keeps the edits, Cancel has put the opening options back: either way the block and
  // the colour engines take the dialog's last state.
  CommitAndSetUpColour();
  if (followUps.optionsApplied) followUps.optionsApplied();
  return true;
}

}  // namespace vq

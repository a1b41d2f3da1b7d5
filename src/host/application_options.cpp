#include "host/application_options.h"

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <optional>

#include "color/proof_profile_manager.h"
#include "core/resource_ids.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "ui/alerts.h"
#include "pipeline/current_source.h"

namespace vq {
namespace {

// The start call's options, or nothing outside a start call.
std::optional<KeptApplicationOptions>* Call() {
  StartCallOptions* const call = PluginState().startOptions;
  return call != nullptr ? &call->kept : nullptr;
}

// The call's kept options, made empty when none were loaded yet.
KeptApplicationOptions& Kept() {
  std::optional<KeptApplicationOptions>& kept = *Call();
  if (!kept) kept = KeptApplicationOptions{};
  return *kept;
}

}  // namespace

StartCallOptions::StartCallOptions() { PluginState().startOptions = this; }

StartCallOptions::~StartCallOptions() { PluginState().startOptions = nullptr; }

void KeepApplicationOptions(const ApplicationOptions& loaded, const OptionsEnvironment& env) {
  if (std::optional<KeptApplicationOptions>* kept = Call())
    *kept = KeptApplicationOptions{loaded, env};
}

bool ApplicationOptionsKept() { return Call() != nullptr && Call()->has_value(); }

ApplicationOptions& EditedApplicationOptions() {
  KeptApplicationOptions& kept = Kept();
  kept.options.options = PluginState().settings.options;
  return kept.options;
}

const OptionsEnvironment& ApplicationOptionsEnvironment() { return Kept().env; }

void KeepGreyConversionSettings(const GreyLightnessDefaults& grey) {
  if (ApplicationOptionsKept()) Kept().options.grey = grey;
}

void CommitEditedApplicationOptions() {
  if (ApplicationOptionsKept()) PluginState().settings.options = Kept().options.options;
}

void ReloadApplicationOptions() {
  if (!ApplicationOptionsKept()) return;
  KeptApplicationOptions& kept = Kept();
  OptionsRecord& live = PluginState().settings.options;
  // The options document has no key for "Auto when opening image", so the load would put
  // its default back: the user's choice holds for the whole run, and a reload for the next
  // image (the very moment it acts) keeps it.
  const std::uint8_t autoWhenOpening = live.Auto_When_Opening_Image;
  std::fill(std::begin(kept.options.activePoints), std::end(kept.options.activePoints),
            std::uint8_t{1});
  kept.env.negativeFilm = live.Internal_Negative;
  kept.env.device = CurrentDeviceOptionDefaults();
  LoadApplicationDefaults(kept.options, kept.env);
  kept.options.options.Auto_When_Opening_Image = autoWhenOpening;
  live = kept.options.options;
}

bool SaveRunApplicationOptions() {
  if (!ApplicationOptionsKept() || Kept().env.store.IsNull()) return false;
  ApplicationOptions& options = EditedApplicationOptions();
  const bool saved = SaveApplicationDefaults(options, Kept().env);
  if (const ProofProfileManager* proof = InstalledProofProfileManager()) {
    (void)proof->SaveProofSettings(Kept().env.store);
  }
  // The save keeps the batch choices it stored; the live record follows.
  CommitEditedApplicationOptions();
  return saved;
}

void TellUnsavedSettings() {
  StartCallOptions* const call = PluginState().startOptions;
  if (call == nullptr || !call->kept || call->unsavedSettingsTold) return;
  call->unsavedSettingsTold = true;
  const PluginStateBlock& state = PluginState();
  const HWND owner = state.mainWindow != nullptr ? state.mainWindow : HostWindowOf(state.host);
  (void)ShowAlert(state.moduleInstance, IDS_ERROR_CAPTION, IDS_SETTINGS_NOT_SAVED, false, owner);
}

}  // namespace vq

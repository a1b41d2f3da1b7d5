#include "host/start_pass.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "color/colour_service.h"
#include "color/proof_profile_manager.h"
#include "colorcorrect/selective_colour_presets.h"
#include "colorcorrect/six_colour_presets.h"
#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/key_state.h"
#include "core/resource_ids.h"
#include "core/road_marks.h"
#include "host/application_options.h"
#include "host/colour_engines.h"
#include "host/device_entry.h"
#include "host/final_image.h"
#include "host/main_window.h"
#include "host/main_window_layout.h"
#include "host/main_window_picture_settings.h"
#include "host/main_window_state.h"
#include "host/output_option_services.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/run_state_reset.h"
#include "host/service_dialog.h"
#include "host/settings_stores.h"
#include "host/store_relocation.h"
#include "host/source_entry_selection.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_list.h"
#include "pipeline/store_names.h"
#include "prefs/application_defaults.h"
#include "prefs/options_environment.h"
#include "raw/develop_settings_record.h"
#include "ui/alerts.h"
#include "ui/module_resources.h"
#include "ui/owner_state_accessors.h"
#include "ui/small_records.h"

namespace vq {
namespace {

constexpr std::uint32_t kSiblingHostSignature = SignatureOf("MXAp");

HWND OwnerWindow() {
  const PluginStateBlock& state = PluginState();
  return state.mainWindow != nullptr ? state.mainWindow : HostWindowOf(state.host);
}

// The preferences folder and store, the host and the machine, as the options see them.
OptionsEnvironment BuildOptionsEnvironment() {
  PluginStateBlock& state = PluginState();
  OptionsEnvironment env;
  // The preferences, temporary and default album folders.
  FillMachineEnvironment(env);
  env.store = state.preferencesStore;
  env.storeFileName = AppPreferenceFileName();
  env.hostSignature = state.host->hostSig;
  env.colourLibraryLoaded = IsColorSystemLoaded();
  env.findMonitorProfile = [](const char* fileName) { return FindMonitorProfileByName(fileName); };
  // The negative flag travels in the block from call to call; the load keeps it.
  env.negativeFilm = state.settings.options.Internal_Negative;
  env.device = CurrentDeviceOptionDefaults();
  env.hostPropertyProcs = state.host->propertyProcs != nullptr;
  env.setUpColour = [](OptionsRecord& options) { SetUpApplicationColour(options); };
  env.applyDevelopSettings = [] {
    const PluginStateBlock& s = PluginState();
    if (const auto values = FindDevelopSettingsRecord(s.deviceStore, s.preferencesStore)) {
      SetPictureValues(&MainCurrentFrame(), *values);
    }
  };
  env.storeDevelopSettings = [] {
    (void)StoreDevelopSettingsRecord(PluginState().deviceStore,
                                     PictureValuesOf(MainCurrentFrame()));
  };
  return env;
}

// The application defaults from the preferences folder and store, kept for the options
// dialog and for the save at the end of the run.
void LoadOptions() {
  const OptionsEnvironment env = BuildOptionsEnvironment();
  ApplicationOptions loaded{};
  LoadApplicationDefaults(loaded, env);
  if (ProofProfileManager* proof = InstalledProofProfileManager()) {
    (void)proof->LoadProofSettings(env.store);
  }
  PluginState().settings.options = loaded.options;
  // The light table's albums live under the folder the options name.
  const char* albums = loaded.options.Special_Album_Folder;
  SetAlbumBaseFolder(
      std::string(albums, strnlen(albums, sizeof loaded.options.Special_Album_Folder)));
  ApplicationGreyConversion().Settings() = loaded.grey;
  KeepApplicationOptions(loaded, env);
}

// The stored source when it is still listed at a later position; otherwise the default.
DeviceEntry ChooseRememberedSource() {
  const PluginStateBlock& state = PluginState();
  DeviceEntry stored{};
  const bool found = ReadRecord(state.preferencesStore, kLastSourceRecordType, kLastSourceRecordId,
                                &stored, sizeof stored);
  if (found) {
    for (int i = 1; i < state.deviceCount && i < kMaxDeviceEntries; ++i) {
      if (SameDeviceEntry(state.deviceEntries[i], stored)) {
        return stored;
      }
    }
  }
  stored.deviceIndex = kDefaultSourceIndex;
  return stored;
}

// Loads the defaults, builds the source list and selects the source last used.
bool LoadDeviceEntries() {
  PluginStateBlock& state = PluginState();
  LoadOptions();
  state.selectedDeviceIndex = -1;
  state.selectedDeviceType = 0;
  // A new source list ends whatever the printer wizard was waiting for.
  state.companion.calibrationRequested = 0;
  state.companion.scanRequestedByWizard = 0;
  RebuildSourceDeviceList();
  if (!SelectSourceImageEntry(ChooseRememberedSource(), OwnerWindow())) {
    (void)DeleteRecord(state.preferencesStore, kLastSourceRecordType, kLastSourceRecordId);
    state.resultCode = kResultCancelled;
    return false;
  }
  return true;
}

// A new acquisition never continues a run that an earlier one left unfinished, unless the
// user holds Shift.
void ForgetUnfinishedRun() {
  const PluginStateBlock& state = PluginState();
  if (PluginState().prepareSeen == 0 || IsKeyDown(VK_SHIFT)) {
    return;
  }
  DeleteFirstFrameCount(state.deviceStore);
  (void)ResetBatchNumber(state.preferencesStore);
  ClearBatchMarker(state.preferencesStore);
}

// Prepares the next frame of a multi-frame run, without any user interface.
void ContinueFrameBatch() {
  PluginStateBlock& state = PluginState();
  AcquireRecord& host = *state.host;
  state.endOfImage = 0;
  state.transparencyMode = 0;
  const std::optional<FrameCount> count = ReadFrameCount(state.deviceStore);
  if (!count) {
    state.resultCode = kResultCancelled;
    return;
  }
  state.transparencyMode = count->transparency ? 1 : 0;
  DeleteFirstFrameCount(state.deviceStore);

  const FourCC frameType =
      FrameRecordType(FrameRecordFamily::EditedFrame,
                      count->transparency ? FrameSource::Transparency : FrameSource::Reflective, 0);
  const std::int32_t frameId = count->nextFrameId;
  std::uint32_t size = 0;
  FrameSettings frame{};
  // A frame record that has gone (or is no whole record) ends the run: delivering the
  // settings of the previous frame again would give a wrong image.
  if (!GetRecordSize(state.deviceStore, frameType, frameId, &size) || size != sizeof frame ||
      !ReadRecord(state.deviceStore, frameType, frameId, &frame, sizeof frame)) {
    host.acquireAgain = 0;
    state.resultCode = kResultCancelled;
    return;
  }
  state.settings.currentSettings = frame;
  state.batchFrameNumber = static_cast<std::int16_t>(frameId - (kFirstFrameRecordId - 1));
  state.batchFrameCount = static_cast<std::int16_t>(CountRecords(state.deviceStore, frameType));
  if (state.batchFrameNumber < state.batchFrameCount) {
    (void)WriteFrameCount(state.deviceStore, FrameCount{frameId + 1, count->transparency});
    host.acquireAgain = 1;
  } else {
    host.acquireAgain = 0;
  }
  LoadOptions();
  if (!OpenFinalImageForHost()) {
    host.acquireAgain = 0;
    state.resultCode = kResultCancelled;
  }
}

// The main window, then the state it leaves saved; a cancel ends the acquisition.
void RunInteractive() {
  PluginStateBlock& state = PluginState();
  state.lightTableWindow = nullptr;
  state.workrosterWindow = nullptr;
  const MainWindowOutcome outcome = RunMainWindow();
  SaveDeviceEntry();
  SaveWindowPlaces();
  if (!SaveRunApplicationOptions()) TellUnsavedSettings();
  if (outcome == MainWindowOutcome::Cancel) {
    FreeTransforms();
    state.resultCode = kResultCancelled;
  } else {
    state.batchFrameNumber = 0;
    state.batchFrameCount = 0;
    MarkRoad("the main window closed");
    if (!PrepareFinalImage()) {
      state.resultCode = kResultCancelled;
    }
    MarkRoad("the final image prepared");
  }
}

// Without its preferences store the run can neither list an image nor keep a setting; the
// user learns which file it is, not only that the start ended.
void TellPreferencesStoreUnavailable() {
  std::string folder;
  if (!GetPrefsFolder(folder, FolderBase::ApplicationData)) folder.clear();
  std::string text = LoadModuleString(IDS_PREFERENCES_STORE_UNAVAILABLE);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) {
    text.replace(at, 2, "\"" + AppPreferenceFileName() + "\"");
  }
  text += folder;  // last, where a long path may be cut
  (void)ShowTextAlert(PluginState().moduleInstance, IDS_ERROR_CAPTION, text.c_str(), false);
}

// The built-in per-colour presets: the twelve-colour page's once for every type the store
// holds none of, the six-colour page's put back at every start.
void WriteBuiltInColourPresets(ResourceFile store) {
  if (store.IsNull()) return;
  const StringLoader load = [](std::int32_t id, std::string* text) {
    *text = LoadModuleString(id);
    return !text->empty();
  };
  (void)WriteDefaultColourPresets(store, load);
  (void)WriteDefaultSectorPresets(store, load);
}

}  // namespace

void AcquireStart() {
  PluginStateBlock& state = PluginState();
  const StartCallOptions options;
  const StartCallColourEngines colourEngines;
  // Asked before any store is open: the dialog may delete the stores' files.
  const bool serviceRequested = IsServiceDialogRequested();
  RelocatePreferencesStore(OwnerWindow());
  OpenPreferencesStore();
  StartServiceDialog(serviceRequested, OwnerWindow());
  if (state.preferencesStore.IsNull()) TellPreferencesStoreUnavailable();
  InstallOutputOptionDialogs();
  if (LoadDeviceEntries()) {
    RelocateDeviceStore();
    if (OpenDeviceStore()) {
      ShowAlert(state.moduleInstance, IDS_ERROR_CAPTION, IDS_PREFERENCE_FILE_IN_USE, false,
                OwnerWindow());
    }
    // Records kept by older versions are read in the current layout from here on.
    UpgradeStoredFrameRecords();
    LoadStoredOriginalType();
    const bool sibling = state.host->hostSig == kSiblingHostSignature;
    state.hostIsMXAp = sibling ? 1 : 0;
    state.siblingHost = sibling ? 1 : 0;
    ForgetUnfinishedRun();
    // The scanner of the image still open from the last call, if any.
    StartFilmProfiles(DeviceCodesOfSource());
    StartChainServices();
    InitSelectiveColourState(&state.selectiveColour);
    InitSelectiveColourState(&state.sixColourPage);
    WriteBuiltInColourPresets(state.preferencesStore);

    state.mainAccelerators =
        LoadAcceleratorsA(state.moduleInstance, MAKEINTRESOURCEA(IDR_MAIN_ACCELERATORS));
    state.toolAccelerators =
        LoadAcceleratorsA(state.moduleInstance, MAKEINTRESOURCEA(IDR_TOOL_ACCELERATORS));
    if (ReadFrameCount(state.deviceStore)) {
      ContinueFrameBatch();
    } else {
      RunInteractive();
    }
  }
  EndStartCallColour();
  ClosePreferencesStore();
  CloseDeviceStore();
}

}  // namespace vq

#include "host/start_pass.h"

#include <windows.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>

#include "color/colour_service.h"
#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/key_state.h"
#include "core/log_file.h"
#include "core/resource_ids.h"
#include "host/application_options.h"
#include "host/colour_engines.h"
#include "host/device_entry.h"
#include "host/final_image.h"
#include "host/main_window.h"
#include "host/output_option_services.h"
#include "host/platform_data.h"
#include "host/plugin_entry.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/service_dialog.h"
#include "host/settings_stores.h"
#include "host/source_device_list.h"
#include "pipeline/frame_list.h"
#include "pipeline/store_names.h"
#include "prefs/application_defaults.h"
#include "ui/alerts.h"
#include "ui/small_records.h"

namespace vq {
namespace {

constexpr int kMainAcceleratorsId = 219;
constexpr int kToolAcceleratorsId = 441;
constexpr std::uint32_t kSiblingHostSignature = SignatureOf("MXAp");

HWND OwnerWindow() {
  const PluginStateBlock& state = PluginState();
  return state.mainWindow != nullptr ? state.mainWindow : HostWindowOf(state.host);
}

std::string ModuleString(int id) {
  std::array<char, 256> text{};
  const int length = LoadStringA(PluginState().moduleInstance, static_cast<UINT>(id), text.data(),
                                 static_cast<int>(text.size()));
  return std::string(text.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

// The application defaults from the preferences folder and store.
void LoadOptions() {
  PluginStateBlock& state = PluginState();
  OptionsEnvironment env;
  env.store = state.preferencesStore;
  (void)GetPrefsFolder(env.prefsFolder, FolderBase::ApplicationData);
  env.storeFileName = AppPreferenceFileName();
  env.hostSignature = state.host->hostSig;
  std::array<char, MAX_PATH + 1> temporary{};
  const DWORD length = GetTempPathA(static_cast<DWORD>(temporary.size()), temporary.data());
  if (length > 0 && length < temporary.size()) {
    env.temporaryFolder.assign(temporary.data(), length);
  }
  env.folderExists = [](const std::string& folder) { return PathExists(folder); };
  env.colourLibraryLoaded = IsColorSystemLoaded();
  env.hostPropertyProcs = state.host->propertyProcs != nullptr;
  env.setUpColour = [](OptionsRecord& options) { SetUpApplicationColour(options); };
  ApplicationOptions loaded{};
  LoadApplicationDefaults(loaded, env);
  state.settings.options = loaded.options;
  KeepApplicationOptions(loaded, env);
}

// A recent image that leaves the list takes its device store and preview caches along.
void DeleteRecentImageFiles(const std::string& name) {
  const StoreDevice device{DeviceDisplayName(RecentImageDeviceEntry(0, name)), std::string()};
  std::string prefs;
  std::string previews;
  if (const auto store = DevicePreferenceFileName(device); store && GetPrefsFolder(prefs, FolderBase::ApplicationData)) {
    std::remove((prefs + *store).c_str());
  }
  if (!GetPreviewsFolder(previews, FolderBase::ApplicationData)) return;
  for (const bool negative : {false, true}) {
    for (const bool transparency : {false, true}) {
      StoreMode mode;
      mode.negative = negative;
      mode.transparency = transparency;
      if (const auto cache = PreviewCacheFileName(device, mode)) std::remove((previews + *cache).c_str());
    }
  }
}

// The image-file source and the recent images whose files still exist.
void ListSources() {
  PluginStateBlock& state = PluginState();
  std::memset(state.deviceEntries, 0, sizeof state.deviceEntries);
  RecentImages recent(state.preferencesStore, DeleteRecentImageFiles);
  state.deviceCount = static_cast<std::int16_t>(
      BuildSourceDeviceList(state.deviceEntries, recent, ModuleString(IDS_OPEN_IMAGE_SOURCE),
                            [](const std::string& path) { return PathExists(path); }));
}

// Makes the listed entry with the chosen entry's type and index the source in use; the
// default index picks the first entry.
bool SelectSource(const DeviceEntry& chosen) {
  PluginStateBlock& state = PluginState();
  for (int i = 0; i < state.deviceCount && i < kMaxDeviceEntries; ++i) {
    const DeviceEntry& entry = state.deviceEntries[i];
    const bool wanted = chosen.deviceIndex == kDefaultSourceIndex
                            ? i == 0
                            : entry.deviceType == chosen.deviceType &&
                                  entry.deviceIndex == chosen.deviceIndex;
    if (wanted) {
      state.selectedDeviceType = entry.deviceType;
      state.selectedDeviceIndex = entry.deviceIndex;
      return true;
    }
  }
  return false;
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
  // The log starts afresh now that the options are known.
  OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder);
  WriteLogHeader();
  CloseLogFile(LogEnd::NoEndMarker);

  ListSources();
  if (!SelectSource(ChooseRememberedSource())) {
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
  if (!PrepareSeen() || IsKeyDown(VK_SHIFT)) {
    return;
  }
  DeleteFirstFrameCount(state.deviceStore);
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
  (void)SaveRunApplicationOptions();
  if (outcome == MainWindowOutcome::Cancel) {
    FreeTransforms();
    state.resultCode = kResultCancelled;
  } else {
    state.batchFrameNumber = 0;
    state.batchFrameCount = 0;
    if (!PrepareFinalImage()) {
      state.resultCode = kResultCancelled;
    }
  }
}

}  // namespace

void AcquireStart() {
  PluginStateBlock& state = PluginState();
  // Asked before any store is open: the dialog may delete the stores' files.
  const bool serviceRequested = IsServiceDialogRequested();
  OpenPreferencesStore();
  StartServiceDialog(serviceRequested, OwnerWindow());
  InstallOutputOptionDialogs();
  if (LoadDeviceEntries()) {
    if (OpenDeviceStore()) {
      ShowAlert(state.moduleInstance, IDS_ERROR_CAPTION, IDS_PREFERENCE_FILE_IN_USE, false,
                OwnerWindow());
    }
    const bool sibling = state.host->hostSig == kSiblingHostSignature;
    state.hostIsMXAp = sibling ? 1 : 0;
    state.siblingHost = sibling ? 1 : 0;
    ForgetUnfinishedRun();
    // The image source names no scanner before an image is open.
    StartFilmProfiles(DeviceCodes{});

    state.mainAccelerators = LoadAcceleratorsA(state.moduleInstance, MAKEINTRESOURCEA(kMainAcceleratorsId));
    state.toolAccelerators = LoadAcceleratorsA(state.moduleInstance, MAKEINTRESOURCEA(kToolAcceleratorsId));
    if (ReadFrameCount(state.deviceStore)) {
      ContinueFrameBatch();
    } else {
      RunInteractive();
    }
  }
  StopFilmProfiles();
  ReleaseApplicationColour();
  ForgetApplicationOptions();
  ClosePreferencesStore();
  CloseDeviceStore();
}

}  // namespace vq

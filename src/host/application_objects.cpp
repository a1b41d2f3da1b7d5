#include "host/application_objects.h"

#include <objbase.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "color/colour_service.h"
#include "color/proof_profile_manager.h"
#include "core/app_folders.h"
#include "core/cpu_feature_flags.h"
#include "core/file_system.h"
#include "host/automatic_descreen_services.h"
#include "host/colour_engines.h"
#include "host/cpu_feature_trial.h"
#include "host/help_rows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/shell_service_tables.h"
#include "host/toolkit_answers.h"
#include "lighttable/light_table_notices.h"
#include "lighttable/thumbnail_cache.h"
#include "raw/camera_raw_services.h"
#include "raw/develop_session.h"
#include "raw/raw_decode_handshake.h"
#include "tone/pattern_brushes.h"
#include "ui/dib_section.h"
#include "ui/gdiplus_session.h"
#include "ui/progress_window.h"
#include "ui/resource_ids.h"
#include "ui/shell_services.h"
#include "ui/window_state_records.h"

namespace vq {
namespace {

// What a start makes and the finish gives back. It outlives every entry call and holds
// owners, which the plain-data state block cannot, so it stays at module level.
struct ApplicationObjects {
  // The OLE result of the last initialisation; a failure code marks OLE as not initialised.
  HRESULT oleResult = E_OUTOFMEMORY;
  bool created = false;
  std::unique_ptr<RawFileLock> rawFileLock;
  // The shared dialog bitmap; the state block holds a copy of the handle for the dialogs.
  GdiObject<HBITMAP> dialogBitmap;
  std::unique_ptr<ProgressWindows> progressWindows;
  GdiPlusSession gdiPlus;  // started by the first drawing that needs it
  // Kept from one run to the next as the windows left them, until a main window loads the
  // stored table.
  DialogPositionTable dialogPositions = BuiltInDialogPositions(false);
  std::unique_ptr<ProofProfileManager> proof;
};
ApplicationObjects objects;

constexpr const char* kCameraProfileFolder = "CameraRAW";

// A new development engine with the camera profiles that lie beside the module.
void StartRawDevelopment() {
  BuildWhiteBalancePresets();
  std::string folder;
  if (!GetModuleFolder(folder)) {
    folder.clear();
  }
  // Without readable profiles the raw files' own matrices serve.
  (void)LoadCameraProfiles(std::filesystem::path(folder) / kCameraProfileFolder);
}

bool CreateRawFileLock() {
  auto lock = std::make_unique<RawFileLock>();
  lock->idle = KernelHandle(CreateEventW(nullptr, TRUE, TRUE, nullptr));
  if (!lock->idle) {
    return false;
  }
  InitializeCriticalSection(&lock->section);
  objects.rawFileLock = std::move(lock);
  return true;
}

// The toolkit reaches the objects it works with through the shell services.
void ShareWithToolkit() {
  ShellServices shell = Shell();
  shell.progressWindows = [] { return objects.progressWindows.get(); };
  shell.gdiPlus = [] { return &objects.gdiPlus; };
  shell.dialogPositions = [] { return &objects.dialogPositions; };
  SetShellServices(shell);
}

// Proof printing looks for its wedges and reference profiles in its own folder; its output
// goes to the desktop unless the user chooses otherwise.
void CreateProofProfileManager() {
  std::string folder, desktop;
  (void)GetProofFolder(folder);
  if (!GetDesktopFolderPath(desktop)) desktop.clear();
  objects.proof = std::make_unique<ProofProfileManager>(folder, desktop);
  InstallProofProfileManager(objects.proof.get());
}

void DestroyProofProfileManager() {
  InstallProofProfileManager(nullptr);
  objects.proof.reset();
}

void DeleteRawFileLock() {
  if (objects.rawFileLock) {
    DeleteCriticalSection(&objects.rawFileLock->section);
    objects.rawFileLock.reset();
  }
}

}  // namespace

void ModuleAttach() {
  objects.oleResult = E_OUTOFMEMORY;
  // Windows 98 and Me: the 9x platform from version 4.10 on. GetVersionEx cannot fail for
  // a correctly sized record on any system that loads this module.
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL known = GetVersionExA(&version);
#pragma GCC diagnostic pop
  PluginState().windows98OrMe =
      !known || (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS &&
                 (version.dwMajorVersion > 4 ||
                  (version.dwMajorVersion == 4 && version.dwMinorVersion != 0)));
  InstallShellServiceTables();
  ShareWithToolkit();
  InstallToolkitAnswers();
  InstallDialogHelp();
  // Only marks the colour service usable; its platform library is loaded on first use,
  // outside the loader's lock.
  LoadColorSystem();
}

void ModuleDetach() {
  RemoveToolkitAnswers();
  RemoveShellServiceTables();
  // The marching-ants brushes are made when a frame outline is first drawn and belong to the
  // module: left behind, every load of the plug-in would keep them.
  DestroyPatternBrushes();
  DeleteImageColourSettings();
}

bool StartApplication() {
  PluginStateBlock& state = PluginState();
  objects.oleResult = OleInitialize(nullptr);
  if (!objects.created) {
    if (!CreateRawFileLock()) {
      objects.rawFileLock.reset();  // the users check for null
    }
    objects.dialogBitmap = GdiObject<HBITMAP>(
        LoadDialogBitmap(state.moduleInstance, MAKEINTRESOURCEA(IDB_DIALOG_BITMAP)));
    objects.progressWindows = std::make_unique<ProgressWindows>();
    CreateProofProfileManager();
    InitThumbnailCacheLock();
    objects.created = true;
  }
  state.dialogBitmap = objects.dialogBitmap.Get();
  ProbeCpuFeatures(&state.cpuFeatureFlags, TryFeatureInstruction);
  SetCurrentCpuFeatureFlags(state.cpuFeatureFlags);
  InstallAutomaticDescreenServices();
  InstallCameraRawServices();
  SetRawFileCachedNotice(PostRawFileCached);
  SetBuilderWaitNotice(ShowBuilderWait);
  StartRawDevelopment();
  return true;
}

bool StopApplication() {
  PluginStateBlock& state = PluginState();
  if (SUCCEEDED(objects.oleResult)) {
    OleUninitialize();
    objects.oleResult = E_OUTOFMEMORY;
  }
  if (objects.created) {
    DestroyProofProfileManager();
    objects.progressWindows.reset();
    objects.dialogBitmap.Reset();
    state.dialogBitmap = nullptr;
    DeleteRawFileLock();
    DeleteThumbnailCacheLock();
    objects.created = false;
  }
  // GDI+ ends with the run, not at the module's unloading, where shutting it down would
  // wait for its thread under the loader's lock.
  objects.gdiPlus.Stop();
  SetRawFileCachedNotice(nullptr);
  SetBuilderWaitNotice(nullptr);
  RemoveCameraRawServices();
  RemoveAutomaticDescreenServices();
  (void)ReleaseCameraProfiles();
  ReleaseWhiteBalancePresets();
  return true;
}

}  // namespace vq

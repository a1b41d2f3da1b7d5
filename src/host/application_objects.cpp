#include "host/application_objects.h"

#include <objbase.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "color/colour_service.h"
#include "core/file_system.h"
#include "host/cpu_probe.h"
#include "host/help_rows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/shell_service_tables.h"
#include "host/toolkit_answers.h"
#include "raw/camera_raw_services.h"
#include "raw/develop_session.h"
#include "tone/pattern_brushes.h"
#include "ui/dib_section.h"

namespace vq {
namespace {

// The OLE result of the last initialisation; a failure code marks OLE as not initialised.
HRESULT oleResult = E_OUTOFMEMORY;
bool objectsCreated = false;
std::unique_ptr<RawFileLock> rawFileLock;
// The shared dialog bitmap; the state block holds a copy of the handle for the dialogs.
HBITMAP dialogBitmap = nullptr;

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
  lock->idle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  if (lock->idle == nullptr) {
    return false;
  }
  InitializeCriticalSection(&lock->section);
  rawFileLock = std::move(lock);
  return true;
}

void DeleteRawFileLock() {
  if (rawFileLock) {
    DeleteCriticalSection(&rawFileLock->section);
    CloseHandle(rawFileLock->idle);
    rawFileLock.reset();
  }
}

}  // namespace

void ModuleAttach() {
  oleResult = E_OUTOFMEMORY;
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
}

bool StartApplication() {
  PluginStateBlock& state = PluginState();
  oleResult = OleInitialize(nullptr);
  if (!objectsCreated) {
    if (!CreateRawFileLock()) {
      rawFileLock.reset();  // the users check for null
    }
    dialogBitmap = LoadDialogBitmap(state.moduleInstance, MAKEINTRESOURCEA(IDB_DIALOG_BITMAP));
    objectsCreated = true;
  }
  state.dialogBitmap = dialogBitmap;
  ProbeCpuFeatures(&state.processorFlags);
  InstallCameraRawServices();
  StartRawDevelopment();
  return true;
}

bool StopApplication() {
  PluginStateBlock& state = PluginState();
  if (SUCCEEDED(oleResult)) {
    OleUninitialize();
    oleResult = E_OUTOFMEMORY;
  }
  if (objectsCreated) {
    if (dialogBitmap != nullptr) {
      DeleteObject(dialogBitmap);
      dialogBitmap = nullptr;
    }
    state.dialogBitmap = nullptr;
    DeleteRawFileLock();
    objectsCreated = false;
  }
  RemoveCameraRawServices();
  (void)ReleaseCameraProfiles();
  ReleaseWhiteBalancePresets();
  return true;
}

RawFileLock* SharedRawFileLock() { return rawFileLock.get(); }

}  // namespace vq

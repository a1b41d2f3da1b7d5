#include "host/plugin_entry.h"

#include <windows.h>

#include <cstring>

#include "core/log_file.h"
#include "core/callback_guard.h"
#include "core/module_instance.h"
#include "core/short_rect.h"
#include "core/win32_handles.h"
#include "host/about_box.h"
#include "host/acquisition_run.h"
#include "host/application_objects.h"
#include "host/band_delivery.h"
#include "host/companion_bridge.h"
#include "host/final_image.h"
#include "host/host_callbacks.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/shell_service_tables.h"
#include "host/settings_stores.h"
#include "host/start_pass.h"
#include "pipeline/preview_stages.h"
#include "pipeline/preview_store.h"

namespace vq {
namespace {

// A module global that never travels through the host's handle. The guard is a plain byte:
// it stops nested calls on the host's thread and is no lock between threads.
bool entryRunning = false;

HGLOBAL AsBlock(std::intptr_t handle) { return reinterpret_cast<HGLOBAL>(handle); }

// A handle smaller than the block (one the host made up, or a stale one) is not read:
// the global block is used as it stands.
void CopyStateIn(std::intptr_t handle) {
  HGLOBAL block = AsBlock(handle);
  if (GlobalSize(block) < sizeof(PluginStateBlock)) {
    return;
  }
  const UniqueGlobalLock lock = LockGlobal(block);
  if (lock.Get().bytes != nullptr) {
    std::memcpy(&PluginState(), lock.Get().bytes, sizeof(PluginStateBlock));
  }
}

// Allocates the handle when the host has none (or one too small to hold the block). A
// failed allocation skips the copy silently: the global block still holds the state and
// the next call works on it.
void CopyStateOut(std::intptr_t* data) {
  HGLOBAL block = AsBlock(*data);
  if (block == nullptr) {
    block = GlobalAlloc(GMEM_MOVEABLE, sizeof(PluginStateBlock));
    if (block == nullptr) {
      return;
    }
    *data = reinterpret_cast<std::intptr_t>(block);
  } else if (GlobalSize(block) < sizeof(PluginStateBlock)) {
    HGLOBAL grown = GlobalReAlloc(block, sizeof(PluginStateBlock), GMEM_MOVEABLE);
    if (grown == nullptr) {
      return;
    }
    block = grown;
    *data = reinterpret_cast<std::intptr_t>(block);
  }
  const UniqueGlobalLock lock = LockGlobal(block);
  if (lock.Get().bytes != nullptr) {
    std::memcpy(lock.Get().bytes, &PluginState(), sizeof(PluginStateBlock));
  }
}

void AcquireAbout() {
  PluginStateBlock& state = PluginState();
  OpenPreferencesStore();
  state.selectedDeviceIndex = -1;
  if (ShowAboutBox(false, HostWindowOf(state.host), true) != 0) {
    state.resultCode = kResultCancelled;
  }
  ClosePreferencesStore();
}

void AcquirePrepare() {
  PluginStateBlock& state = PluginState();
  ShowAboutBox(true, HostWindowOf(state.host), false);
  SetSplashText(kSplashInitializingText);
  LoadCompanionLibrary();
  StartCompanionThread();
  state.prepareSeen = 1;
  state.host->maxData /= 2;  // signed: -7 becomes -3
}

void RunStart() {
  PluginStateBlock& state = PluginState();
  AcquireRecord& record = *state.host;
  InstallLogServices();
  OpenLogFile(LogOpening::Fresh, LogPlacement::DataFolder);
  WriteLogHeader();
  CloseLogFile(LogEnd::NoEndMarker);

  state.acquireAgainPending = 0;
  record.acquireAgain = 0;
  state.dialogBitmap = nullptr;  // the handle belongs to the application objects

  AllocBandBuffers(false);  // an image left unfinished by an earlier run goes
  FreeAcquisition();
  StopApplication();
  StartApplication();
  record.acquireAgain = 0;
  state.acquireAgainPending = 0;
  AcquireStart();
  // The main window closes the splash; a start that shows none (the next frame of a
  // multi-frame run, a failure) must not leave it behind, as its procedure lives here.
  (void)DestroySplash();
  if (state.resultCode != kResultSuccess) {
    FreeAcquisition();
    StopApplication();
  }
  // The end of the run's log, with the settings dump once per process.
  OpenLogFile(LogOpening::Append, LogPlacement::DataFolder);
  CloseLogFile(LogEnd::WithEndMarker);
  if (state.resultCode != kResultSuccess) {
    // A failed or cancelled start leaves nothing behind for a finish that may follow.
    StopCompanionThread();
  }
  if (RotatedDeliveryApplies()) {
    AnnounceRotatedImageSize();
  } else if (state.resultCode == kResultSuccess) {
    BeginReadingForHost();
  }
}

void RunContinue() {
  PluginStateBlock& state = PluginState();
  const AcquireRecord& record = *state.host;
  if (RotatedDeliveryApplies()) {
    DeliverRotatedImage();
  } else if (record.advanceState != nullptr) {
    // The whole image within this call: the host takes each band in its advanceState,
    // and is called once more after the last band has set data to null. A host that
    // answers with an error stops the delivery, and its answer is the result.
    do {
      AcquireContinue();
      const std::int16_t hostResult = HostAdvanceState();
      if (hostResult != 0 && state.resultCode == kResultSuccess) {
        state.resultCode = hostResult;
        AllocBandBuffers(false);
        break;
      }
    } while (state.resultCode != kResultCancelled && record.data != nullptr &&
             ShortRectHeight(record.theRect) != 0);
  } else {
    AcquireContinue();
  }
}

void RunFinish() {
  AcquireFinish();
  // The preview of this acquisition went with its main window; a filter worker that was
  // given up on still runs on its own copy and must end before the module can be unloaded.
  JoinAbandonedPreviewWorkers();
  StopApplication();
  StopCompanionThread();
}

void Dispatch(std::int16_t selector) {
  switch (static_cast<AcquireSelector>(selector)) {
    case AcquireSelector::About:
      AcquireAbout();
      return;
    case AcquireSelector::Start:
      RunStart();
      return;
    case AcquireSelector::Continue:
      RunContinue();
      return;
    case AcquireSelector::Finish:
      RunFinish();
      return;
    case AcquireSelector::Prepare:
      AcquirePrepare();
      return;
    case AcquireSelector::Finalize:
      AcquireFinalize();
      return;
  }
  PluginState().resultCode = kResultBadSelector;
}

// A non-zero result ends any further acquisition unless one was explicitly asked for.
void HandBackAcquireAgain() {
  const PluginStateBlock& state = PluginState();
  if (state.acquireAgainPending != 0) {
    state.host->acquireAgain = state.acquireAgainPending;
  } else if (state.resultCode != kResultSuccess) {
    state.host->acquireAgain = 0;
  }
}

}  // namespace

void RunPluginEntry(std::int16_t selector, AcquireRecord* record, std::intptr_t* data,
                    std::int16_t* result) noexcept {
  if (result == nullptr) {
    return;
  }
  if (entryRunning) {
    MessageBeep(MB_OK);
    *result = kResultCancelled;
    return;
  }
  if (record == nullptr || data == nullptr) {
    *result = kResultCancelled;
    return;
  }
  entryRunning = true;
  if (*data != 0) {
    CopyStateIn(*data);
  }
  PluginStateBlock& state = PluginState();
  state.host = record;
  state.resultCode = kResultSuccess;
  state.moduleInstance = ModuleInstance();
  state.siblingHost = 0;
  state.hostIsMXAp = 0;

  // A selector that throws reports the failure to the host.
  if (!GuardCallback("PluginEntry", false, [&] {
        Dispatch(selector);
        return true;
      })) {
    state.resultCode = kResultCancelled;
  }

  HandBackAcquireAgain();
  CopyStateOut(data);
  *result = state.resultCode;
  entryRunning = false;
}

}  // namespace vq

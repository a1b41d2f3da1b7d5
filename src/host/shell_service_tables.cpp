/*
 * Connects the toolkit, the raw cache, the store reader and the log to this run by handing them
 * tables of functions. Most of these functions read the state block when they are called, so they
 * follow windows and options that change after the installation. The log's table is installed
 * separately by InstallLogServices and partly holds values taken at that moment.
 * RemoveShellServiceTables takes back what both installers set.
 */
#include "host/shell_service_tables.h"

#include <windows.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/error_log.h"
#include "core/log_file.h"
#include "core/raw_cache.h"
#include "core/resource_file.h"
#include "core/resource_ids.h"
#include "host/cpu_feature_trial.h"
#include "host/module_version.h"
#include "host/output_colour_model.h"
#include "host/own_windows.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/scan_window_view.h"
#include "host/statistics_report_source.h"
#include "raw/camera_raw_services.h"
#include "raw/raw_file_info.h"
#include "ui/alerts.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr int kDeleteCacheQuestion = IDS_DELETE_FILES_QUESTION;

HWND MainWindow() { return PluginState().mainWindow; }
HWND HostWindow() { return HostWindowOf(PluginState().host); }
HACCEL MainAccelerators() { return PluginState().mainAccelerators; }

// The tool windows in the toolkit's slot order; the job windows are not part of this version.
HWND ToolWindow(int slot) {
  // The handles are fetched afresh at each call, so a window closed since the last one is not
  // returned from an old copy. Slots run from 0 to 6; slot 5 is kept empty so that the guide stays
  // at 6, and numbers outside the range give null.
  const OwnWindowHandles own = CurrentOwnWindows();
  const HWND slots[] = {own.scanWindow,    own.floatingDensitometer, own.pictureSettings,
                        own.fixedPipettes, own.filmPalette,          nullptr,
                        own.guide};
  return slot >= 0 && slot < static_cast<int>(std::size(slots)) ? slots[slot] : nullptr;
}

bool VolumeFreeBytes(const std::string& folder, std::uint64_t& freeBytes) {
  // The first value the system returns is the space available to the calling user, which a quota
  // can make smaller than the free space of the volume. On failure `freeBytes` is left as it was.
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)) {
    return false;
  }
  freeBytes = available.QuadPart;
  return true;
}

// A store's read dropped an entry whose record lay outside its file.
void LogDroppedStoreEntry(FourCC type, std::int32_t id) {
  // The four characters have no terminating zero, so the string below is built with an explicit
  // length.
  char text[4];
  std::memcpy(text, &type, sizeof text);  // the characters in memory order
  std::string line = "Settings store entry '" + std::string(text, sizeof text) + "' ";
  line.append(std::to_string(id)).append(" dropped: its record lies outside the file");
  WriteErrorLog(ErrorLogInstance(), line);
}

}  // namespace

// The lambdas capture nothing and look up the state block themselves, so no reference to it is
// stored in the tables.
void InstallShellServiceTables() {
  ShellServices shell;
  shell.mainWindow = MainWindow;
  shell.hostWindow = HostWindow;
  shell.mainAccelerators = MainAccelerators;
  shell.preferencesStore = [] { return PluginState().preferencesStore; };
  shell.enableOwnWindows = EnableOwnWindows;
  shell.updateOwnWindows = UpdateOwnWindows;
  shell.toolWindow = ToolWindow;
  shell.jobManagerWindow = [] { return PluginState().workrosterWindow; };
  shell.guideExists = [] { return CurrentOwnWindows().guide != nullptr; };
  shell.refreshScanControl = RefreshScanWindow;
  shell.outputProfileIsRgb = [] { return OutputIsRgb(PluginState().settings.options); };
  SetShellServices(shell);

  RawCacheServices cache;
  cache.rawImageSize = RawFileImageSize;
  cache.cameraProfileApplies = RawFileCameraProfileApplies;
  cache.maxCacheMegabytes = [] {
    // Widened to 64 bits before it is handed over.
    return std::int64_t{PluginState().settings.options.Special_Max_CacheSize};
  };
  cache.volumeFreeBytes = VolumeFreeBytes;
  // Deletion needs an explicit Yes; closing the question in another way keeps the files.
  cache.confirmDeletion = [] {
    return ShowAlert(PluginState().moduleInstance, IDS_WARNING_CAPTION, kDeleteCacheQuestion, true,
                     nullptr) == IDYES;
  };
  SetRawCacheServices(std::move(cache));
  SetDroppedEntryNotice(LogDroppedStoreEntry);
}

// Empty tables replace the installed ones, so none of these users can call back into the run's
// functions any more.
void RemoveShellServiceTables() {
  SetShellServices(ShellServices{});
  SetRawCacheServices(RawCacheServices{});
  SetLogServices(LogServices{});
  SetDroppedEntryNotice(nullptr);
}

// The processor features, the host signature and the version text are taken once, here. The host
// record must therefore already be set in the state block, or the signature is logged as 0; the
// settings dump and the alerts run only when the log calls them.
void InstallLogServices() {
  const PluginStateBlock& state = PluginState();
  CpuFeatureFlags flags{};
  // Fills the flags with the help of a function that tries an instruction of the feature.
  ProbeCpuFeatures(&flags, TryFeatureInstruction);
  LogServices log;
  log.cpuFeatures = {flags.mmx != 0, flags.sse != 0, flags.sse2 != 0, flags.amd3dNow != 0};
  log.hostSignature = state.host != nullptr ? state.host->hostSig : 0;
  log.versionText = GetModuleFixedVersionText();
  log.settingsDump = WriteStatisticsToLog;
  log.alert = [](unsigned captionId, unsigned textId) {
    ShowAlert(PluginState().moduleInstance, static_cast<int>(captionId), static_cast<int>(textId),
              false, nullptr);
  };
  log.textAlert = [](const std::string& text) {
    ShowTextAlert(PluginState().moduleInstance, 0, text.c_str(), false);
  };
  SetLogServices(std::move(log));
}

}  // namespace vq

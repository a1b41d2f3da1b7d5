/*
 * Moves the user between the scan-control window and the companion library's Basic dialog, and
 * sends that dialog its messages. One option in the scan options is the switch: it is read afresh
 * at each call, so clearing it silences the mode's senders at once. A prescan borrows the
 * scan-control window's `commandBusy` both as a busy mark and as the channel through which a stop
 * arrives. Calls made here directly through the library's function pointers run inside
 * GuardCallback.
 */
#include "host/basic_mode_commands.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/callback_guard.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "host/companion_bridge.h"
#include "host/companion_entry_points.h"
#include "host/help_system.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_options.h"
#include "host/scan_window_state.h"
#include "host/scan_window_view.h"
#include "pipeline/preview_store.h"
#include "host/tool_palette.h"
#include "raw/picture_settings_window.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr const char* kCompanionWindowClass = "QWidget";
constexpr std::size_t kWizardEntryBytes = 12;  // one patch: three 32-bit values
constexpr int kStandardModeEntry = 2;

CompanionEntryPoints& Binding() { return PluginState().companion; }

struct WindowSearch {
  std::string title;
  HWND found = nullptr;
};

// Returning FALSE ends the enumeration, so the first window that matches both class and title
// wins. Titles are cut to 255 characters before the comparison.
BOOL MatchCompanionWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  char className[32] = {};
  char title[256] = {};
  GetClassNameA(window, className, sizeof className);
  GetWindowTextA(window, title, sizeof title);
  if (lstrcmpA(className, kCompanionWindowClass) == 0 && search->title == title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// What the scan-control window's `commandBusy` says; idle without the window.
std::uint8_t ScanCommandState() {
  const ScanControlWindow* const scan = RunningScanWindow();
  return scan == nullptr ? kCommandIdle : scan->commandBusy;
}

void SetScanCommandState(std::uint8_t busy) {
  if (ScanControlWindow* const scan = RunningScanWindow()) scan->commandBusy = busy;
}

}  // namespace

bool BasicModeOn() { return ScanOptions().Internal_IsInVVXQDMode != 0; }

void SendBasicModeSignal(CompanionCode code) {
  if (BasicModeOn()) SendCompanionSignal(code);
}

void SendBasicModeCancelLabel(std::string_view label) {
  if (BasicModeOn()) SendCompanionText(CompanionCode::CancelLabel, label);
}

void SendBasicModeScale(const FrameSettings& frame) {
  if (BasicModeOn()) {
    // The cast comes before the sum, so the halving is done in floating point: 100 and 51 give
    // 75.5.
    SendCompanionDouble(CompanionCode::FrameScale,
                        (static_cast<double>(frame.scaleX) + frame.scaleY) / 2);
  }
}

void SendBasicModeQuarterTurns(const FrameSettings& frame) {
  if (BasicModeOn()) SendCompanionShort(CompanionCode::QuarterTurns, frame.quarterTurns);
}

void AnswerBasicModeSelection() {
  std::uint8_t& requests = Binding().posNegRequests;
  if (!BasicModeOn() || requests == 0) return;
  // Only the last outstanding request is answered: with three pending, the first two calls just
  // count down to 1 and the third sends the record.
  if (requests == 1) SendBasicModeRecord();
  --requests;
}

PrescanInProgress::PrescanInProgress(PreviewEnvironment& env)
    : env_(env), earlierCheck_(env.checkInterrupt), earlierBusy_(ScanCommandState()) {
  // Inside a longer operation the state is left alone, so a stop already asked for there also ends
  // this prescan at its first check.
  if (earlierBusy_ == kCommandIdle) SetScanCommandState(kCommandRunning);
  SendBasicModeSignal(CompanionCode::PrescanStarts);
  env_.checkInterrupt = [earlier = earlierCheck_] {
    // The library's requests, its stop among them, are served between two bands.
    if (ScanControlWindow* const scan = RunningScanWindow()) ServeWaitingCompanionRequests(*scan);
    // Read after the requests are served, so a stop that arrives in this very pass counts at once.
    return ScanCommandState() == kCommandStopAsked || (earlier && earlier());
  };
}

PrescanInProgress::~PrescanInProgress() {
  env_.checkInterrupt = earlierCheck_;
  // Inside a longer operation a stop the library asked for is that operation's too.
  const std::uint8_t busy = ScanCommandState();
  // Idle before gives idle again, even after a stop. Running before with a stop asked meanwhile
  // stays at stop, so the outer operation sees it too.
  SetScanCommandState(earlierBusy_ != kCommandIdle && busy == kCommandStopAsked ? kCommandStopAsked
                                                                                : earlierBusy_);
  SendBasicModeSignal(CompanionCode::PrescanEnded);
}

void CloseBasicDialog() {
  // Depends on the open flag and not on the mode, so the dialog can still be closed after the
  // option is cleared; a second call does nothing.
  if (Binding().basicDialogOpen == 0) return;
  SendCompanionSignal(CompanionCode::CloseBasicDialog);
  Binding().basicDialogOpen = 0;
}

bool EnterBasicModeIfSet(HWND scanWindow) {
  // A hidden window is refused, so a repeated call after the hide below opens no second dialog.
  if (!BasicModeOn() || scanWindow == nullptr || !IsWindowVisible(scanWindow)) return false;
  ShowWindow(scanWindow, SW_HIDE);
  OpenBasicDialogGuarded();
  return true;
}

void LeaveBasicMode(HWND scanWindow) {
  // Cleared first, so whatever asks BasicModeOn during the steps below already gets false.
  ScanOptions().Internal_IsInVVXQDMode = 0;
  if (PictureSettingsWindow() != nullptr) {
    ClosePictureSettingsDialog();
    OpenPictureSettingsDialog(PluginState().mainWindow);
  }
  if (PluginState().mainWindow != nullptr) LayoutToolPalette(PluginState().mainWindow);
  ComboSetSelection(scanWindow, IDC_SCAN_MODE, kStandardModeEntry);
  RefreshScanWindow();
  ShowWindow(scanWindow, SW_SHOW);
}

void RaiseCompanionWindow(HWND ownWindow) {
  if (!BasicModeOn()) return;
  WindowSearch search{BuildCompanionTitle()};
  EnumWindows(Guarded<"MatchCompanionWindow", MatchCompanionWindow, FALSE>::Proc,
              reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return;
  // Another thread's window comes to the front only while the two input queues are one.
  const DWORD theirs = GetWindowThreadProcessId(search.found, nullptr);
  const DWORD ours = GetWindowThreadProcessId(ownWindow, nullptr);
  // Windows of one thread share their input already. The result is kept so that only an attachment
  // made here is undone.
  const bool attached = theirs != ours && AttachThreadInput(ours, theirs, TRUE) != FALSE;
  SetForegroundWindow(search.found);
  BringWindowToTop(search.found);
  if (attached) AttachThreadInput(ours, theirs, FALSE);
}

void SendWizardTargetMeasurement() {
  const CompanionSendLab send = Binding().sentLabToPrinterWizard;
  const TargetLayout layout = DecodeTargetLayout(Binding().targetLayoutWord);
  // A count of zero or less must stop here, before the cast to an unsigned size; 10 patches take
  // 120 bytes.
  if (send == nullptr || layout.patches <= 0) return;
  // The target measurement of the calibration is not part of this version: the wizard is
  // given the zeroed block that stands for a failed measurement.
  std::vector<std::uint8_t> entries(static_cast<std::size_t>(layout.patches) * kWizardEntryBytes,
                                    0);
  GuardCallback("CompanionLibrary::sentLabToPrinterWizard",
                [&] { send(entries.data(), layout.patches); });
}

void ShowProfilingGuideHelp(HWND owner) {
  const HelpLink links[] = {InitHelpLink(HelpType::Movie, "MovieProfilingGuide",
                                         IDS_HELP_PROFILING_MOVIE, IDS_HELP_PROFILING_MOVIE,
                                         false)};
  // Zeroed, so the menu has a defined position even if the cursor cannot be read.
  POINT cursor{};
  GetCursorPos(&cursor);
  ShowHelpMenu(links, cursor, owner);
}

void RunPrinterWizard(HWND owner, bool transparencyOriginal) {
  if (transparencyOriginal) {
    (void)ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_WIZARD_NEEDS_REFLECTIVE, false,
                    owner);
    return;
  }
  // Asked after the original's check, so a transparency gets its alert even where no wizard is
  // available; here the command ends silently.
  if (!IsPrinterWizardAvailable()) return;
  PrinterWizardRecord record;
  BuildPrinterWizardRecord(record);
  const CompanionCreateWizard create = Binding().createPrinterWizard;
  GuardCallback("CompanionLibrary::createPrinterWizard", [&] { create(&record); });
}

}  // namespace vq

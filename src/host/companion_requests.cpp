// What the companion library asks of the system. Requests arrive on the library's thread, are
// posted to the scan-control window and served on its thread, where they become its commands.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/callback_guard.h"
#include "host/companion_bridge.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_options.h"
#include "host/scan_window_state.h"
#include "ui/dialog_items.h"
#include "ui/units.h"

namespace vq {

namespace {

// These numbers are separate from CompanionCode, which reuses some of them: 10 is AutoAdjust here
// and PrescanStarts there. Codes 4 to 8 match the resolution and unit codes that the Basic
// dialog's record hands out.
enum class LibraryRequestCode : std::int32_t {
  Scan = 0,
  Prescan = 1,
  Cancel = 2,
  LeaveBasicMode = 3,
  Resolution72 = 4,
  Resolution150 = 5,
  Resolution300 = 6,
  UnitInch = 7,
  UnitCentimetre = 8,
  Scale = 9,
  AutoAdjust = 10,
  RaiseLibraryWindow = 11,
  LeavePictureSettings = 13,
  Resolution600 = 14,
  MeasureTarget = 15,
  WizardPrescan = 16,
  WizardCalibration = 17,
  WizardHelp = 18,
  CalibrationStatus = 19,
};

// Both ranges are inclusive and carry their argument in the code itself. Code 102 becomes kind 2
// by subtracting 100; code 200 becomes list position 1 by subtracting 199, because positions count
// from 1.
constexpr std::int32_t kPosNegFirst = 100;
constexpr std::int32_t kPosNegLast = 199;
constexpr std::int32_t kFilterFirst = 200;
constexpr std::int32_t kFilterLast = 9999;
constexpr std::int32_t kFilterCodeBase = 199;

// Commands of the scan window that only the library's requests give.
constexpr int kLeaveBasicModeCommand = 60001;
constexpr int kRaiseLibraryCommand = 60002;
constexpr int kMeasureTargetCommand = 60004;
constexpr int kWizardHelpCommand = 60005;
constexpr int kAutoAdjustCommand = 1065;

// Posting lets the request finish before the command runs; a null window drops the command. The
// high word of wParam stays 0, as in a button click.
void Post(HWND window, int command) {
  if (window) PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// Win32 sends no CBN_SELCHANGE when a program changes a combo box's selection, so the notification
// is posted by hand after the change.
void PostSelectionChange(HWND page, int id) {
  PostMessageA(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

// A scan request that comes while inCommand is set is dropped, not queued.
void RequestScan(const ScanControlWindow& scan) {
  if (!scan.window || scan.inCommand) return;
  RECT rect{};
  GetWindowRect(scan.window, &rect);
  SetWindowPos(scan.window, nullptr, rect.left, rect.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Post(scan.window, IDC_SCAN_SCAN);
}

// An idle window gets the cancel command. During a running command the request only marks the
// state, and a second cancel finds kCommandStopAsked and changes nothing.
void RequestCancel(ScanControlWindow& scan) {
  if (scan.commandBusy == kCommandIdle) {
    Post(scan.window, IDC_SCAN_CANCEL);
  } else if (scan.commandBusy == kCommandRunning) {
    scan.commandBusy = kCommandStopAsked;
  }
}

void SetResolution(const ScanControlWindow& scan, int dpi) {
  HWND page = scan.framePage;
  if (!page) return;
  // The field must hold the number before the command is posted, since the command carries no
  // value of its own.
  SetDlgItemInt(page, IDC_FRAME_RESOLUTION, static_cast<UINT>(dpi), FALSE);
  Post(page, IDC_FRAME_RESOLUTION);
}

// The page's unit button advances the index by one; 4 (pixel) moves on to inch, 0 to cm.
void SetUnitBeforeAdvance(const ScanControlWindow& scan, MeasureUnit before) {
  // The option gets the unit before the wanted one and the posted button press makes the last
  // step: Pixel is written to reach inch, Inch to reach centimetre. Until the press is served the
  // option does not hold the requested unit.
  ScanOptions().General_Measure_Units = static_cast<std::int8_t>(before);
  Post(scan.framePage, IDC_FRAME_LENGTH_UNIT_SECOND);
}

void SetScale(const ScanControlWindow& scan, const LibraryRequest& request) {
  HWND page = scan.framePage;
  if (!page) return;
  double scale = 0;
  // The payload is a plain byte array without a double's alignment, so it is copied out instead of
  // read through a cast pointer.
  std::memcpy(&scale, request.value, sizeof scale);
  char text[32];
  // One decimal is kept, so 66.67 becomes "66.7".
  std::snprintf(text, sizeof text, "%.1f", scale);
  SetDlgItemTextA(page, IDC_FRAME_SCALE_FIRST, text);
  Post(page, IDC_FRAME_SCALE_FIRST);
}

// A target whose patch count exceeds its rows times columns, or has none, is refused.
void MeasureTarget(const ScanControlWindow& scan, const LibraryRequest& request) {
  std::uint32_t word = 0;
  std::memcpy(&word, request.value, sizeof word);
  const TargetLayout layout = DecodeTargetLayout(word);
  // With 12 columns and 22 rows, 264 patches pass and 265 are refused.
  if (layout.patches <= 0 || layout.patches > layout.columns * layout.rows) return;
  // Stored before posting, because the command has no room for the layout and finds it here.
  PluginState().companion.targetLayoutWord = word;
  Post(scan.window, kMeasureTargetCommand);
}

void AnswerCalibrationStatus(const ScanControlWindow& scan) {
  CompanionAnswerStatus answer = PluginState().companion.signalAnswerIT8StatusToPrinterWizard;
  if (!answer) return;
  const OptionsRecord& options = ScanOptions();
  HWND general = scan.generalPage;
  // List positions start at 1, so this means the second entry or a later one. Without the general
  // page the _R profile is the one tested.
  const bool transparency = general && ComboGetSelection(general, IDC_GENERAL_ORIGINAL) > 1;
  const char* profile = transparency ? options.CMS_Profile_Scan_T : options.CMS_Profile_Scan_R;
  answer(InputModeOf(options) == InputColourMode::InputProfile && profile[0] != '\0');
}

void SelectFilterEntry(const ScanControlWindow& scan, int position) {
  HWND page = scan.framePage;
  // The filter range reaches far beyond any real list, so the position is checked against the
  // entries present; 9999 would ask for entry 9800.
  if (!page || position < 1 || position > ComboGetCount(page, IDC_FRAME_FILTER)) return;
  ComboSetSelection(page, IDC_FRAME_FILTER, position);
  PostSelectionChange(page, IDC_FRAME_FILTER);
}

// Requests with a fixed code; false for the ranges and the unknown ones.
bool HandleFixedRequest(ScanControlWindow& state, LibraryRequestCode code,
                        const LibraryRequest& request) {
  HWND scan = state.window;
  // True means that the code was recognised, even if a helper then dropped the request. An unknown
  // number may be cast to this enum because its underlying type is fixed; it matches no case and
  // ends in the false below.
  switch (code) {
    case LibraryRequestCode::Scan:
      RequestScan(state);
      return true;
    case LibraryRequestCode::Prescan:
      Post(scan, IDC_SCAN_PRESCAN);
      return true;
    case LibraryRequestCode::Cancel:
      RequestCancel(state);
      return true;
    case LibraryRequestCode::LeaveBasicMode:
      Post(scan, kLeaveBasicModeCommand);
      return true;
    case LibraryRequestCode::Resolution72:
      SetResolution(state, 72);
      return true;
    case LibraryRequestCode::Resolution150:
      SetResolution(state, 150);
      return true;
    case LibraryRequestCode::Resolution300:
      SetResolution(state, 300);
      return true;
    case LibraryRequestCode::Resolution600:
      SetResolution(state, 600);
      return true;
    case LibraryRequestCode::UnitInch:
      SetUnitBeforeAdvance(state, MeasureUnit::Pixel);
      return true;
    case LibraryRequestCode::UnitCentimetre:
      SetUnitBeforeAdvance(state, MeasureUnit::Inch);
      return true;
    case LibraryRequestCode::Scale:
      SetScale(state, request);
      return true;
    case LibraryRequestCode::AutoAdjust:
      Post(scan, kAutoAdjustCommand);
      return true;
    case LibraryRequestCode::RaiseLibraryWindow:
      Post(scan, kRaiseLibraryCommand);
      return true;
    case LibraryRequestCode::LeavePictureSettings:
      // The command number is the one LeaveBasicMode uses; the window that receives it makes the
      // difference.
      Post(CurrentOwnWindows().pictureSettings, kLeaveBasicModeCommand);
      return true;
    case LibraryRequestCode::MeasureTarget:
      MeasureTarget(state, request);
      return true;
    case LibraryRequestCode::WizardPrescan:
      // The flag is set before the post, so it is in place when the prescan command is served.
      PluginState().companion.scanRequestedByWizard = 1;
      Post(scan, IDC_SCAN_PRESCAN);
      return true;
    case LibraryRequestCode::WizardCalibration:
      PluginState().companion.calibrationRequested = 1;
      Post(PluginState().mainWindow, IDC_MAIN_IT8);
      return true;
    case LibraryRequestCode::WizardHelp:
      Post(scan, kWizardHelpCommand);
      return true;
    case LibraryRequestCode::CalibrationStatus:
      AnswerCalibrationStatus(state);
      return true;
  }
  return false;
}

}  // namespace

// Fixed codes are tried first and then the two ranges. Other numbers, such as 50 or a negative
// one, are ignored.
void HandleCompanionRequest(ScanControlWindow& scan, const LibraryRequest& request) {
  if (HandleFixedRequest(scan, static_cast<LibraryRequestCode>(request.code), request)) return;
  if (request.code >= kPosNegFirst && request.code <= kPosNegLast) {
    SelectPosNegEntry(scan.generalPage, request.code - kPosNegFirst,
                      &PluginState().companion.posNegRequests);
  } else if (request.code >= kFilterFirst && request.code <= kFilterLast) {
    SelectFilterEntry(scan, request.code - kFilterCodeBase);
  }
}

void CompanionCallback(const void* request) {
  if (!request) return;
  GuardCallback("CompanionCallback", [&] {
    // The record is copied because the message is served after this call has returned, when the
    // library's own record may be gone.
    auto copy = std::make_unique<LibraryRequest>();
    std::memcpy(copy.get(), request, sizeof *copy);
    // This runs on the library's thread, so the window handle is read atomically. If there is no
    // window or the post fails, the unique_ptr still owns the copy and frees it.
    const HWND scan = std::atomic_ref<HWND>(PluginState().scanWindow).load();
    if (scan != nullptr && PostMessageA(scan, kCompanionRequestMessage, 0,
                                        reinterpret_cast<LPARAM>(copy.get())) != FALSE) {
      (void)copy.release();  // the window frees it
    }
  });
}

void ServePostedCompanionRequest(ScanControlWindow& scan, LPARAM lParam) {
  // Ownership is taken back before anything else, so the record is freed however serving ends.
  // Each message may therefore be served once.
  const std::unique_ptr<LibraryRequest> request(reinterpret_cast<LibraryRequest*>(lParam));
  if (request) HandleCompanionRequest(scan, *request);
}

void ServeWaitingCompanionRequests(ScanControlWindow& scan) {
  MSG message;
  // PeekMessage sees only the calling thread's queue, so this must run on the window's thread. The
  // handle is read again on each turn, which ends the loop if a served request clears it.
  while (scan.window != nullptr && PeekMessageA(&message, scan.window, kCompanionRequestMessage,
                                                kCompanionRequestMessage, PM_REMOVE)) {
    ServePostedCompanionRequest(scan, message.lParam);
  }
}

void DropWaitingCompanionRequests(HWND scanWindow) {
  MSG message;
  while (scanWindow != nullptr && PeekMessageA(&message, scanWindow, kCompanionRequestMessage,
                                               kCompanionRequestMessage, PM_REMOVE)) {
    // Each waiting message owns a heap record; removing the message without taking the pointer
    // would leak it.
    const std::unique_ptr<LibraryRequest> dropped(
        reinterpret_cast<LibraryRequest*>(message.lParam));
  }
}

void SelectPosNegEntry(HWND page, int kind, std::uint8_t* counter) {
  if (!page) return;
  const int count = ComboGetCount(page, IDC_GENERAL_POS_NEG);
  if (count < 2) return;
  int target = ComboGetSelection(page, IDC_GENERAL_POS_NEG);
  // Kinds 0 and 1 take entry 1. Kind 2 takes entry 3 in a list of three or more and entry 2 in a
  // list of two. Other kinds keep the current selection and so end at the next test.
  if (kind == 0 || kind == 1)
    target = 1;
  else if (kind == 2)
    target = count > 2 ? 3 : 2;
  if (target < 1 || target > count || target == ComboGetSelection(page, IDC_GENERAL_POS_NEG))
    return;
  // Requests that leave the selection as it was are not counted, and the count rises before the
  // notification is posted.
  if (counter) ++*counter;
  ComboSetSelection(page, IDC_GENERAL_POS_NEG, target);
  PostSelectionChange(page, IDC_GENERAL_POS_NEG);
}

}  // namespace vq

/*
 * Runs the modal dialog that edits the document feeder's scan limit. Each edit is checked at once
 * and its limited value stored in the caller's setting, while the text of a rejected entry stays
 * as typed. A timer later replaces that text with the stored value and beeps, so the user can
 * finish typing first.
 */
#include "host/adf_options.h"

#include <cmath>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "host/resource_ids.h"
#include "ui/dialog_number_field.h"
#include "ui/module_resources.h"
#include "ui/window_state_store.h"

namespace vq {

namespace {

constexpr UINT_PTR kCorrectionTimer = 5006;
constexpr UINT kCorrectionTickMs = 1000;
constexpr DWORD kCorrectionDelayMs = 2000;
constexpr int kPositionSlot = 11;
constexpr std::int16_t kNothingPending = -32000;

// The dialog's state while it runs, reached through its DWLP_USER: the setting it edits and
// a correction waiting to be shown.
struct AdfDialog {
  std::int32_t* maxScans = nullptr;
  std::int16_t pendingField = kNothingPending;
  DWORD due = 0;
};

AdfDialog& AdfDialogOf(HWND dialog) {
  return *reinterpret_cast<AdfDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void ShowSetting(HWND dialog, const AdfDialog& adf) {
  SetDlgItemInt(dialog, IDC_ADF_MAX_SCANS, static_cast<UINT>(*adf.maxScans), FALSE);
  SendDlgItemMessageA(dialog, IDC_ADF_MAX_SCANS, EM_SETSEL, 0, -1);
}

void ValidateAdfScanCount(HWND dialog, AdfDialog& adf, int field) {
  const double typed = ReadNumberField(dialog, field, *adf.maxScans, nullptr, nullptr);
  const AdfScanCount count = CheckAdfScanCount(typed);
  *adf.maxScans = count.value;
  if (count.valid) {
    if (adf.pendingField == field) adf.pendingField = kNothingPending;
  } else {
    adf.pendingField = static_cast<std::int16_t>(field);
    // Each further rejected edit moves the deadline on. With a tick every second, the correction
    // shows about 2 to 3 seconds after the last one.
    adf.due = GetTickCount() + kCorrectionDelayMs;
  }
}

void OnCorrectionTimer(HWND dialog, AdfDialog& adf) {
  KillTimer(dialog, kCorrectionTimer);
  // The signed difference survives the tick counter's wrap: a deadline set at 0xFFFFFF00 becomes
  // 0x6D0, and at 0xFFFFFFF0 the difference is still negative.
  if (adf.pendingField != kNothingPending && static_cast<LONG>(GetTickCount() - adf.due) >= 0) {
    ShowSetting(dialog, adf);
    adf.pendingField = kNothingPending;
    MessageBeep(0);
  }
  SetTimer(dialog, kCorrectionTimer, kCorrectionTickMs, nullptr);
}

INT_PTR AdfOptionsDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Must come before ShowSetting: filling the edit field can send EN_CHANGE at once, and its
      // handler reads this pointer.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetWindowTextA(dialog, LoadModuleString(IDS_ADF_OPTIONS_TITLE).c_str());
      ShowSetting(dialog, AdfDialogOf(dialog));
      MoveToSavedPosition(dialog, kPositionSlot);
      ShowWindow(dialog, SW_SHOW);
      SetTimer(dialog, kCorrectionTimer, kCorrectionTickMs, nullptr);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_ADF_MAX_SCANS && HIWORD(wParam) == EN_CHANGE) {
        ValidateAdfScanCount(dialog, AdfDialogOf(dialog), IDC_ADF_MAX_SCANS);
        return TRUE;
      }
      // Both buttons close alike, since edits have already been written to the setting.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 1);
        return TRUE;
      }
      return FALSE;
    case WM_TIMER:
      if (wParam == kCorrectionTimer) OnCorrectionTimer(dialog, AdfDialogOf(dialog));
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      return FALSE;
    case WM_DESTROY:
      KillTimer(dialog, kCorrectionTimer);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

AdfScanCount CheckAdfScanCount(double typed) {
  // 3.7 becomes 3 and is valid, because a dropped fraction is no error; -2 becomes 0 and is
  // invalid. NaN and infinities count as a valid 0. Limiting comes before the integer cast, which
  // could not hold every double.
  const double truncated = std::isfinite(typed) ? std::trunc(typed) : 0.0;
  const double limited = truncated < 0 ? 0 : truncated > kMaxAdfScans ? kMaxAdfScans : truncated;
  return {static_cast<std::int32_t>(limited), limited == truncated};
}

// The state can live on this stack frame because the modal call returns only after the dialog has
// ended. A null setting shows no dialog.
void RunAdfOptionsDialog(HWND owner, std::int32_t* maxScans) {
  if (!maxScans) return;
  AdfDialog adf{maxScans};
  (void)DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_ADF_OPTIONS), owner,
                        DialogProc<"AdfOptionsDialogProc", AdfOptionsDialogMessage>,
                        reinterpret_cast<LPARAM>(&adf));
}

}  // namespace vq

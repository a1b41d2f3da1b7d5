#include "host/scan_window_timers.h"

#include <utility>

#include "host/resource_ids.h"
#include "host/scan_window_buttons.h"
#include "host/scan_window_state.h"
#include "host/scan_window_tabs.h"
#include "ui/dialog_items.h"
#include "ui/help_line.h"

namespace vq {
namespace {

constexpr UINT_PTR kIdleTimer = 5001;
constexpr UINT kIdleTimerMs = 100;

// The help text of the control under the cursor, looking into the shown page over the tabs.
void ShowHelpLine(const ScanControlWindow& state) {
  const HWND window = state.window;
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT tabs{};
  GetWindowRect(GetDlgItem(window, IDC_SCAN_TABS), &tabs);
  if (PtInRect(&tabs, cursor) != 0) {
    for (auto [page, id] :
         {std::pair{state.generalPage, IDD_GENERAL_PAGE},
          std::pair{state.framePage, IDD_FRAME_PAGE},
          std::pair{PageAt(state, TabPage::Densitometer), IDD_DENSITOMETER_PAGE}}) {
      if (page != nullptr && IsWindowVisible(page)) {
        ShowHelpUnderCursor(window, id, page);
        return;
      }
    }
  }
  ShowHelpUnderCursor(window, IDD_SCAN_WINDOW, nullptr);
}

}  // namespace

void StartScanWindowTimers(HWND window) {
  SetTimer(window, kCorrectionTimer, kCorrectionTimerMs, nullptr);
  SetTimer(window, kHelpLineTimer, kHelpLineTimerMs, nullptr);
  SetTimer(window, kIdleTimer, kIdleTimerMs, nullptr);
}

void StopScanWindowTimers(HWND window) {
  KillTimer(window, kCorrectionTimer);
  KillTimer(window, kHelpLineTimer);
  KillTimer(window, kIdleTimer);
}

void OnScanWindowTimer(ScanControlWindow& state, UINT_PTR id) {
  if (id == kHelpLineTimer) {
    ShowHelpLine(state);
  } else if (id == kIdleTimer) {
    // The darkened mask of F7 is drawn over the outline: the ants wait for it.
    if (state.session.idleTick && !state.keys.maskShown) {
      state.session.idleTick();
    }
    UpdateScanWindowBottomButtons(state);  // the labels follow the modifier keys
  } else if (id == kCorrectionTimer && state.pending.Due(GetTickCount()) &&
             OpenDropDownList(state.window) == nullptr) {
    // The correction takes the focus, which would close an open list: it waits for it.
    CommitPendingCorrection(state.framePage);
  }
}

}  // namespace vq

// Several saved jobs run one after the other. Every chosen job is checked first, as it will
// run, and nothing runs unless all may: an output onto its own picture stops everything, the
// TIFF and replace questions are asked once for all, and jobs that would write the same files
// are pointed out. Each job is then opened, run, saved and closed in the list's order.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <commctrl.h>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "jobs/job_add_host.h"
#include "jobs/job_manager.h"
#include "jobs/job_commands.h"
#include "jobs/job_manager_host.h"
#include "jobs/job_run_actions.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"
#include "ui/accelerator_ids.h"
#include "ui/alerts.h"
#include "ui/help_line.h"
#include "ui/tooltips.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

struct MultiJobDialog {
  JobManagerSession* session = nullptr;
  bool running = false;
};

MultiJobDialog& StateOf(HWND dialog) {
  return *reinterpret_cast<MultiJobDialog*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

HWND JobsList(HWND dialog) { return GetDlgItem(dialog, IDC_MULTI_JOB_JOBS); }

void UpdateButtons(HWND dialog, const MultiJobDialog& state) {
  const LRESULT selected = SendMessageA(JobsList(dialog), LB_GETSELCOUNT, 0, 0);
  EnableWindow(GetDlgItem(dialog, IDC_MULTI_JOB_START), !state.running && selected > 0);
  EnableWindow(GetDlgItem(dialog, IDC_MULTI_JOB_STOP), state.running);
}

std::string ItemText(HWND list, int item) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The 1-based position of the name in the job-file list; 0 when absent.
int JobFilePosition(const JobManagerSession& session, const std::string& name) {
  const auto at = std::find(session.jobFiles.begin(), session.jobFiles.end(), name);
  return at == session.jobFiles.end() ? 0 : static_cast<int>(at - session.jobFiles.begin()) + 1;
}

// The chosen jobs, in the list's order, as the list items and names.
struct ChosenJob {
  int item = 0;
  std::string name;
};
std::vector<ChosenJob> ChosenJobs(HWND dialog) {
  std::vector<ChosenJob> chosen;
  const HWND list = JobsList(dialog);
  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int item = 0; item < count; ++item) {
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(item), 0) > 0) {
      chosen.push_back({item, ItemText(list, item)});
    }
  }
  return chosen;
}

// Opens the job; with `reset` every entry waits again. False when it could not be opened.
bool OpenChosenJob(JobManagerSession& session, const std::string& name, bool reset) {
  const int position = JobFilePosition(session, name);
  if (position == 0) return false;
  OpenJobFile(session, position);
  if (!session.job || session.job->Name() != name) return false;
  RefreshJobThumbnails();
  if (reset) {
    for (std::int32_t entry = 1; entry <= session.job->Count(); ++entry) {
      session.job->ResetStatus(entry);
    }
    SyncJobEntryList(session);
  }
  return true;
}

std::vector<bool> AllEntries(const JobManagerSession& session) {
  return JobRunSelection(static_cast<std::size_t>(session.job->Count()), {});
}

// Every chosen job checked as it will run; false when the run must not start.
bool CheckChosenJobs(HWND dialog, MultiJobDialog& state, const std::vector<ChosenJob>& chosen,
                     bool reset) {
  JobManagerSession& session = *state.session;
  JobOutputCheck all;
  std::vector<std::vector<std::string>> names;
  for (const ChosenJob& job : chosen) {
    if (!OpenChosenJob(session, job.name, reset)) continue;
    JobOutputCheck check = CheckCurrentJobFiles(session, AllEntries(session));
    (void)CloseJob(session, false);
    all.exists = all.exists || check.exists;
    all.overwritesSource = all.overwritesSource || check.overwritesSource;
    if (check.unsupported) {
      all.unsupported = true;
      all.reason = check.reason;
    }
    names.push_back(std::move(check.names));
  }
  if (!ConfirmJobOutput(all, dialog)) return false;
  return !SharesOutputNames(names) || ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION,
                                                IDS_MULTI_JOB_SAME_OUTPUTS, true, dialog) == IDYES;
}

// Lets a click on Stop through while the jobs run.
void TakeOneMouseMessage(HWND dialog) {
  MSG message{};
  if (PeekMessageA(&message, dialog, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void RunChosenJobs(HWND dialog, MultiJobDialog& state, const std::vector<ChosenJob>& chosen,
                   bool reset) {
  JobManagerSession& session = *state.session;
  for (const ChosenJob& job : chosen) {
    if (!state.running) break;
    if (!OpenChosenJob(session, job.name, reset)) continue;
    ExecuteCurrentJob(session, AllEntries(session));
    SaveJob(session, false);
    if (session.job && session.job->stopRequested) state.running = false;
    TakeOneMouseMessage(dialog);
    (void)CloseJob(session, false);
    SendMessageA(JobsList(dialog), LB_SETSEL, FALSE, job.item);
  }
}

void StartMultiJob(HWND dialog, MultiJobDialog& state) {
  JobManagerSession& session = *state.session;
  state.running = true;
  UpdateButtons(dialog, state);
  const bool reset = IsDlgButtonChecked(dialog, IDC_MULTI_JOB_RESET_STATUS) == BST_CHECKED;
  const std::string previous = session.job ? session.job->Name() : std::string();
  const std::vector<ChosenJob> chosen = ChosenJobs(dialog);
  if (!chosen.empty() && CloseJob(session, true) && CheckChosenJobs(dialog, state, chosen, reset)) {
    RunChosenJobs(dialog, state, chosen, reset);
  }
  if (!session.job && !previous.empty()) {
    if (const int position = JobFilePosition(session, previous)) OpenJobFile(session, position);
  }
  state.running = false;
  UpdateButtons(dialog, state);
}

void FillJobs(HWND dialog, const JobManagerSession& session) {
  for (const std::string& name : session.jobFiles) {
    SendMessageA(JobsList(dialog), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
}

constexpr int kSlot = static_cast<int>(PositionSlotId::MultiJob);

void Initialise(HWND dialog, MultiJobDialog& state) {
  state.session->multiJobDialog = dialog;
  MoveToSavedPosition(dialog, kSlot);
  FillJobs(dialog, *state.session);
  CheckDlgButton(dialog, IDC_MULTI_JOB_RESET_STATUS, BST_CHECKED);
  UpdateButtons(dialog, state);
  SetFocus(JobsList(dialog));
  AddDialogTooltips(IDD_MULTI_JOB, dialog);
  SetTimer(dialog, kHelpLineTimer, kHelpLineTimerMs, nullptr);
}

void SelectAllJobs(HWND dialog, const MultiJobDialog& state) {
  SendMessageA(JobsList(dialog), LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
  UpdateButtons(dialog, state);
}

INT_PTR MultiJobMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      Initialise(dialog, StateOf(dialog));
      return FALSE;
    case WM_TIMER:
      if (wParam == kHelpLineTimer) ShowHelpUnderCursor(dialog, IDD_MULTI_JOB, nullptr);
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code != TTN_NEEDTEXTA) return FALSE;
      SupplyTooltipText(IDD_MULTI_JOB, dialog, header);
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED:
      if (IsWindowVisible(dialog)) SavePositionIfMoved(kSlot, lParam);
      return FALSE;
    case WM_DESTROY:
      KillTimer(dialog, kHelpLineTimer);
      RemoveDialogTooltips(IDD_MULTI_JOB, dialog);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDCANCEL:
        case IDM_ACCEL_CLOSE:
          if (!StateOf(dialog).running) EndDialog(dialog, IDCANCEL);
          return TRUE;
        case IDM_ACCEL_SELECT_ALL:
          SelectAllJobs(dialog, StateOf(dialog));
          return TRUE;
        case IDC_MULTI_JOB_START:
          if (!StateOf(dialog).running) StartMultiJob(dialog, StateOf(dialog));
          return TRUE;
        case IDC_MULTI_JOB_STOP:
          StateOf(dialog).running = false;
          return TRUE;
        case IDC_MULTI_JOB_JOBS:
          UpdateButtons(dialog, StateOf(dialog));
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

// Ctrl+W and Ctrl+A through the application's first accelerator table, for the dialog.
LRESULT FilterMessage(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  const JobManagerSession* const session = JobManager();
  const HWND dialog = session != nullptr ? session->multiJobDialog : nullptr;
  const JobManagerHost& host = JobManagerHostOf();
  const HACCEL keys = host.mainAccelerators ? host.mainAccelerators() : nullptr;
  if (code == MSGF_DIALOGBOX && dialog != nullptr && keys != nullptr && message != nullptr &&
      (message->hwnd == dialog || IsChild(dialog, message->hwnd)) &&
      TranslateAcceleratorA(dialog, keys, message) != 0) {
    return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void RunMultiJob(JobManagerSession& session) {
  if (session.editing || session.executing || session.multiJobDialog != nullptr) return;
  MultiJobDialog state;
  state.session = &session;
  const UniqueHook hook(SetWindowsHookExA(
      WH_MSGFILTER, HookProc<"MultiJobMessageHook", FilterMessage>, nullptr, GetCurrentThreadId()));
  const JobAddHost& host = JobAddHostOf();
  if (host.enableOwnWindows) host.enableOwnWindows(false);
  (void)DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_MULTI_JOB), session.window,
                        DialogProc<"MultiJobDialogProc", MultiJobMessage>,
                        reinterpret_cast<LPARAM>(&state));
  if (host.enableOwnWindows) host.enableOwnWindows(true);
  session.multiJobDialog = nullptr;
}

}  // namespace vq

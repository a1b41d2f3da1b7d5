// The question for a job entry's source file that is no longer where the job says, asked
// while the job is read: the file may be found elsewhere for this entry or for every entry
// of its folder, or the entries dropped, or the reading cancelled.
#include <windows.h>

#include <filesystem>
#include <string>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"
#include "ui/file_dialogs.h"
#include "ui/module_resources.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

struct MissingSourceQuestion {
  std::string missing;
  std::string found;
};

MissingSourceQuestion& QuestionOf(HWND dialog) {
  return *reinterpret_cast<MissingSourceQuestion*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string FolderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

void Initialise(HWND dialog, const MissingSourceQuestion& question) {
  SendDlgItemMessageA(dialog, IDC_MISSING_SOURCE_ICON, STM_SETICON,
                      reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_EXCLAMATION)), 0);
  const std::string name = std::filesystem::path(question.missing).filename().string();
  std::string text = LoadModuleString(IDS_MISSING_SOURCE_TEXT);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  SetDlgItemTextA(dialog, IDC_MISSING_SOURCE_TEXT, text.c_str());
  SetDlgItemTextA(dialog, IDC_MISSING_SOURCE_FOLDER, FolderOf(question.missing).c_str());
  MessageBeep(MB_ICONEXCLAMATION);
  SetFocus(GetDlgItem(dialog, IDC_MISSING_SOURCE_CANCEL));
}

// The open-file dialog in the missing file's folder, offering its name.
void Search(HWND dialog, MissingSourceQuestion& question) {
  char file[MAX_PATH] = {};
  const std::string name = std::filesystem::path(question.missing).filename().string();
  name.copy(file, sizeof file - 1);
  const std::string folder = FolderOf(question.missing);
  const std::string title = LoadModuleString(IDS_MISSING_SOURCE_LOCATE);
  static constexpr char kAllFiles[] = "*.*\0*.*\0";
  const bool chosen = RunOpenDialog(dialog, title.c_str(), kAllFiles, folder.c_str(), file,
                                    sizeof file, nullptr, false);
  // The windows given back after the file dialog may come up over this one.
  SetForegroundWindow(dialog);
  BringWindowToTop(dialog);
  if (!chosen) return;
  question.found = file;
  SetDlgItemTextA(dialog, IDC_MISSING_SOURCE_FOUND_FOLDER, FolderOf(question.found).c_str());
  for (int id : {IDC_MISSING_SOURCE_CHANGE_HELP, IDC_MISSING_SOURCE_CHANGE_ALL_HELP}) {
    ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
  }
  for (int id : {IDC_MISSING_SOURCE_CHANGE, IDC_MISSING_SOURCE_CHANGE_ALL}) {
    EnableWindow(GetDlgItem(dialog, id), TRUE);
  }
}

INT_PTR MissingSourceMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      Initialise(dialog, QuestionOf(dialog));
      return FALSE;  // the focus is on Cancel
    case WM_COMMAND:
      switch (const int id = LOWORD(wParam)) {
        case IDC_MISSING_SOURCE_SEARCH:
          Search(dialog, QuestionOf(dialog));
          return TRUE;
        case IDC_MISSING_SOURCE_CHANGE:
        case IDC_MISSING_SOURCE_CHANGE_ALL:
          if (!QuestionOf(dialog).found.empty()) EndDialog(dialog, id);
          return TRUE;
        case IDC_MISSING_SOURCE_DELETE:
        case IDC_MISSING_SOURCE_DELETE_ALL:
        case IDC_MISSING_SOURCE_CANCEL:
          EndDialog(dialog, id);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDC_MISSING_SOURCE_CANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

MissingFileAnswer AnswerOf(INT_PTR button) {
  switch (button) {
    case IDC_MISSING_SOURCE_CHANGE:
      return MissingFileAnswer::Change;
    case IDC_MISSING_SOURCE_CHANGE_ALL:
      return MissingFileAnswer::ChangeAll;
    case IDC_MISSING_SOURCE_DELETE:
      return MissingFileAnswer::Delete;
    case IDC_MISSING_SOURCE_DELETE_ALL:
      return MissingFileAnswer::DeleteAll;
    default:
      return MissingFileAnswer::Cancel;
  }
}

}  // namespace

MissingFileAnswer AskForMissingJobSource(JobManagerSession& session, const std::string& path,
                                         std::string& chosen) {
  MissingSourceQuestion question{path, {}};
  chosen.clear();
  INT_PTR button = 0;
  {
    const OwnWindowsDisabled disabled;
    button =
        DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_MISSING_JOB_SOURCE), session.window,
                        DialogProc<"MissingSourceDialogProc", MissingSourceMessage>,
                        reinterpret_cast<LPARAM>(&question));
  }
  const MissingFileAnswer answer = AnswerOf(button);
  if (answer == MissingFileAnswer::Change || answer == MissingFileAnswer::ChangeAll) {
    chosen = question.found;
  }
  return answer;
}

}  // namespace vq

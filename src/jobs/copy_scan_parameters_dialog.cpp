// "Copy scan parameters": the user picks settings groups, and OK copies them from the main
// window's current settings (the edited entry's while one is edited) into every other
// selected entry. The choice is kept for the next time.
#include <windows.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "jobs/copy_scan_parameters.h"
#include "jobs/job_add_host.h"
#include "jobs/job_entry_host.h"
#include "jobs/job_window_actions.h"
#include "jobs/option_rows.h"
#include "jobs/resource_ids.h"
#include "ui/dialog_items.h"
#include "ui/item_parking.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

using P = CopyParameter;

// The box of each parameter, in the order of CopyParameter.
constexpr std::array<int, kCopyParameterCount> kBoxes = {
    IDC_COPY_SCAN_TYPE,
    IDC_COPY_FILTER,
    IDC_COPY_SCALE,
    IDC_COPY_OUTPUT_WIDTH,
    IDC_COPY_OUTPUT_HEIGHT,
    IDC_COPY_OUTPUT_RESOLUTION,
    IDC_COPY_OUTPUT_CONVERSION,
    IDC_COPY_SELECTIVE_COLOUR,
    IDC_COPY_GRADATION,
    IDC_COPY_AUTO_ADJUST,
    IDC_COPY_IMAGE_TYPE,
    IDC_COPY_FLIP_ROTATE,
    IDC_COPY_INPUT_CONVERSION,
    IDC_COPY_AUTOMATIC_EXPOSURE,
    IDC_COPY_FOCUS,
    IDC_COPY_DUST_REMOVAL,
    IDC_COPY_MULTIPLE_SCANS,
    IDC_COPY_PICTURE_SETTINGS,
    IDC_COPY_ALL_SIZES,
    IDC_COPY_FILM_CURVE,
    IDC_COPY_FILM_MASK,
};

CopyScanParameters& ChoiceOf(HWND dialog) {
  return *reinterpret_cast<CopyScanParameters*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void ShowChoice(HWND dialog, const CopyScanParameters& choice) {
  for (int i = 0; i < kCopyParameterCount; ++i) {
    CheckDlgButton(dialog, kBoxes[static_cast<std::size_t>(i)],
                   IsChosen(choice, static_cast<P>(i)) ? BST_CHECKED : BST_UNCHECKED);
  }
}

// The parameter of a box; false for another control.
bool ParameterOf(int box, P& parameter) {
  for (int i = 0; i < kCopyParameterCount; ++i) {
    if (kBoxes[static_cast<std::size_t>(i)] == box) {
      parameter = static_cast<P>(i);
      return true;
    }
  }
  return false;
}

// The colour mode's own label names the first group, without its colon.
void LabelScanType(HWND dialog) {
  std::string label = LoadModuleString(IDS_IMAGE_MODE_LABEL);
  while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.pop_back();
  SetDlgItemTextA(dialog, IDC_COPY_SCAN_TYPE, label.c_str());
}

// Groups of features the device lacks are not offered; the rows below close up and the
// dialog fits what stays, over the job manager.
void LayOut(HWND dialog) {
  const JobDeviceOffers offers = JobAddHostOf().Offers();
  const OptionRow rows[] = {{IDC_COPY_AUTOMATIC_EXPOSURE, offers.automaticExposure},
                            {IDC_COPY_FOCUS, offers.focus},
                            {IDC_COPY_DUST_REMOVAL, offers.dustRemoval},
                            {IDC_COPY_MULTIPLE_SCANS, offers.multipleScans}};
  const RECT group = ItemRectInParent(dialog, IDC_COPY_GROUP);
  (void)HideOptionRows(dialog, rows, RowPitch(dialog, IDC_COPY_SCAN_TYPE, IDC_COPY_FILTER),
                       IDC_COPY_GROUP);
  FitWindowToItems(dialog, false, false, group.left, nullptr);
  (void)CenterOnParent(dialog, GetParent(dialog));
}

INT_PTR CopyParametersMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      LabelScanType(dialog);
      ShowChoice(dialog, ChoiceOf(dialog));
      LayOut(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
        return TRUE;
      }
      P parameter{};
      if (!ParameterOf(id, parameter)) return FALSE;
      ChooseCopyParameter(ChoiceOf(dialog), parameter,
                          IsDlgButtonChecked(dialog, id) == BST_CHECKED);
      ShowChoice(dialog, ChoiceOf(dialog));
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Copies the chosen groups into the selected entries other than the edited one.
void ApplyChoice(JobManagerSession& session, const CopyScanParameters& choice) {
  const JobEntryHost& host = JobEntryHostOf();
  if (!session.job || !host.currentState) return;
  const JobCurrentState current = host.currentState();
  if (current.frame == nullptr || current.options == nullptr) return;
  // The tools edit the main window's frame; the groups are taken from it.
  *current.frame = JobAddHostOf().CurrentFrame(*current.frame);
  const std::vector<int> groups = CopyParameterGroups(choice);
  for (const std::int32_t position : SelectedJobPositions(session)) {
    if (session.editing && position == session.editedPosition) continue;
    JobItem* entry = session.job->EntryAt(position);
    if (entry == nullptr) continue;
    for (const int group : groups) entry->CopySettingsGroup(group, current);
    (void)entry->RecomputeAfterCopy(ScanDevice{});
    if (!groups.empty()) session.job->MarkModified();
  }
}

}  // namespace

void CopyScanParametersToSelection(JobManagerSession& session) {
  if (!session.job || session.executing) return;
  const JobAddHost& host = JobAddHostOf();
  const ResourceFile store = host.preferencesStore ? host.preferencesStore() : ResourceFile{};
  CopyScanParameters choice = LoadCopyScanParameters(store);
  if (host.enableOwnWindows) host.enableOwnWindows(false);
  const INT_PTR answer =
      DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_COPY_SCAN_PARAMETERS), session.window,
                      DialogProc<"CopyScanParametersDialogProc", CopyParametersMessage>,
                      reinterpret_cast<LPARAM>(&choice));
  if (host.enableOwnWindows) host.enableOwnWindows(true);
  if (answer != IDOK) return;
  StopThumbnailThread(session);
  ApplyChoice(session, choice);
  (void)StoreCopyScanParameters(store, choice);
  SyncJobEntryList(session);
  StartThumbnailThread(session);
}

}  // namespace vq

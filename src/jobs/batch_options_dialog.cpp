/*
 * Runs the modal batch options dialog over a private copy of the options, which reaches the caller
 * only on OK. RunBatchOptionsDialog passes the address of a session on its stack; the message
 * procedure parks it in DWLP_USER, and the control commands then write their changes straight into
 * that session, so closing has nothing to gather. Defaults, named sets, image types and device
 * offers come from the one JobAddHost, which SetJobAddHost has to install before the dialog opens.
 */
#include "jobs/batch_options_dialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "jobs/job_add_host.h"
#include "jobs/option_rows.h"
#include "jobs/resource_ids.h"
#include "pipeline/settings_sets.h"
#include "prefs/resource_ids.h"
#include "ui/dialog_items.h"
#include "ui/item_parking.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

// Built on first use, so a lookup before SetJobAddHost finds a host with its default members.
// References handed out stay valid, but a later SetJobAddHost changes what they show.
JobAddHost& InstalledHost() {
  static JobAddHost host;
  return host;
}

// The dialog's state while it runs: what it will hand out on OK.
struct BatchOptionsSession {
  BatchOptionsCaller caller = BatchOptionsCaller::AddButtons;
  BatchOptions options;
};

// Usable only once WM_INITDIALOG has stored the pointer; the session itself lives in
// RunBatchOptionsDialog, which outlasts the modal dialog.
BatchOptionsSession& SessionOf(HWND dialog) {
  return *reinterpret_cast<BatchOptionsSession*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

bool IsItemChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void SetItemChecked(HWND dialog, int id, bool checked) {
  CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

FrameSettings Defaults() {
  const JobAddHost& host = JobAddHostOf();
  return host.defaultSettings ? host.defaultSettings() : FrameSettings{};
}

// Item data carries the record id of a named set, and 0 marks the first item; ChooseSetting tells
// the two apart by that value alone. When no store is installed or the listing fails, the first
// item stands by itself.
void FillSettings(HWND dialog, BatchOptionsCaller caller) {
  const int first =
      caller == BatchOptionsCaller::AddButtons ? IDS_FRAME_SET_CURRENT : IDS_DEFAULT_SETTING;
  ComboSetItemData(dialog, IDC_BATCH_SETTING,
                   ComboAddString(dialog, IDC_BATCH_SETTING, LoadModuleString(first).c_str()), 0);
  const JobAddHost& host = JobAddHostOf();
  std::vector<RecordSummary> sets;
  if (host.preferencesStore && ListRecords(host.preferencesStore(), kSettingsSetType, &sets)) {
    for (const RecordSummary& set : sets) {
      ComboSetItemData(dialog, IDC_BATCH_SETTING,
                       ComboAddString(dialog, IDC_BATCH_SETTING, set.name), set.id);
    }
  }
  ComboSetSelection(dialog, IDC_BATCH_SETTING, 1);  // positions are 1-based
}

void FillImageTypes(HWND dialog, std::int16_t selected) {
  const JobAddHost& host = JobAddHostOf();
  if (host.imageTypeNames) {
    for (const std::string& name : host.imageTypeNames()) {
      (void)ComboAddString(dialog, IDC_BATCH_IMAGE_TYPE, name.c_str());
    }
  }
  ComboSetSelection(dialog, IDC_BATCH_IMAGE_TYPE, selected + 1);
}

constexpr int kFitMargin = 10;

// Options the device does not offer leave no gap; the dialog fits what stays.
void LayOut(HWND dialog, const JobDeviceOffers& offers) {
  const OptionRow rows[] = {{IDC_BATCH_KEEP_RESOLUTION, offers.keepResolution},
                            {IDC_BATCH_FIND_FRAMES, offers.findFrames},
                            {IDC_BATCH_NEGATIVE, offers.negative}};
  (void)HideOptionRows(dialog, rows,
                       RowPitch(dialog, IDC_BATCH_KEEP_RESOLUTION, IDC_BATCH_FIND_FRAMES), 0);
  // Fitting has to follow the hiding, and centring the fitting, because each depends on the
  // geometry the step before left.
  FitWindowToItems(dialog, false, false, kFitMargin, nullptr);
  (void)CenterOnParent(dialog, GetParent(dialog));
}

// Starts from fresh values on each opening: what the caller's options held is not read. The first
// Setting item is selected, so the keep-resolution box shows the device's default and stays
// disabled until a named set is picked.
void Initialise(HWND dialog, BatchOptionsSession& session) {
  const JobAddHost& host = JobAddHostOf();
  const JobDeviceOffers offers = host.Offers();
  BatchOptions& options = session.options;
  options.settings = Defaults();
  options.useCurrent = true;
  options.adjust = true;
  options.findFrames = false;
  options.imageType = 0;
  options.keepResolution = offers.keepResolutionByDefault;
  options.negative = host.negative && host.negative();
  FillSettings(dialog, session.caller);
  SetItemChecked(dialog, IDC_BATCH_AUTO_ADJUST, options.adjust);
  SetItemChecked(dialog, IDC_BATCH_FIND_FRAMES, options.findFrames);
  SetItemChecked(dialog, IDC_BATCH_NEGATIVE, options.negative);
  SetItemChecked(dialog, IDC_BATCH_KEEP_RESOLUTION, options.keepResolution);
  (void)EnableItem(dialog, IDC_BATCH_KEEP_RESOLUTION, false);
  FillImageTypes(dialog, options.imageType);
  LayOut(dialog, offers);
}

// Another Setting item: a named set is loaded; the first item gives the defaults back.
void ChooseSetting(HWND dialog, BatchOptions& options) {
  // Selections count from 1 but item data from 0: the second item is selection 2, read at position
  // 1.
  const std::int32_t id =
      ComboGetItemData(dialog, IDC_BATCH_SETTING, ComboGetSelection(dialog, IDC_BATCH_SETTING) - 1);
  const JobAddHost& host = JobAddHostOf();
  if (id != 0) {
    if (host.loadNamedSetting) (void)host.loadNamedSetting(id, options.settings);
    options.useCurrent = false;
    (void)EnableItem(dialog, IDC_BATCH_KEEP_RESOLUTION, true);
    return;
  }
  // Going back to the first item drops the loaded set and the user's own keep-resolution tick,
  // since that box is locked again.
  options.settings = Defaults();
  options.useCurrent = true;
  options.keepResolution = host.Offers().keepResolutionByDefault;
  SetItemChecked(dialog, IDC_BATCH_KEEP_RESOLUTION, options.keepResolution);
  (void)EnableItem(dialog, IDC_BATCH_KEEP_RESOLUTION, false);
}

bool OnCommand(HWND dialog, int id, int notification) {
  BatchOptions& options = SessionOf(dialog).options;
  switch (id) {
    case IDOK:
    case IDCANCEL:
      EndDialog(dialog, id);
      return true;
    case IDC_BATCH_IMAGE_TYPE:
      if (notification == CBN_SELCHANGE) {
        // The third item gives 3 - 1 = 2; a selection of 0 would give -1 and is held at 0.
        options.imageType = static_cast<std::int16_t>(
            std::max(ComboGetSelection(dialog, IDC_BATCH_IMAGE_TYPE) - 1, 0));
      }
      return true;
    case IDC_BATCH_SETTING:
      if (notification == CBN_SELCHANGE) ChooseSetting(dialog, options);
      return true;
    case IDC_BATCH_AUTO_ADJUST:
      options.adjust = IsItemChecked(dialog, id);
      return true;
    case IDC_BATCH_FIND_FRAMES:
      options.findFrames = IsItemChecked(dialog, id);
      return true;
    case IDC_BATCH_NEGATIVE:
      options.negative = IsItemChecked(dialog, id);
      return true;
    case IDC_BATCH_KEEP_RESOLUTION:
      options.keepResolution = IsItemChecked(dialog, id);
      return true;
    default:
      return false;
  }
}

INT_PTR BatchOptionsMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Must come first: Initialise gets its session through this pointer.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      Initialise(dialog, SessionOf(dialog));
      return TRUE;
    case WM_COMMAND:
      return OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void SetJobAddHost(JobAddHost host) { InstalledHost() = std::move(host); }
const JobAddHost& JobAddHostOf() { return InstalledHost(); }

bool RunBatchOptionsDialog(HWND owner, BatchOptionsCaller caller, BatchOptions& options) {
  BatchOptionsSession session;
  session.caller = caller;
  const JobAddHost& host = JobAddHostOf();
  if (host.enableOwnWindows) host.enableOwnWindows(false);
  const INT_PTR answer =
      DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_BATCH_OPTIONS), owner,
                      DialogProc<"BatchOptionsDialogProc", BatchOptionsMessage>,
                      reinterpret_cast<LPARAM>(&session));
  // Runs before the answer is looked at, so the windows are enabled again after Cancel and also
  // when the dialog could not be created.
  if (host.enableOwnWindows) host.enableOwnWindows(true);
  if (answer != IDOK) return false;
  options = session.options;
  return true;
}

}  // namespace vq

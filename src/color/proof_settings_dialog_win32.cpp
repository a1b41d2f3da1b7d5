/*
 * Lets the user edit the proof settings live: a handler writes a change straight into the manager,
 * has the wedge or the transforms brought up to date where the change touches them, and then sets
 * the dependent controls from what the manager reports. Since nothing waits for OK, the dialog
 * copies the settings record when it is built, and Cancel writes that copy back. A short timer
 * runs alongside, refreshing the help line and switching off a proof that has lost its wedge or
 * transforms.
 */
#include "color/proof_settings_dialog.h"

#include <string>
#include <utility>

#include "color/resource_ids.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/drawing_helpers.h"
#include "ui/file_dialogs.h"
#include "ui/help_line.h"
#include "ui/modeless_dialog.h"
#include "ui/module_resources.h"
#include "ui/tooltips.h"

namespace vq {
namespace {

constexpr UINT kHelpLinePeriodMs = 250;
// A folder of this length may still gain one backslash and the terminator: 258 + 1 + 1 = 260
// bytes, within the 262 of the record's outputFolder.
constexpr std::size_t kMaxFolderLength = 258;

bool IsChecked(HWND dialog, int item) { return IsDlgButtonChecked(dialog, item) == BST_CHECKED; }
void SetChecked(HWND dialog, int item, bool on) {
  CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

// Keeps a reference to the manager, which must outlive the dialog, and a copy by value of its
// settings from before the first change.
class ProofSettingsDialog final : public ModelessDialog {
 public:
  ProofSettingsDialog(HWND owner, ProofProfileManager& manager, bool needsPrinter,
                      std::function<void()> redrawPreview)
      : ModelessDialog(owner, IDD_PROOF_SETTINGS, true),
        manager_(manager),
        needsPrinter_(needsPrinter),
        redrawPreview_(std::move(redrawPreview)),
        snapshot_(manager.Settings()) {}

 protected:
  // The lists go in before FillProofControls, which selects entries by name and position and would
  // find nothing in empty combos. The timer is armed here once and after that by OnTimer.
  bool OnInitDialog() override {
    FillNameCombo(IDC_PROOF_MEDIA_WEDGE, manager_.GetWedgeList());
    FillNameCombo(IDC_PROOF_REFERENCE, manager_.GetReferenceList());
    ComboAddStringIds(Window(), IDC_PROOF_INTENT, IDS_PROOF_PERCEPTUAL, IDS_PROOF_RELATIVE);
    AddDialogTooltips(IDD_PROOF_SETTINGS, Window());
    SetTimer(Window(), kHelpLineTimer, kHelpLinePeriodMs, nullptr);
    FillProofControls();
    return true;
  }

  bool OnCommand(WPARAM idParam, WPARAM codeParam) override {
    const int id = LOWORD(idParam);
    const bool selectionChanged = HIWORD(codeParam) == CBN_SELCHANGE;
    switch (id) {
      case IDC_PROOF_PROOFING:
        // Switching alters no input of the transforms, so nothing is rebuilt; the preview is
        // redrawn either way, because it changes on switching off too.
        manager_.SetProofActive(IsChecked(Window(), id));
        UpdateSaveCheckbox();
        UpdateFolderControls();
        RedrawProofPreview();
        return true;
      case IDC_PROOF_OUTPUT_FOLDER_BUTTON:
        ChooseOutputFolder();
        UpdateFolderControls();
        return true;
      case IDC_PROOF_MEDIA_WEDGE:
        // Other notifications of the combo, such as its list dropping down, stay unhandled, so the
        // wedge file is not read again without a new choice.
        if (!selectionChanged) return false;
        manager_.SetWedgeName(SelectedName(id));
        (void)manager_.LoadWedge();
        // A failed load leaves no wedge, so the Proofing box is greyed here; if the proof was on,
        // the next timer tick switches it off and redraws the preview.
        AfterNameChange();
        return true;
      case IDC_PROOF_REFERENCE:
        if (!selectionChanged) return false;
        manager_.SetReferenceName(SelectedName(id));
        (void)manager_.RefreshProofLut(needsPrinter_);
        AfterNameChange();
        if (manager_.IsProofActive()) RedrawProofPreview();
        return true;
      case IDC_PROOF_PAPER_COLOUR:
        // Paper simulation sets the intent from reference to printer, so the transforms are
        // refreshed before the preview is drawn with them.
        manager_.SetPaperSimulation(IsChecked(Window(), id));
        UpdateSimulationText();
        (void)manager_.RefreshProofLut(needsPrinter_);
        if (manager_.IsProofActive()) RedrawProofPreview();
        return true;
      case IDC_PROOF_SAVE_CMYK:
        manager_.SetSaveCmykImages(IsChecked(Window(), id));
        UpdateFolderControls();
        return true;
      case IDC_PROOF_INTENT:
        if (!selectionChanged) return false;
        // Position 1 is perceptual and 2 relative, the order in which OnInitDialog added them;
        // UpdateIntentCombo maps back the same way.
        manager_.SetReferenceIntent(ComboGetSelection(Window(), id) == 1 ? kIntentPerceptual
                                                                         : kIntentRelative);
        UpdateIntentText();
        (void)manager_.RefreshProofLut(needsPrinter_);
        if (manager_.IsProofActive()) RedrawProofPreview();
        return true;
      case IDC_PROOF_CANCEL:
        RestoreSnapshot();
        SetDone();
        return true;
      case IDC_PROOF_OK:
      // Windows sends IDCANCEL for Esc and the close box, so these undo the changes as the Cancel
      // button does. OK has only to end the dialog, its changes being in the manager already.
      case IDCANCEL:
        if (id == IDCANCEL) RestoreSnapshot();
        SetDone();
        return true;
      default:
        return false;
    }
  }

  bool OnNotify(WPARAM, NMHDR* header) override {
    SupplyTooltipText(IDD_PROOF_SETTINGS, Window(), header);
    return false;
  }

  bool OnTimer(UINT_PTR timerId) override {
    if (timerId != kHelpLineTimer) return false;
    // Stopped while the body runs and armed again at the end, so a slow redraw meets no further
    // tick. A way out that skipped the final SetTimer would end both the help line and the
    // readiness check.
    KillTimer(Window(), kHelpLineTimer);
    ShowHelpUnderCursor(Window(), IDD_PROOF_SETTINGS, Window());
    if (manager_.SwitchOffIfNotReady()) {
      FillProofControls();
      RedrawProofPreview();
    }
    SetTimer(Window(), kHelpLineTimer, kHelpLinePeriodMs, nullptr);
    return true;
  }

  bool OnDestroy() override {
    RemoveDialogTooltips(IDD_PROOF_SETTINGS, Window());
    KillTimer(Window(), kHelpLineTimer);
    return true;
  }

 private:
  // "<NONE>" first, then the names; positions count from 1.
  void FillNameCombo(int item, const std::vector<std::string>& names) {
    ComboReset(Window(), item);
    (void)ComboAddString(Window(), item, LoadModuleString(IDS_PROOF_NONE).c_str());
    for (const std::string& name : names) (void)ComboAddString(Window(), item, name.c_str());
  }

  [[nodiscard]] std::string SelectedName(int item) const {
    const int position = ComboGetSelection(Window(), item);
    // Position 1 is "<NONE>"; it and anything lower give an empty name, which SelectName shows as
    // "<NONE>" again.
    if (position <= 1) return {};
    char text[kProofNameBytes] = {};
    (void)ComboGetItemText(Window(), item, position, text);
    return text;
  }

  // A name that is not in the list, such as that of a file since removed, shows as "<NONE>". Only
  // the combo changes; the manager keeps the name.
  void SelectName(int item, const std::string& name) {
    if (name.empty() || !ComboSelectText(Window(), item, name.c_str())) {
      ComboSetSelection(Window(), item, 1);
    }
  }

  void FillProofControls() {
    SelectName(IDC_PROOF_MEDIA_WEDGE, manager_.GetWedgeName());
    SelectName(IDC_PROOF_REFERENCE, manager_.GetReferenceName());
    SetChecked(Window(), IDC_PROOF_PAPER_COLOUR, manager_.IsPaperSimulation());
    UpdateIntentCombo();
    UpdateIntentText();
    UpdateActiveCheckbox();
    UpdateSimulationText();
    UpdateSaveCheckbox();
    UpdateFolderControls();
  }

  void AfterNameChange() {
    UpdateActiveCheckbox();
    UpdateSaveCheckbox();
    UpdateFolderControls();
  }

  void UpdateIntentCombo() {
    ComboSetSelection(Window(), IDC_PROOF_INTENT, manager_.GetReferenceIntent() != 0 ? 2 : 1);
  }
  void UpdateIntentText() {
    SetDlgItemTextA(Window(), IDC_PROOF_INTENT_TEXT,
                    LoadModuleString(manager_.GetReferenceIntent() != 0 ? IDS_PROOF_RELATIVE_TEXT
                                                                        : IDS_PROOF_PERCEPTUAL_TEXT)
                        .c_str());
  }
  // Readiness decides whether the box is enabled and the active flag whether it is checked, so a
  // greyed box can stay checked until OnTimer switches the proof off.
  void UpdateActiveCheckbox() {
    EnableItem(Window(), IDC_PROOF_PROOFING, manager_.IsProofReady());
    SetChecked(Window(), IDC_PROOF_PROOFING, manager_.IsProofActive());
  }
  void UpdateSimulationText() {
    SetDlgItemTextA(
        Window(), IDC_PROOF_PAPER_COLOUR_LABEL,
        LoadModuleString(manager_.IsPaperSimulation() ? IDS_PROOF_ABSOLUTE : IDS_PROOF_RELATIVE)
            .c_str());
  }
  // The choice stays visible but greyed while the proof is off, and applies again once it is on.
  void UpdateSaveCheckbox() {
    EnableItem(Window(), IDC_PROOF_SAVE_CMYK, manager_.IsProofActive());
    SetChecked(Window(), IDC_PROOF_SAVE_CMYK, manager_.GetSaveCmykImages());
  }
  void UpdateFolderControls() {
    const bool enabled = manager_.IsProofActive() && manager_.GetSaveCmykImages();
    EnableItem(Window(), IDC_PROOF_OUTPUT_FOLDER, enabled);
    EnableItem(Window(), IDC_PROOF_OUTPUT_FOLDER_BUTTON, enabled);
    std::string folder = manager_.GetOutputFolder();
    // The backslash is cut from a copy for display only: "C:\Out\" shows as "C:\Out" while the
    // setting keeps its ending.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    FitTextToItem(Window(), IDC_PROOF_OUTPUT_FOLDER, folder, false);
    SetDlgItemTextA(Window(), IDC_PROOF_OUTPUT_FOLDER, folder.c_str());
  }

  void ChooseOutputFolder() {
    // Called for its side effect: the missing levels of the stored folder are made, so the browser
    // has an existing folder to start from.
    std::string ignored;
    (void)manager_.MakeCmykOutputFolder(&ignored);
    char path[MAX_PATH] = {};
    const std::string start = manager_.GetOutputFolder();
    if (!BrowseForFolder(Window(), nullptr, start.c_str(), path, sizeof path, 0, nullptr)) return;
    std::string chosen = path;
    if (chosen.empty() || chosen.size() > kMaxFolderLength) return;
    if (chosen.back() != '\\') chosen += '\\';
    manager_.SetOutputFolder(chosen);
  }

  void RedrawProofPreview() {
    if (redrawPreview_) redrawPreview_();
  }

  // The settings go back before LoadWedge and RefreshProofLut, which work from the names and
  // intents then in place. The redraw does not ask whether the proof is on, since the change
  // undone may be the one that turned it on. directIntent is left out because no control here sets
  // it.
  void RestoreSnapshot() {
    manager_.SetSaveCmykImages(snapshot_.saveCmykImages != 0);
    manager_.SetOutputFolder(snapshot_.outputFolder);
    manager_.SetProofActive(snapshot_.active != 0);
    manager_.SetReferenceIntent(static_cast<std::uint32_t>(snapshot_.referenceIntent));
    manager_.SetPaperSimulation(snapshot_.simulationIntent ==
                                static_cast<std::int32_t>(kIntentAbsolute));
    manager_.SetWedgeName(snapshot_.wedgeName);
    manager_.SetReferenceName(snapshot_.referenceName);
    (void)manager_.LoadWedge();
    (void)manager_.RefreshProofLut(needsPrinter_);
    RedrawProofPreview();
  }

  ProofProfileManager& manager_;
  bool needsPrinter_;
  std::function<void()> redrawPreview_;
  ProofSettingsRecord snapshot_;
};

}  // namespace

// A caller that does not print needs no printer profile, so any manager will do. The null test
// stands first because the second test reads through the pointer.
bool IsProofUsable(const ProofProfileManager* manager, bool needsPrinter) {
  return manager != nullptr && (!needsPrinter || manager->PrinterProfileExists());
}

void RunProofSettingsDialog(HWND owner, ProofProfileManager& manager, bool needsPrinter,
                            std::function<void()> redrawPreview) {
  ProofSettingsDialog dialog(owner, manager, needsPrinter, std::move(redrawPreview));
  dialog.RunModelessDialog();
}

void OnProofButtonCommand(HWND owner, ProofProfileManager* manager, bool needsPrinter,
                          std::function<void()> redrawPreview) {
  // Passing this test also proves the pointer non-null for the dereference below.
  if (!IsProofUsable(manager, needsPrinter)) {
    (void)ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_PROOF_NEEDS_PRINTER, false, owner);
    return;
  }
  RunProofSettingsDialog(owner, *manager, needsPrinter, std::move(redrawPreview));
}

}  // namespace vq

// The General page of the scan-control window: how the image is taken (process mode,
// original, positive or negative, frame sets). Rows that the image source does not offer
// are parked and the rows below close up.
#include <windows.h>

#include <functional>
#include <string>

#include "color/proof_profile_manager.h"
#include "color/proof_settings_dialog.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "host/basic_mode_commands.h"
#include "host/main_window_frames.h"
#include "host/main_window_state.h"
#include "host/original_type.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/run_state_reset.h"
#include "host/scan_lists.h"
#include "host/scan_window.h"
#include "host/scan_window_state.h"
#include "pipeline/frame_recompute.h"
#include "ui/dialog_items.h"
#include "ui/item_parking.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/small_records.h"
#include "ui/tooltips.h"
#include "ui/visual_styles.h"

namespace vq {
namespace {

bool OwnHost() { return ScanHostIsOwnApplication(); }

void Park(HWND page, int id) { (void)ParkItem(GetDlgItem(page, id), page, true); }

// The label doubles as the mark below which the page closes up, so it has to be the one on the
// same row as the list.
void ParkRow(HWND page, int list, int label) {
  Park(page, list);
  Park(page, label);
  CollapseBelowItem(page, label);
}

// The two entries without a file are left out under the own application, so the same position
// means different modes in the two cases. That is why ChooseScanMode and RefreshGeneralPage pass
// OwnHost() when they translate between position and mode.
void FillScanModeCombo(HWND page) {
  std::vector<ListEntry> entries;
  if (!OwnHost()) {
    entries.push_back({LoadModuleString(IDS_SCAN_MODE_NORMAL), 0});
    entries.push_back({LoadModuleString(IDS_SCAN_MODE_BATCH), 0});
  }
  entries.push_back({LoadModuleString(IDS_SCAN_MODE_NORMAL_FILE), 0});
  entries.push_back({LoadModuleString(IDS_SCAN_MODE_BATCH_FILE), 0});
  FillListCombo(page, IDC_GENERAL_SCAN_MODE, entries);
  // Selections count from 1 while item data counts from 0, which is why ComboGetItemData is called
  // with the selection minus 1 further down.
  ComboSetSelection(page, IDC_GENERAL_SCAN_MODE, 1);
}

// The list is returned as well as shown, because ParkUnofferedRows looks at its entry count to
// decide whether the row stays.
OriginalList FillOriginalCombo(HWND page) {
  ListDevice device = CurrentListDevice();
  const OriginalList list =
      BuildOriginalEntries(device, LoadModuleString(IDS_ORIGINAL_REFLECTIVE),
                           LoadModuleString(IDS_ORIGINAL_TRANSPARENCY), ScanTransparencyMode(), -1);
  FillListCombo(page, IDC_GENERAL_ORIGINAL, list.entries);
  ComboSetSelection(page, IDC_GENERAL_ORIGINAL, list.selected);
  return list;
}

// Each entry carries its PosNegValue as item data, so RefreshGeneralPage can select by value and
// ChooseListValue can hand the value on without knowing positions.
void FillPositiveNegativeCombo(HWND page) {
  FillListCombo(
      page, IDC_GENERAL_POS_NEG,
      {{LoadModuleString(IDS_POSITIVE), static_cast<std::int32_t>(PosNegValue::Positive)},
       {LoadModuleString(IDS_NEGATIVE), static_cast<std::int32_t>(PosNegValue::Negative)}});
}

// Ties the page to the follow-up work of a frame-set change: the scan window is refreshed first,
// then the frame change is announced.
SettingsSetWindow FrameSets(HWND page) {
  return ScanSettingsSets(page, [] {
    RefreshScanWindow();
    NotifyFrameChanged();
  });
}

// FillFrameSetCombo and ChooseFrameSet rely on this test before they use session.frames, which may
// be null; RefreshGeneralPage greys the list by the same test.
bool FrameSetsAvailable() {
  return !ScanPreferencesStore().IsNull() && OwningScanWindow().session.frames != nullptr;
}

// The stored frame sets with their Import, Delete and Save entries.
void FillFrameSetCombo(HWND page) {
  if (!FrameSetsAvailable()) {
    return;
  }
  const SettingsSetWindow sets = FrameSets(page);
  FillSettingsSetCombo(sets, IDC_GENERAL_FRAME_SET);
  SelectMatchingFrameSet(sets, *OwningScanWindow().session.frames);
}

void ChooseFrameSet(HWND page) {
  FrameList* frames = OwningScanWindow().session.frames;
  if (FrameSetsAvailable() && !OwningScanWindow().session.editingJob) {
    // The undo state has to be saved before the choice is handled, because HandleFrameSetChoice is
    // given the live frame list.
    SaveForUndo();
    HandleFrameSetChoice(FrameSets(page), frames);
  }
}

// The proof settings of the run; a change to a proof that is on shows on the preview.
void OpenProofSettings(HWND page) {
  // The preview is looked up when the callback runs, not when the dialog opens, so the callback
  // does nothing if no preview exists at that moment.
  OnProofButtonCommand(GetAncestor(page, GA_ROOT), InstalledProofProfileManager(), false, [] {
    if (FramePreview* const preview = CurrentFramePreview()) {
      (void)RecomputePreview(*preview, MainCurrentFrame(), RecomputeFlags{});
    }
  });
}

// Has to run after the combos are filled, since the last two decisions read how many entries they
// hold.
void ParkUnofferedRows(HWND page, const OriginalList& originals) {
  Park(page, IDC_GENERAL_HELP);
  Park(page, IDC_GENERAL_PROOF_BITMAP);
  Park(page, IDC_GENERAL_PROOF_SETTINGS);
  ParkRow(page, IDC_GENERAL_DEVICE, IDC_GENERAL_DEVICE_LABEL);
  for (int id :
       {IDC_GENERAL_HIGH_QUALITY, IDC_GENERAL_FOCUS, IDC_GENERAL_EXPOSURE, IDC_GENERAL_WHITE}) {
    Park(page, id);
  }
  // An image file offers no orientation detection, no film formats and one kind of original.
  ParkRow(page, IDC_GENERAL_PORTRAIT, IDC_GENERAL_PORTRAIT_LABEL);
  ParkRow(page, IDC_GENERAL_LANDSCAPE, IDC_GENERAL_LANDSCAPE_LABEL);
  ParkRow(page, IDC_GENERAL_FILM_FORMAT, IDC_GENERAL_FILM_FORMAT_LABEL);
  const ListDevice device = CurrentListDevice();
  // The row goes when the list has exactly two entries and the source offers just one of
  // reflective and transparency; a source with both keeps its choice.
  if (originals.entries.size() == 2 && device.reflective != device.transparency) {
    ParkRow(page, IDC_GENERAL_ORIGINAL, IDC_GENERAL_ORIGINAL_LABEL);
  }
  if (ComboGetCount(page, IDC_GENERAL_POS_NEG) == 1) {
    ParkRow(page, IDC_GENERAL_POS_NEG, IDC_GENERAL_POS_NEG_LABEL);
  }
}

// One list position sets two independent options, batch and to-file. The Frame page's combos are
// set up again, if that page exists, after both options hold their new values.
void ChooseScanMode(HWND page) {
  const ScanMode mode =
      ReadScanModeSelection(ComboGetSelection(page, IDC_GENERAL_SCAN_MODE), OwnHost());
  OptionsRecord& options = ScanOptions();
  options.SaveFile_Batch = mode.batch ? 1 : 0;
  options.SaveFile_To_File = mode.toFile ? 1 : 0;
  if (OwningScanWindow().framePage != nullptr) {
    InitFrameTabCombos(OwningScanWindow().framePage);
  }
  RefreshScanWindow();
}

// Hands the chosen entry's value to the run; an unavailable entry changes nothing.
void ChooseListValue(HWND page, int id, const std::function<void(std::int32_t)>& apply) {
  // An unavailable entry is marked by a flag bit inside its value, so the bit is tested before the
  // value is passed on. An empty `apply` also leaves everything as it was.
  const std::int32_t value = ComboGetItemData(page, id, ComboGetSelection(page, id) - 1);
  if (apply && (value & kListEntryUnavailable) == 0) {
    apply(value);
    RefreshScanWindow();
  }
}

// Another original type switches the frames and the preview; the same one only stores it
// again. An unavailable entry (a separator too) brings the last choice back.
void ChooseOriginal(HWND page) {
  ScanControlWindow& scan = OwningScanWindow();
  const int position = ComboGetSelection(page, IDC_GENERAL_ORIGINAL);
  if ((ComboGetItemData(page, IDC_GENERAL_ORIGINAL, position - 1) & kListEntryUnavailable) != 0) {
    ComboSetSelection(page, IDC_GENERAL_ORIGINAL, scan.lastOriginal);
    return;
  }
  // Unavailable entries have returned by now, so the remembered position is one that can be
  // selected again when a later choice is refused.
  scan.lastOriginal = position;
  const OriginalType chosen = OriginalTypeAt(position, false);
  const PluginStateBlock& state = PluginState();
  const OriginalType current{state.transparencyMode != 0, state.settings.holderFrameFlag != 0,
                             state.settings.holderFrameIndex};
  // All three parts must match: transparency, use of a holder frame and the holder's index.
  // Another index of the same holder kind therefore counts as a different original.
  if (chosen == current) {
    (void)SaveTransparencyOption(state.deviceStore, chosen.transparency);
    (void)SaveHolderFrameOption(state.deviceStore, chosen.holder, chosen.holderIndex);
  } else {
    ApplyScanSourceChange(false);
    if (!chosen.transparency) ScanOptions().Internal_Kodachrome = 0;
    RefreshScanWindow();
  }
  AnswerBasicModeSelection();
}

INT_PTR HandleMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MEASUREITEM:
      // Arrives before the page initialises: the entry heights follow the frame-set list.
      OwningScanWindow().generalPage = page;
      SetComboMeasureReference(GetDlgItem(page, IDC_GENERAL_FRAME_SET));
      MeasureListComboItem(page, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      DrawListComboItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_INITDIALOG: {
      OwningScanWindow().generalPage = page;
      EnableDialogTexture(page);
      SetItemTextIfChanged(page, IDC_GENERAL_SCAN_MODE_LABEL,
                           LoadModuleString(IDS_PROCESS_MODE_LABEL).c_str());
      FillScanModeCombo(page);
      const OriginalList originals = FillOriginalCombo(page);
      FillPositiveNegativeCombo(page);
      // Parking comes after the three fills because it counts their entries, and before the
      // refresh, which then sets selections and enabled states.
      ParkUnofferedRows(page, originals);
      RefreshGeneralPage(page);
      AddDialogTooltips(IDD_GENERAL_PAGE, page);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_GETDISPINFOA) {
        SupplyTooltipText(IDD_GENERAL_PAGE, page, header);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      RemoveDialogTooltips(IDD_GENERAL_PAGE, page);
      return FALSE;
    case WM_COMMAND:
      if (OwningScanWindow().commandBusy != kCommandIdle) {
        return TRUE;  // nothing changes under a long operation
      }
      // Tested before the control id, so closing any list on the page ends here.
      // RefreshGeneralPage returns early while RefreshWaitsForOpenList holds it back, and this is
      // the page's answer once the list is shut.
      if (HIWORD(wParam) == CBN_CLOSEUP) {
        RefreshAfterListClosed();
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_GENERAL_PROOF_SETTINGS && HIWORD(wParam) == BN_CLICKED) {
        OpenProofSettings(page);
        return TRUE;
      }
      if (HIWORD(wParam) != CBN_SELCHANGE) {
        return FALSE;
      }
      switch (LOWORD(wParam)) {
        case IDC_GENERAL_SCAN_MODE:
          ChooseScanMode(page);
          return TRUE;
        case IDC_GENERAL_ORIGINAL:
          ChooseOriginal(page);
          return TRUE;
        case IDC_GENERAL_POS_NEG:
          ChooseListValue(page, IDC_GENERAL_POS_NEG, OwningScanWindow().session.positiveNegative);
          // The frame is fetched after the choice has been applied, so its depth is the one the
          // change left behind. A 1-bit frame does not keep multiExposure.
          if (FrameSettings* frame = CurrentScanFrame(); frame && frame->bitsPerSample == 1) {
            frame->multiExposure = 0;
          }
          AnswerBasicModeSelection();
          return TRUE;
        case IDC_GENERAL_FRAME_SET:
          ChooseFrameSet(page);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

// A modeless dialog: WM_INITDIALOG runs inside this call, so the lists are filled and generalPage
// is set before the handle is returned.
HWND CreateGeneralPage(HWND parent) {
  return CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_GENERAL_PAGE), parent,
                            DialogProc<"GeneralPageProc", HandleMessage>, 0);
}

// Copies the options, the current frame and the session into the controls. It is called at
// start-up too, so it has to cope with a missing source, frame or frame list.
void RefreshGeneralPage(HWND page) {
  if (RefreshWaitsForOpenList()) return;
  const OptionsRecord& options = ScanOptions();
  const bool editing = OwningScanWindow().session.editingJob;
  ComboSetSelection(
      page, IDC_GENERAL_SCAN_MODE,
      SelectScanMode({options.SaveFile_Batch != 0, options.SaveFile_To_File != 0}, OwnHost()));
  EnableItem(page, IDC_GENERAL_SCAN_MODE, !editing);
  const FrameSettings* frame = CurrentScanFrame();
  // A source that offers negatives converts them for the whole run; another keeps the mark
  // per frame.
  const SourceImageState* source = OwningScanWindow().session.source;
  // DeviceInfo() is read only once HasSource() has confirmed a source.
  const bool runNegative =
      source != nullptr && source->HasSource() && source->DeviceInfo().negativesSupported;
  // If the source handles negatives, Internal_Negative decides and the frame's own mark is
  // ignored. Otherwise `invert` decides, and with no current frame the list shows positive.
  const bool negative =
      runNegative ? options.Internal_Negative != 0 : frame != nullptr && frame->invert != 0;
  const std::int32_t value = PositiveNegativeValue(false, false, negative, 0);
  (void)ComboSelectByData(page, IDC_GENERAL_POS_NEG, value);
  FillFrameSetCombo(page);
  const ScanWindowSession& session = OwningScanWindow().session;
  // An empty callback means a choice would have no receiver, so the list is greyed.
  EnableItem(page, IDC_GENERAL_POS_NEG, static_cast<bool>(session.positiveNegative));
  EnableItem(page, IDC_GENERAL_FRAME_SET, !editing && FrameSetsAvailable());
}

}  // namespace vq

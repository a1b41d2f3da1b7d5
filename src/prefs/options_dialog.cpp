/*
 * Drives a modal tabbed dialog from one frame object that lives as long as the dialog does.
 * RunOptionsDialog hands the frame's address to DialogBoxParamA, WM_INITDIALOG stores it in the
 * window, and later messages find it there and go to Handle. Pages reach the frame through the
 * OptionsPageHost overrides to report edits, corrected entries and preset choices, and the frame
 * refreshes them in turn. A timer keeps the button states and the help line current. Order matters
 * at both ends: pages are created before they are measured or filled, and a pending correction is
 * repaired before they are destroyed.
 */
#include "prefs/options_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "prefs/option_presets.h"
#include "prefs/options_pages.h"
#include "prefs/options_session.h"
#include "prefs/resource_ids.h"
#include "ui/accelerator_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_accelerators.h"
#include "ui/dialog_items.h"
#include "ui/help_line.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/record_lists.h"
#include "ui/shell_services.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr UINT_PTR kFrameTimer = 5011;
constexpr UINT kFrameTimerMs = 250;
// Of these 35 pixels, kPageTopInTab puts 25 above the page, so the tallest page keeps 10 below it.
constexpr int kTabExtraHeight = 35;
constexpr int kPageTopInTab = 25;
// Opening and moving the dialog must use the same slot, or the saved position is not found again.
constexpr int kPositionSlot = 3;
// Item data of the preset combo's closing entries.
constexpr std::int32_t kPresetDelete = -1, kPresetSave = -2, kPresetFactory = -3;
// Indexed by tab position, so the order must match pages_ and OptionsPageIndex; the tab's
// selection is used directly as a page index.
constexpr std::array kTabStrings = {IDS_TAB_GENERAL, IDS_TAB_AUTO, IDS_TAB_CMS, IDS_TAB_SPECIAL};

// The module's re-entry guard: one options dialog at a time, whichever window asks for it.
bool g_dialogRunning = false;

// The label of a CMS page item, "&&" shown as "&".
std::string CmsLabel(HWND cmsPage, int item) {
  char text[128] = {};
  GetDlgItemTextA(cmsPage, item, text, sizeof text);
  std::string label;
  for (const char* p = text; *p; ++p) {
    // Skips the first of the pair, so "A && B" yields "A & B"; a single "&" is copied as it
    // stands.
    if (*p == '&' && p[1] == '&') ++p;
    label += *p;
  }
  return label;
}

bool SameTextIgnoringCase(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

// The item's rectangle in its dialog's client coordinates.
RECT ItemRectInDialog(HWND dialog, int item) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, item), &r);
  // A RECT is two adjacent POINTs, hence the count of 2; the null source window means screen
  // coordinates, which is what GetWindowRect delivers.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Owns the pages and the session, but only refers to the context, which must outlive the modal
// run. Initialisation follows member order, so context_ has to stay declared before session_,
// whose initialiser reads the options through the context parameter.
class OptionsFrame final : public OptionsPageHost {
 public:
  explicit OptionsFrame(OptionsDialogContext& context)
      : context_(context),
        session_(context.state->options),
        pages_{{{*this, OptionsPageIndex::General},
                {*this, OptionsPageIndex::Auto},
                {*this, OptionsPageIndex::Cms},
                {*this, OptionsPageIndex::Special}}} {}

  OptionsRecord& Live() override { return context_.state->options; }
  OptionsSession& Session() override { return session_; }
  const OptionsDialogContext& Context() const override { return context_; }

  INT_PTR Run(HWND owner) {
    // Both guards are scoped to this call, so they last exactly as long as the modal loop and are
    // undone once DialogBoxParamA returns.
    const OwnWindowsDisabled bracket;
    // The main table's keys reach the frame from every page: Ctrl+Z undoes.
    const DialogAcceleratorFilter keys;
    return DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_OPTIONS), owner,
                           DialogProc<"OptionsDialogProc", FrameMessage>,
                           reinterpret_cast<LPARAM>(this));
  }

  // Selects the entry whose item data is the matching preset's id, or the "save" entry when no
  // preset matches. Items are indexed from 0 but selections count from 1, with values below 1
  // meaning no choice: with two presets, "save" is item 3 and selection 4. An entry that is
  // already selected is left alone.
  void MatchPresetCombo() override {
    HWND general = pages_[0].Window();
    const std::int32_t id = MatchingOptionPreset(Store(), Live());
    const std::int32_t data = id != 0 ? id : kPresetSave;
    const int count = ComboGetCount(general, IDC_GENERAL_PRESET);
    for (int i = 0; i < count; ++i) {
      if (ComboGetItemData(general, IDC_GENERAL_PRESET, i) != data) continue;
      if (ComboGetSelection(general, IDC_GENERAL_PRESET) != i + 1)
        ComboSetSelection(general, IDC_GENERAL_PRESET, i + 1);
      return;
    }
  }

  void OptionEdited(int item) override {
    MatchPresetCombo();
    if (context_.onOptionEdited) context_.onOptionEdited(item);
  }

  // Acts on the chosen entry by its item data: the negative constants are commands and other
  // values are preset ids. Whatever the branch did, the list is rebuilt at the end, which shows
  // added or deleted presets and moves the selection off a command entry when a preset matches.
  void ChoosePresetEntry() override {
    HWND general = pages_[0].Window();
    const int position = ComboGetSelection(general, IDC_GENERAL_PRESET);
    if (position < 1) return;
    const std::int32_t data = ComboGetItemData(general, IDC_GENERAL_PRESET, position - 1);
    if (data == kPresetFactory) {
      // The monitor mode is held by the session as pending rather than in the live record, so a
      // factory reset or a loaded preset has to hand it over separately.
      session_.SetPendingMonitorMode(ResetToFactoryOptions(*context_.state, *context_.env));
      RefreshPages();
    } else if (data == kPresetSave) {
      SavePreset();
    } else if (data == kPresetDelete) {
      DeleteRecordsRequest request;
      request.store = Store();
      request.type = kOptionPresetRecordType;
      request.lowestId = kFirstOptionPresetId;
      RunDeleteRecordsDialog(window_, request);
    } else {
      MonitorColourMode monitor = session_.PendingMonitorMode();
      // The current pending mode goes in as the starting value and is replaced only when the load
      // succeeds.
      if (LoadOptionPreset(Store(), data, Live(), monitor)) session_.SetPendingMonitorMode(monitor);
      RefreshPages();
    }
    if (context_.onOptionsApplied) context_.onOptionsApplied();
    FillPresetCombo();
  }

  void NoteEntryCorrection(bool corrected, int item, OptionsPageIndex page) override {
    pending_.Note(corrected, static_cast<std::int16_t>(item), static_cast<int>(page),
                  GetTickCount());
  }

  void CheckPendingCorrection() override {
    if (!pending_.Due(GetTickCount())) return;
    RepairPendingEntry();
  }

  void RefreshPages() override {
    for (OptionsPage& page : pages_) page.Refresh();
    MatchPresetCombo();
  }

 private:
  static INT_PTR FrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no stored pointer and
    // are declined below. The pointer must be stored before it is read back, so that WM_INITDIALOG
    // itself is handled.
    if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
    auto* frame = reinterpret_cast<OptionsFrame*>(GetWindowLongPtrA(window, DWLP_USER));
    if (frame == nullptr) return FALSE;
    if (message == WM_INITDIALOG) {
      frame->window_ = window;
      DialogAcceleratorFilter::SetDialog(window);
    }
    return frame->Handle(message, wParam, lParam);
  }

  [[nodiscard]] ResourceFile Store() const { return context_.env->store; }

  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_INITDIALOG:
        Open();
        return TRUE;
      case WM_COMMAND: {
        const int result = Command(LOWORD(wParam));
        // Command returns -1 to keep the dialog open; 0 and 1 end it and become the result that
        // RunOptionsDialog translates.
        if (result >= 0) EndDialog(window_, result);
        return TRUE;
      }
      case WM_WINDOWPOSCHANGED:
        SavePositionIfMoved(kPositionSlot, lParam);
        // FALSE lets the default processing go on, which derives WM_MOVE and WM_SIZE from this
        // message.
        return FALSE;
      case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_NEEDTEXTA) SupplyTooltipText(IDD_OPTIONS, window_, header);
        // The control sends TCN_SELCHANGING while the old tab is still selected and TCN_SELCHANGE
        // once the new one is, so the old page is hidden first and the new index can be read
        // afterwards.
        if (header->idFrom == IDC_OPTIONS_TAB && header->code == TCN_SELCHANGING) HideVisiblePage();
        if (header->idFrom == IDC_OPTIONS_TAB && header->code == TCN_SELCHANGE) ShowSelectedPage();
        return TRUE;
      }
      case WM_TIMER:
        if (wParam == kFrameTimer) {
          UpdateButtons();
          ShowHelpLine();
        }
        return TRUE;
      case WM_DESTROY:
        Close();
        return FALSE;
      default:
        return FALSE;
    }
  }

  // The help text of the control under the cursor: of the visible page while the cursor is
  // over it, else of the frame.
  void ShowHelpLine() {
    POINT cursor;
    RECT page{};
    if (visible_ != nullptr && GetCursorPos(&cursor) && GetWindowRect(visible_, &page) &&
        PtInRect(&page, cursor))
      ShowHelpUnderCursor(window_, pages_[shownIndex_].DialogId(), visible_);
    else
      ShowHelpUnderCursor(window_, IDD_OPTIONS, nullptr);
  }

  // Builds the dialog in dependency order. The pages must exist before LayOut measures them and
  // before the preset combo on the General page is filled, and the undo copy is taken before the
  // user can edit anything. The timer starts last, so no tick meets a half-built frame.
  void Open() {
    MoveToSavedPosition(window_, kPositionSlot);
    SetWindowTextA(window_, LoadModuleString(IDS_OPTIONS_TITLE).c_str());
    HWND tab = GetDlgItem(window_, IDC_OPTIONS_TAB);
    for (int i = 0; i < kOptionsPageCount; ++i) {
      std::string text = LoadModuleString(kTabStrings[i]);
      TCITEMA item{};
      item.mask = TCIF_TEXT;
      item.pszText = text.data();
      SendMessageA(tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    for (OptionsPage& page : pages_) (void)page.Create(window_);
    LayOut();
    std::int16_t shown = 0;
    std::int32_t id = 0;
    if (!Store().IsNull() && GetIndRecordId(Store(), kOptionTabRecordType, 1, &id))
      (void)ReadRecord(Store(), kOptionTabRecordType, id, &shown, sizeof shown);
    // The stored number comes from a file and later indexes pages_, so anything outside 0 to
    // kOptionsPageCount - 1 falls back to the first tab.
    if (shown < 0 || shown >= kOptionsPageCount) shown = 0;
    pending_.Clear();
    session_.SaveUndoCopy();
    FillPresetCombo();
    RefreshPages();
    ShowPage(shown);
    UpdateButtons();
    AddDialogTooltips(IDD_OPTIONS, window_);
    SetTimer(window_, kFrameTimer, kFrameTimerMs, nullptr);
  }

  // The tab control holds the tallest page; the buttons move down with it.
  void LayOut() {
    int tallest = 0;
    for (const OptionsPage& page : pages_) {
      RECT r;
      GetWindowRect(page.Window(), &r);
      tallest = std::max<int>(tallest, r.bottom - r.top);
    }
    const RECT tab = ItemRectInDialog(window_, IDC_OPTIONS_TAB);
    // Height by which everything below the tab control shifts. With a tallest page of 300 and a
    // tab control of 280, the new height is 335 and grow is 55; a tab control that is already
    // taller gives a negative value and the dialog shrinks.
    const int grow = tallest + kTabExtraHeight - (tab.bottom - tab.top);
    (void)ResizeItem(window_, IDC_OPTIONS_TAB, tab.right - tab.left, tallest + kTabExtraHeight,
                     false, true);
    for (int button : {IDOK, IDCANCEL, IDC_OPTIONS_RESET, IDC_OPTIONS_APPLY}) {
      RECT r = ItemRectInDialog(window_, button);
      OffsetRect(&r, 0, grow);
      (void)MoveItemToRect(window_, button, r, false, false);
    }
    RECT frame;
    GetWindowRect(window_, &frame);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so a switch made by the program has
  // to hide the old page and show the new one itself.
  void ShowPage(int index) {
    HWND tab = GetDlgItem(window_, IDC_OPTIONS_TAB);
    HideVisiblePage();
    SendMessageA(tab, TCM_SETCURSEL, index, 0);
    ShowSelectedPage();
  }

  void HideVisiblePage() {
    if (visible_ != nullptr) ShowWindow(visible_, SW_HIDE);
    visible_ = nullptr;
  }

  void ShowSelectedPage() {
    const int index =
        static_cast<int>(SendDlgItemMessageA(window_, IDC_OPTIONS_TAB, TCM_GETCURSEL, 0, 0));
    if (index < 0 || index >= kOptionsPageCount) return;
    HWND page = pages_[index].Window();
    const RECT tab = ItemRectInDialog(window_, IDC_OPTIONS_TAB);
    RECT r;
    GetWindowRect(page, &r);
    // Centres the page across the tab control: left edge 10, tab width 400 and page width 360 give
    // 10 + 40 / 2 = 30.
    const int x = tab.left + ((tab.right - tab.left) - (r.right - r.left)) / 2;
    // HWND_TOP puts the page above the tab control, its sibling in the dialog, which could
    // otherwise cover it. The zero size is ignored because of SWP_NOSIZE.
    SetWindowPos(page, HWND_TOP, x, tab.top + kPageTopInTab, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    visible_ = page;
    shownIndex_ = index;
    InvalidateRect(page, nullptr, TRUE);
  }

  // Apply compares with the last Apply and Reset with the opening state, each over the session's
  // options and the separate frame settings. It runs on every timer tick, so EnableWindow is
  // called only when a button's state really changes, which avoids needless repainting.
  void UpdateButtons() {
    auto set = [this](int item, bool enable) {
      HWND button = GetDlgItem(window_, item);
      if ((IsWindowEnabled(button) != FALSE) != enable) EnableWindow(button, enable);
    };
    const OptionsSettingsSnapshots& settings = context_.settings;
    set(IDC_OPTIONS_APPLY, session_.ApplyEnabled() || (settings.differ && settings.differ(true)));
    set(IDC_OPTIONS_RESET, session_.ResetEnabled() || (settings.differ && settings.differ(false)));
  }

  int Command(int item) {
    switch (item) {
      case IDOK:
        if (!ValidateBeforeApply()) return -1;
        // The colour check and the prescan proposal compare the live options with the opening
        // copy, so both run before the session accepts the changes.
        if (ColourSettingsChanged(Live(), session_.OpenCopy()) && context_.colour.applyToImage)
          context_.colour.applyToImage(window_, Live());
        ProposePrescan();
        session_.Accept();
        if (context_.onOptionsApplied) context_.onOptionsApplied();
        if (!SameTextIgnoringCase(Live().Special_Album_Folder,
                                  session_.OpenCopy().Special_Album_Folder) &&
            context_.onAlbumFolderChanged)
          context_.onAlbumFolderChanged();
        return 1;
      case IDCANCEL:
        RestoreOpenSettings();
        if (session_.Cancel() && context_.onOptionsApplied) context_.onOptionsApplied();
        return 0;
      case IDC_OPTIONS_RESET:
        RestoreOpenSettings();
        (void)session_.Reset();
        // Renewed after the restore, so that the Apply copy matches the restored settings and
        // Apply does not stay enabled on their account.
        if (context_.settings.renewApply) context_.settings.renewApply();
        if (context_.onOptionsApplied) context_.onOptionsApplied();
        RefreshPages();
        UpdateButtons();
        return -1;
      case IDC_OPTIONS_APPLY:
        if (ValidateBeforeApply()) {
          session_.Apply();
          if (context_.settings.renewApply) context_.settings.renewApply();
          if (context_.onOptionsApplied) context_.onOptionsApplied();
        }
        MatchPresetCombo();
        UpdateButtons();
        return -1;
      case IDM_ACCEL_UNDO:
        session_.Undo();
        RefreshPages();
        // Undo can change several options at once, so item 0 is passed instead of a particular
        // control.
        if (context_.onOptionEdited) context_.onOptionEdited(0);
        UpdateButtons();
        return -1;
      default:
        return -1;
    }
  }

  // The frame settings that the pages changed go back to their state at opening.
  void RestoreOpenSettings() {
    if (context_.settings.restoreOpen) context_.settings.restoreOpen();
  }

  // Returns true when no profile is missing. Otherwise it lists the current input, monitor and
  // output choices followed by the labels of the missing ones, brings the CMS page forward and
  // returns false, which keeps OK from closing and Apply from taking effect.
  bool ValidateBeforeApply() {
    const ColourCheckInput input{&Live(), session_.PendingMonitorMode(), context_.transparencyMode,
                                 context_.frameProfileSource};
    const std::vector<int> missing = MissingColourProfiles(input);
    if (missing.empty()) return true;
    HWND cms = pages_[static_cast<int>(OptionsPageIndex::Cms)].Window();
    std::string text = LoadModuleString(IDS_CMS_MISSING_HEAD) + "\n";
    text += CmsLabel(cms, IDC_CMS_INPUT_LABEL) + ": " + ComboText(cms, IDC_CMS_INPUT) + "\n";
    text += CmsLabel(cms, IDC_CMS_MONITOR_LABEL) + ": " + ComboText(cms, IDC_CMS_MONITOR) + "\n";
    text += CmsLabel(cms, IDC_CMS_OUTPUT_LABEL) + ": " + ComboText(cms, IDC_CMS_OUTPUT) + "\n\n";
    text += LoadModuleString(IDS_CMS_MISSING_TAIL);
    for (int label : missing) text += CmsLabel(cms, label) + "\n";
    MessageBoxA(window_, text.c_str(), LoadModuleString(IDS_ERROR_CAPTION).c_str(),
                MB_OK | MB_ICONERROR);
    if (shownIndex_ != static_cast<int>(OptionsPageIndex::Cms))
      ShowPage(static_cast<int>(OptionsPageIndex::Cms));
    return false;
  }

  static std::string ComboText(HWND page, int item) {
    char text[256] = {};
    (void)ComboGetItemText(page, item, ComboGetSelection(page, item), text);
    return text;
  }

  void ProposePrescan() {
    const PrescanCheckInput input{context_.transparencyMode, context_.cameraMode,
                                  context_.device.inputMatching};
    if (!PrescanOptionsDiffer(session_.OpenCopy(), Live(), input)) return;
    const int answer = MessageBoxA(window_, LoadModuleString(IDS_APPLY_NOW).c_str(),
                                   LoadModuleString(IDS_NOTE).c_str(), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES && context_.onPrescanRequested) context_.onPrescanRequested();
  }

  void FillPresetCombo() {
    HWND general = pages_[0].Window();
    ComboReset(general, IDC_GENERAL_PRESET);
    for (const OptionPresetEntry& preset : ListOptionPresets(Store())) {
      const int index = ComboAddString(general, IDC_GENERAL_PRESET, preset.name.c_str());
      ComboSetItemData(general, IDC_GENERAL_PRESET, index, preset.id);
    }
    const std::pair<int, std::int32_t> closing[] = {{IDS_PRESET_DELETE, kPresetDelete},
                                                    {IDS_PRESET_SAVE, kPresetSave},
                                                    {IDS_PRESET_FACTORY, kPresetFactory}};
    for (const auto& [text, data] : closing) {
      const int index = ComboAddString(general, IDC_GENERAL_PRESET, LoadModuleString(text).c_str());
      ComboSetItemData(general, IDC_GENERAL_PRESET, index, data);
    }
    MatchPresetCombo();
    FitComboDropWidth(general, IDC_GENERAL_PRESET);
  }

  void SavePreset() {
    std::string prefix = LoadModuleString(IDS_PRESET_NAME_PREFIX);
    if (prefix.empty()) prefix = "_";
    char name[256] = {};
    const std::string proposal = ProposedPresetName(Store(), prefix);
    // std::string::copy writes no terminator; the zeroed buffer and the limit of 255 characters
    // ensure one.
    proposal.copy(name, sizeof name - 1);
    if (!PromptForName(name, window_, IDS_PRESET_NAME_PROMPT)) return;
    if (OptionPresetNameTaken(Store(), name) &&
        ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true, window_) !=
            IDYES)
      return;
    const std::int32_t id =
        SaveOptionPreset(Store(), name, Live(), session_.PendingMonitorMode(), context_.deviceKind);
    if (id != 0) Live().Internal_saveOptRsrcId = id;
  }

  // Shows the page holding the corrected entry, refreshes the pages and selects the entry's whole
  // text with a beep. Page and item are copied first because the pending record is cleared before
  // any window work, so a nested check cannot start the same repair again.
  void RepairPendingEntry() {
    const int page = pending_.page;
    const int item = pending_.item;
    pending_.Clear();
    if (page < 0 || page >= kOptionsPageCount) return;
    if (shownIndex_ != page) ShowPage(page);
    RefreshPages();
    FocusAndSelectItem(pages_[page].Window(), item, 0, -1);
    (void)SoundBeep(MB_OK);
  }

  void Close() {
    KillTimer(window_, kFrameTimer);
    // Must precede both the saving of the tab and the destruction of the pages: the repair needs
    // live page windows and may change shownIndex_.
    if (pending_.Pending()) RepairPendingEntry();
    if (!Store().IsNull()) {
      // Removes all earlier tab records so that one remains after the add; a failed deletion ends
      // the loop instead of repeating forever.
      while (CountRecords(Store(), kOptionTabRecordType) > 0 &&
             DeleteIndRecord(Store(), kOptionTabRecordType, 1)) {
      }
      const std::int16_t shown = static_cast<std::int16_t>(shownIndex_);
      (void)AddRecord(Store(), kOptionTabRecordType, kOptionTabRecordId, &shown, sizeof shown,
                      "Active Option Tab Number");
    }
    for (OptionsPage& page : pages_) page.Destroy();
    RemoveDialogTooltips(IDD_OPTIONS, window_);
  }

  OptionsDialogContext& context_;
  OptionsSession session_;
  std::array<OptionsPage, kOptionsPageCount> pages_;
  HWND window_ = nullptr;
  HWND visible_ = nullptr;
  // Keeps its value while visible_ is null between two pages, so it names the last page shown.
  int shownIndex_ = 0;
  PendingCorrection pending_;
};

}  // namespace

// Refuses a nested call before looking at the context, so Busy wins over Failed. The guard is set
// only after the pointer checks, so those early returns cannot leave it set. A result other than 0
// or 1, such as the -1 of a dialog that could not be created, becomes Failed.
OptionsDialogResult RunOptionsDialog(HWND owner, OptionsDialogContext& context) {
  if (g_dialogRunning) return OptionsDialogResult::Busy;
  if (context.state == nullptr || context.env == nullptr) return OptionsDialogResult::Failed;
  g_dialogRunning = true;
  auto frame = std::make_unique<OptionsFrame>(context);
  const INT_PTR result = frame->Run(owner);
  g_dialogRunning = false;
  if (result == 1) return OptionsDialogResult::Accepted;
  if (result == 0) return OptionsDialogResult::Cancelled;
  return OptionsDialogResult::Failed;
}

}  // namespace vq

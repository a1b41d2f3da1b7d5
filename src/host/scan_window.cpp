#include "host/scan_window.h"

#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "colorcorrect/colour_correction_dialogs.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "host/basic_mode_commands.h"
#include "host/companion_bridge.h"
#include "host/densitometer_panel.h"
#include "host/guided_workflow_palette.h"
#include "host/main_window_title.h"
#include "host/resource_ids.h"
#include "host/scan_output_models.h"
#include "host/scan_tool_buttons.h"
#include "host/scan_window_buttons.h"
#include "host/scan_window_copy_data.h"
#include "host/scan_window_keys.h"
#include "host/scan_window_menu.h"
#include "host/scan_window_state.h"
#include "host/scan_window_tabs.h"
#include "host/scan_window_timers.h"
#include "prefs/resource_ids.h"
#include "tone/tone_dialogs.h"
#include "ui/dialog_items.h"
#include "ui/dib_section.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// Items that move up when the hidden mode list gives its row back.
constexpr int Id(ScanToolButton button) { return static_cast<int>(button); }
constexpr int kItemsBelowModeList[] = {Id(ScanToolButton::Zoom),
                                       Id(ScanToolButton::AutoAdjust),
                                       Id(ScanToolButton::Histogram),
                                       Id(ScanToolButton::Gradation),
                                       Id(ScanToolButton::GlobalColour),
                                       Id(ScanToolButton::SelectiveColour),
                                       Id(ScanToolButton::HighlightShadow),
                                       Id(ScanToolButton::Expert),
                                       IDC_SCAN_HEADING,
                                       IDC_SCAN_EXPANDER,
                                       IDC_SCAN_TABS,
                                       IDC_SCAN_PRESCAN,
                                       IDC_SCAN_SCAN,
                                       IDC_SCAN_CANCEL,
                                       IDC_SCAN_OPTION};
// Commands that belong to the main window and are passed on to it unchanged: its buttons,
// and the keys that close the run, open the job manager or close the guide for good.
constexpr int kForwardedCommands[] = {IDCANCEL,        IDC_SCAN_PRESCAN, IDC_SCAN_SCAN,
                                      IDC_SCAN_CANCEL, IDM_ACCEL_CLOSE,  IDC_MAIN_WORKROSTER,
                                      IDM_ACCEL_QUIT,  IDM_ACCEL_EXIT,   IDM_MAIN_CLOSE_GUIDE};
static_assert(IDC_SCAN_TOOL_ZOOM == static_cast<int>(ScanToolButton::Zoom) &&
              IDC_SCAN_TOOL_AUTO_ADJUST == static_cast<int>(ScanToolButton::AutoAdjust) &&
              IDC_SCAN_TOOL_HISTOGRAM == static_cast<int>(ScanToolButton::Histogram) &&
              IDC_SCAN_TOOL_GRADATION == static_cast<int>(ScanToolButton::Gradation) &&
              IDC_SCAN_TOOL_GLOBAL_COLOUR == static_cast<int>(ScanToolButton::GlobalColour) &&
              IDC_SCAN_TOOL_SELECTIVE_COLOUR == static_cast<int>(ScanToolButton::SelectiveColour) &&
              IDC_SCAN_TOOL_HIGHLIGHT_SHADOW == static_cast<int>(ScanToolButton::HighlightShadow) &&
              IDC_SCAN_TOOL_EXPERT == static_cast<int>(ScanToolButton::Expert));
constexpr int kPositionSlot = 21;

// The window's state. It stays for the process, not in the window's user data: the shell
// reads it while no window exists, and the companion library's thread reads the window's
// handle to post its requests to.
ScanWindowGlobals globals;

ScanWindowGlobals& State() { return globals; }

// Holds `during` in `target` for the scope and `after` from its end on, also when the scope
// throws: a command that fails must not leave the window refusing every later one.
template <class Target, class Value>
class HeldValue {
 public:
  HeldValue(Target& target, Value during, Value after) : target_(target), after_(after) {
    target_ = during;
  }
  ~HeldValue() { target_ = after_; }
  HeldValue(const HeldValue&) = delete;
  HeldValue& operator=(const HeldValue&) = delete;

 private:
  Target& target_;
  Value after_;
};

// The mode list stays hidden: the Basic mode is entered through the options only.
void HideModeList(HWND window) {
  constexpr int kBasicEntry = 1;
  constexpr int kStandardEntry = 2;
  ComboAddString(window, IDC_SCAN_MODE, LoadModuleString(IDS_MODE_BASIC).c_str());
  ComboAddString(window, IDC_SCAN_MODE, LoadModuleString(IDS_MODE_STANDARD).c_str());
  ComboSetSelection(window, IDC_SCAN_MODE, BasicModeOn() ? kBasicEntry : kStandardEntry);
  FitComboDropWidth(window, IDC_SCAN_MODE);
  RECT mode{};
  RECT tools{};
  (void)ItemWindowRect(window, IDC_SCAN_MODE, &mode);
  (void)ItemWindowRect(window, static_cast<int>(ScanToolButton::Zoom), &tools);
  const int distance = tools.top - mode.top;
  ShowWindow(GetDlgItem(window, IDC_SCAN_MODE), SW_HIDE);
  ShowWindow(GetDlgItem(window, IDC_SCAN_MODE_LABEL), SW_HIDE);
  for (int id : kItemsBelowModeList) {
    MoveItemBy(window, id, 0, -distance);
  }
  GrowWindowBy(window, 0, -distance);
}

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// A second click within 250 ms in the mid-tone zone, while the tool is on, opens the
// mid-tone pipette; every click switches the tool.
void ToggleHighlightShadowTool(HWND window) {
  ScanWindowGlobals& state = State();
  constexpr DWORD kSecondClickMs = 250;
  const ScanWindowSession& s = state.session;
  const bool toolOn = s.highlightShadowToolOn && s.highlightShadowToolOn();
  const DWORD now = GetTickCount();
  if (toolOn && state.toolZone == static_cast<int>(ToolZoneCursor::MidTone) &&
      now - state.lastToolClick <= kSecondClickMs) {
    (void)RunExpertDialog(window, ExpertDialogMode::MidTonePipette);
  }
  state.lastToolClick = now;
  if (!toolOn) {
    SaveForUndo();
  }
  (void)s.toggleHighlightShadowTool();
}

void RunTool(HWND window, ScanToolButton button) {
  ScanWindowGlobals& state = State();
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr || !ToolAvailable(state, button) || !ClickOpensTool(*frame, button)) {
    return;
  }
  const ScanWindowSession& s = state.session;
  UpdateScanWindowButton(state, button, true);
  switch (button) {
    case ScanToolButton::Zoom: {
      // The zoom reads the image again: the library may ask it to stop meanwhile.
      const HeldValue busy(state.commandBusy, kCommandRunning, kCommandIdle);
      (void)s.toggleZoom();
      break;
    }
    case ScanToolButton::HighlightShadow:
      ToggleHighlightShadowTool(window);
      break;
    case ScanToolButton::Expert:
      (void)RunExpertDialog(window, ExpertDialogMode::Settings);
      break;
    case ScanToolButton::GlobalColour:
      (void)RunGlobalColourCorrection(window);
      break;
    case ScanToolButton::SelectiveColour:
      if (frame->colorMode == FrameColorMode::Grey) {
        (void)RunGreyConversionDialog(window);
      } else {
        (void)RunSelectiveColourCorrection(window);
      }
      break;
    case ScanToolButton::Gradation:
      (void)RunGradationDialog(window);
      break;
    case ScanToolButton::Histogram:
      (void)RunHistogramDialog(window);
      break;
    case ScanToolButton::AutoAdjust:
      SaveForUndo();
      // The Basic dialog offers no corrections of its own: its adjustment starts afresh.
      if (BasicModeOn() && s.resetFrames) s.resetFrames(false);
      s.autoAdjust();
      NotifyFrameChanged();
      break;
  }
  ResetScanWindowButtons();
  RefreshFrameTab();
}

// The frame becomes the whole image, unturned.
void SelectWholeImage() {
  FrameList* frames = State().session.frames;
  const SourceImageState* source = State().session.source;
  if (frames == nullptr || frames->Empty() || source == nullptr || !source->HasSource()) {
    return;
  }
  SaveForUndo();
  frames->ResetCurrentFrameArea(source->ScanExtent().x, source->ScanExtent().y);
  RefreshScanWindow();
  NotifyFrameChanged();
}

bool Contains(const int* begin, const int* end, int id) { return std::find(begin, end, id) != end; }

// The window moves to where it is, so that the Basic dialog learns its place before a scan.
void KeepWindowInPlace(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  SetWindowPos(window, nullptr, rect.left, rect.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The commands that only the companion library's requests give.
bool HandleBasicModeCommand(HWND window, int id) {
  switch (id) {
    case kLeaveBasicModeCommand:
      LeaveBasicMode(window);
      return true;
    case kRaiseCompanionWindowCommand:
      RaiseCompanionWindow(window);
      return true;
    case kMeasureWizardTargetCommand:
      SendWizardTargetMeasurement();
      return true;
    case kProfilingGuideHelpCommand:
      ShowProfilingGuideHelp(window);
      return true;
    default:
      return false;
  }
}

INT_PTR OnInitDialog(HWND window) {
  ScanWindowGlobals& state = State();
  state.window = window;
  HideModeList(window);
  AddScanWindowTabs(state);
  state.generalPage = CreateGeneralPage(window);
  state.framePage = CreateFramePage(window);
  FitTabsToPages(state);
  CreateDensitometerPanel(window, state.owner, SetMainWindowTitle);
  SelectTab(state, TabPage::Frame);
  UpdateScanWindowBottomButtons(state);
  ResetScanWindowButtons();
  RefreshScanWindow();
  StartScanWindowTimers(window);
  AddDialogTooltips(IDD_SCAN_WINDOW, window);
  MoveToSavedPosition(window, kPositionSlot);
  return TRUE;
}

void OnDestroy(HWND window) {
  ScanWindowGlobals& state = State();
  DestroyDensitometerPanel();
  ReleaseItemPictures(state);
  StopScanWindowTimers(window);
  RemoveDialogTooltips(IDD_SCAN_WINDOW, window);
  DropWaitingCompanionRequests(window);
  state.generalPage = nullptr;
  state.framePage = nullptr;
  state.window = nullptr;
  state.bitmaps.clear();
}

INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ScanWindowGlobals& state = State();
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(window);
    case WM_COMMAND:
      return HandleScanWindowCommand(window, wParam, lParam) ? TRUE : FALSE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlType == ODT_BUTTON && draw->CtlID != IDC_SCAN_SCAN) {
        DrawToolButton(*draw);
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->code == TTN_GETDISPINFOA) {
        SupplyTooltipText(IDD_SCAN_WINDOW, window, const_cast<NMHDR*>(header));
        return TRUE;
      }
      if (header->idFrom == IDC_SCAN_TABS && header->code == TCN_SELCHANGE) {
        ShowTabPage(state, static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return TRUE;
      }
      return FALSE;
    }
    case WM_TIMER:
      OnScanWindowTimer(state, wParam);
      return TRUE;
    case kCompanionRequestMessage:
      ServePostedCompanionRequest(lParam);
      return TRUE;
    case WM_COPYDATA:
      SetWindowLongPtrA(
          window, DWLP_MSGRESULT,
          TakeCopyDataRequest(state.session, reinterpret_cast<const COPYDATASTRUCT*>(lParam)));
      return TRUE;
    case WM_SETCURSOR:
      if (SetZoneCursor(state, reinterpret_cast<HWND>(wParam))) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_CONTEXTMENU: {
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (screen.x == -1 && screen.y == -1) {
        GetCursorPos(&screen);
      }
      ShowScanWindowMenu(state, screen);
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      if ((position->flags & SWP_NOMOVE) == 0) {
        SetSavedPosition(kPositionSlot, position->x, position->y);
      }
      return FALSE;
    }
    case WM_CLOSE:  // the window stays for the whole run; Quit ends it
      return TRUE;
    case WM_DESTROY:
      OnDestroy(window);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

ScanWindowGlobals& ScanWindowState() { return globals; }

HBITMAP ScanWindowBitmap(int id, bool onPage) {
  ScanWindowGlobals& state = State();
  if (id == 0) {
    return nullptr;
  }
  auto found = state.bitmaps.find({id, onPage});
  if (found == state.bitmaps.end()) {
    const HBITMAP bitmap = LoadPageBitmap(ModuleInstance(), MAKEINTRESOURCEA(id), onPage);
    found = state.bitmaps.emplace(std::pair{id, onPage}, GdiObject<HBITMAP>(bitmap)).first;
  }
  return found->second.Get();
}

FrameSettings* CurrentScanFrame() {
  FrameList* frames = State().session.frames;
  return frames == nullptr || frames->Empty() ? nullptr : &frames->Head();
}

void FillListCombo(HWND page, int id, const std::vector<ListEntry>& entries) {
  ComboReset(page, id);
  for (const ListEntry& entry : entries) {
    const int index = ComboAddString(page, id, entry.text.c_str());
    ComboSetItemData(page, id, index, entry.value);
  }
  FitComboDropWidth(page, id);
}

void NotifyFrameChanged() {
  if (State().session.frameChanged) {
    State().session.frameChanged();
  }
}

void SaveForUndo() {
  if (State().session.saveForUndo) {
    State().session.saveForUndo();
  }
}

bool RunScanWindow(HWND owner, const ScanWindowSession& session) {
  ScanWindowGlobals& state = State();
  if (state.window != nullptr) {
    return true;
  }
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  state.session = session;
  state.owner = owner;
  state.pending.Clear();
  state.suppression = 0;
  state.keys = {};
  state.filterHook = InstallScanWindowFilter();
  const HWND window = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_SCAN_WINDOW), owner,
                                         DialogProc<"ScanWindowProc", HandleMessage>, 0);
  if (window == nullptr) {
    state.filterHook.Reset();
    return false;
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  (void)EnterBasicModeIfSet(window);
  return true;
}

bool CloseScanWindow() {
  ScanWindowGlobals& state = State();
  EndExtremeDisplay(state);
  CloseBasicDialog();
  if (state.window != nullptr) {
    DestroyWindow(state.window);
  }
  state.filterHook.Reset();
  state.session = {};
  return true;
}

HWND ScanWindowHandle() { return State().window; }
HWND ScanWindowGeneralPage() { return State().generalPage; }
HWND ScanWindowFramePage() { return State().framePage; }

int ScanWindowFilterPosition(FilterType filter) {
  return FilterListPosition(State().filterList, filter);
}

void SelectScanWindowTab(int index) {
  if (State().window != nullptr) SelectTab(State(), static_cast<TabPage>(index));
}

bool IsScanWindowBitmap(HBITMAP bitmap) {
  for (const auto& [id, cached] : State().bitmaps) {
    if (cached.Get() == bitmap) return true;
  }
  return false;
}

bool HandleScanWindowCommand(HWND window, WPARAM wParam, LPARAM) {
  ScanWindowGlobals& state = State();
  const int id = LOWORD(wParam);
  if (state.commandBusy != kCommandIdle && id != IDCANCEL && id != IDC_SCAN_CANCEL &&
      id != IDM_ACCEL_CLOSE) {
    return true;  // a long operation runs: only its cancel and the window's close get through
  }
  if (Contains(std::begin(kForwardedCommands), std::end(kForwardedCommands), id)) {
    if (id == IDC_SCAN_SCAN && BasicModeOn()) {
      KeepWindowInPlace(window);
    }
    if (state.owner != nullptr) {
      SendMessageA(state.owner, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    return true;
  }
  if (state.inCommand) {
    return false;
  }
  const HeldValue inCommand(state.inCommand, true, false);
  bool handled = true;
  const auto tool = std::find_if(std::begin(kScanToolButtons), std::end(kScanToolButtons),
                                 [&](ScanToolButton b) { return static_cast<int>(b) == id; });
  if (tool != std::end(kScanToolButtons)) {
    RunTool(window, *tool);
    ContinueGuidedWorkflowIfWaiting();
  } else if (HandleBasicModeCommand(window, id)) {
  } else if (id == IDC_SCAN_OPTION && (KeyDown(VK_MENU) || KeyDown(VK_SHIFT))) {
    // With Alt the current frame is reset, with Shift the further frames too.
    if (state.session.resetFrames) {
      SaveForUndo();
      state.session.resetFrames(KeyDown(VK_SHIFT));
      RefreshScanWindow();
      NotifyFrameChanged();
    }
  } else if (id == IDC_SCAN_OPTION) {
    if (state.session.runOptions) {
      state.session.runOptions();
      RefreshScanWindow();
    }
  } else if (id == IDC_SCAN_EXPANDER && HIWORD(wParam) == STN_CLICKED) {
    ToggleCollapsed(state);
  } else if (ChooseScanSource(state, id) || ChooseOutputModel(state, id)) {
  } else if (id == IDM_ACCEL_UNDO) {
    if (state.session.swapWithSaved) {
      state.session.swapWithSaved();
      RefreshScanWindow();
      NotifyFrameChanged();
    }
  } else if (id == IDM_ACCEL_SELECT_ALL) {
    SelectWholeImage();
    if (BasicModeOn() && state.session.autoAdjust) {
      RunTool(window, ScanToolButton::AutoAdjust);
    }
  } else if (id == IDM_DENSITO_DOCK_OR_FLOAT) {
    ToggleDensitometerPlacement();
  } else {
    handled = false;
  }
  return handled;
}

void ResetScanWindowButtons() {
  ScanWindowGlobals& state = State();
  if (state.window == nullptr) {
    return;
  }
  for (ScanToolButton button : kScanToolButtons) {
    const bool open = button == ScanToolButton::Zoom && state.session.previewZoomed &&
                      state.session.previewZoomed();
    UpdateScanWindowButton(state, button, open);
  }
}

void RefreshScanWindow() {
  RefreshGeneralTab();
  RefreshFrameTab();
  if (State().window != nullptr) {
    UpdateScanWindowBottomButtons(State());
    ResetScanWindowButtons();
  }
}

void RefreshFrameTab() {
  ScanWindowGlobals& state = State();
  if (state.framePage != nullptr) {
    RefreshFramePage(state.framePage);
  }
  if (state.session.frameTabRefreshed) {
    state.session.frameTabRefreshed();
  }
}

void RefreshGeneralTab() {
  if (State().generalPage != nullptr) {
    RefreshGeneralPage(State().generalPage);
  }
}

bool FlushPendingCorrection() {
  if (!State().pending.Pending()) {
    return true;
  }
  CommitPendingCorrection(State().framePage);
  return false;
}

void SuppressControlNotifications(bool release) {
  ScanWindowGlobals& state = State();
  if (!release) {
    ++state.suppression;
  } else if (state.suppression > 0) {
    --state.suppression;
  }
}

bool ControlNotificationsAllowed() { return State().suppression == 0; }

}  // namespace vq

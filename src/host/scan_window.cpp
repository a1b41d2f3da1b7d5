/*
 * Runs the modeless scan-control dialog, whose object hangs on the dialog's user slot from
 * WM_INITDIALOG to WM_NCDESTROY. Messages arrive in HandleMessage, which finds the object and
 * gives button, menu and key commands to HandleCommand; that passes some on to the main window and
 * carries out the rest through the callbacks of the session. The functions below the unnamed
 * namespace look the object up anew through the published handle, so most can be called while no
 * window exists and then do nothing. A change to the frame runs in a fixed order: SaveForUndo, the
 * change, the refresh, NotifyFrameChanged.
 */
#include "host/scan_window.h"

#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>

#include "colorcorrect/colour_correction_dialogs.h"
#include "core/module_instance.h"
#include "core/road_marks.h"
#include "core/win32_callbacks.h"
#include "host/basic_mode_commands.h"
#include "host/button_faces.h"
#include "host/companion_bridge.h"
#include "host/densitometer_panel.h"
#include "host/guided_workflow_palette.h"
#include "host/main_window_title.h"
#include "host/plugin_state_block.h"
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
#include "ui/dialog_state.h"
#include "ui/dialog_items.h"
#include "ui/dib_section.h"
#include "ui/gdi_bitmaps.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/tooltips.h"
#include "ui/visual_styles.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// Items that move up when the hidden mode list gives its row back.
constexpr int Id(ScanToolButton button) { return static_cast<int>(button); }
// HideModeList moves these items by one common distance and shrinks the window by the same amount,
// so an item missing here would stay a row too low.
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
// HandleCommand, RunTool and the GetDlgItem calls cast freely between control ids and
// ScanToolButton. A renumbered resource id therefore has to stop the build, or a click would run
// another tool.
static_assert(IDC_SCAN_TOOL_ZOOM == static_cast<int>(ScanToolButton::Zoom) &&
              IDC_SCAN_TOOL_AUTO_ADJUST == static_cast<int>(ScanToolButton::AutoAdjust) &&
              IDC_SCAN_TOOL_HISTOGRAM == static_cast<int>(ScanToolButton::Histogram) &&
              IDC_SCAN_TOOL_GRADATION == static_cast<int>(ScanToolButton::Gradation) &&
              IDC_SCAN_TOOL_GLOBAL_COLOUR == static_cast<int>(ScanToolButton::GlobalColour) &&
              IDC_SCAN_TOOL_SELECTIVE_COLOUR == static_cast<int>(ScanToolButton::SelectiveColour) &&
              IDC_SCAN_TOOL_HIGHLIGHT_SHADOW == static_cast<int>(ScanToolButton::HighlightShadow) &&
              IDC_SCAN_TOOL_EXPERT == static_cast<int>(ScanToolButton::Expert));
// Shared by MoveToSavedPosition at the start and SavePositionIfMoved on each move; both must name
// the same slot, or the window would not return to where it was left.
constexpr int kPositionSlot = 21;

// The handle that finds the window's object; the companion library's thread reads it to post
// its requests to.
std::atomic_ref<HWND> PublishedHandle() { return std::atomic_ref<HWND>(PluginState().scanWindow); }

// Null until WM_INITDIALOG has stored the object and again once WM_NCDESTROY has cleared the slot,
// so callers test the result.
ScanControlWindow* ObjectOf(HWND window) {
  return reinterpret_cast<ScanControlWindow*>(GetWindowLongPtrA(window, DWLP_USER));
}

// The object while its window is not being destroyed, for what works on the window's items.
ScanControlWindow* LiveScanWindow() {
  // OnDestroy clears `window` while the object lives on until WM_NCDESTROY. In between, the object
  // can still be found, but its items are going away.
  ScanControlWindow* const state = RunningScanWindow();
  return state != nullptr && state->window != nullptr ? state : nullptr;
}

// Holds `during` in `target` for the scope and `after` from its end on, also when the scope
// throws: a command that fails must not leave the window refusing every later one.
template <class Target, class Value>
class HeldValue {
 public:
  HeldValue(Target& target, Value during, Value after) : target_(target), after_(after) {
    target_ = during;
  }
  // Writes the fixed `after`, not the value found at the start. Two holds on one target must not
  // be nested: the inner one's end would already release it.
  ~HeldValue() { target_ = after_; }
  HeldValue(const HeldValue&) = delete;
  HeldValue& operator=(const HeldValue&) = delete;

 private:
  Target& target_;
  Value after_;
};

// The mode list stays hidden: the Basic mode is entered through the options only.
void HideModeList(HWND window) {
  // Positions count from 1 in the order of the two additions below; whoever swaps the additions
  // must swap these too.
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
  // Measured before anything moves. With the list at 100 and the Zoom button at 128 the distance
  // is 28: the items go up by 28 and the window loses 28 in height.
  const int distance = tools.top - mode.top;
  ShowWindow(GetDlgItem(window, IDC_SCAN_MODE), SW_HIDE);
  ShowWindow(GetDlgItem(window, IDC_SCAN_MODE_LABEL), SW_HIDE);
  for (int id : kItemsBelowModeList) {
    MoveItemBy(window, id, 0, -distance);
  }
  GrowWindowBy(window, 0, -distance);
}

// The high bit of GetKeyState says that the key is held; the low bit is the toggle state and must
// not count.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// A second click within 250 ms in the mid-tone zone, while the tool is on, opens the
// mid-tone pipette; every click switches the tool.
void ToggleHighlightShadowTool(ScanControlWindow& state, HWND window) {
  constexpr DWORD kSecondClickMs = 250;
  const ScanWindowSession& s = state.session;
  // A callback that the run left empty counts as a tool that is off.
  const bool toolOn = s.highlightShadowToolOn && s.highlightShadowToolOn();
  // The unsigned difference survives the wrap of the tick count: a last click at 0xFFFFFFF0 and
  // one now at 0x10 are 32 ms apart, still a second click.
  const DWORD now = GetTickCount();
  if (toolOn && state.toolZone == static_cast<int>(ToolZoneCursor::MidTone) &&
      now - state.lastToolClick <= kSecondClickMs) {
    (void)RunExpertDialog(window, ExpertDialogMode::MidTonePipette);
  }
  state.lastToolClick = now;
  // Saved when the tool goes on, not when it goes off, so that the state kept for undo is the one
  // from before the tool was used.
  if (!toolOn) {
    SaveForUndo();
  }
  (void)s.toggleHighlightShadowTool();
}

// Checks availability itself rather than relying on a greyed button, since the select-all key
// comes here without a click. The check also proves that `toggleZoom` and `autoAdjust` are set,
// which is why the cases call them untested.
void RunTool(ScanControlWindow& state, HWND window, ScanToolButton button) {
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr || !ToolAvailable(state, button) || !ClickOpensTool(*frame, button)) {
    return;
  }
  const ScanWindowSession& s = state.session;
  // Shows the button open while its dialog runs; ResetScanWindowButtons at the end draws the
  // buttons from the real state again.
  UpdateScanWindowButton(state, button, true);
  switch (button) {
    case ScanToolButton::Zoom: {
      // The zoom reads the image again: the library may ask it to stop meanwhile.
      const HeldValue busy(state.commandBusy, kCommandRunning, kCommandIdle);
      (void)s.toggleZoom();
      break;
    }
    case ScanToolButton::HighlightShadow:
      ToggleHighlightShadowTool(state, window);
      break;
    case ScanToolButton::Expert:
      (void)RunExpertDialog(window, ExpertDialogMode::Settings);
      break;
    case ScanToolButton::GlobalColour:
      (void)RunGlobalColourCorrection(window);
      break;
    case ScanToolButton::SelectiveColour:
      // One button serves two dialogs: a grey frame has no colours to select and gets the grey
      // conversion instead.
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
      // Saved ahead of both the reset and the adjustment, so that one undo step covers the two
      // together.
      SaveForUndo();
      // The Basic dialog offers no corrections of its own: its adjustment starts afresh.
      if (BasicModeOn() && s.resetFrames) s.resetFrames(false);
      s.autoAdjust();
      NotifyFrameChanged();
      break;
  }
  ResetScanWindowButtons();
  // The dialogs may have changed values that the Frame page shows. This runs for each tool,
  // whereas the run is notified from here for the auto adjustment alone.
  RefreshFrameTab();
}

// The frame becomes the whole image, unturned.
void SelectWholeImage(const ScanControlWindow& state) {
  FrameList* frames = state.session.frames;
  const SourceImageState* source = state.session.source;
  if (frames == nullptr || frames->Empty() || source == nullptr || !source->HasSource()) {
    return;
  }
  // Comes after the tests, so that a call without a frame or an image does not overwrite the state
  // kept for undo.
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
  // False for an unknown id lets the chain in HandleCommand go on to its next branch.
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

// Three gates come first, and their order matters: the busy test, the commands for the main
// window, then the test for a command inside a command. True means that the command is used up,
// also when it was swallowed; false leaves it to the dialog manager.
bool HandleCommand(ScanControlWindow& state, HWND window, WPARAM wParam) {
  const int id = LOWORD(wParam);
  if (state.commandBusy != kCommandIdle && id != IDCANCEL && id != IDC_SCAN_CANCEL &&
      id != IDM_ACCEL_CLOSE) {
    return true;  // a long operation runs: only its cancel and the window's close get through
  }
  // Stands before the `inCommand` test, so that Cancel still reaches the main window while a tool
  // of this window is at work.
  if (Contains(std::begin(kForwardedCommands), std::end(kForwardedCommands), id)) {
    if (id == IDC_SCAN_SCAN) MarkRoad("Scan pressed");
    if (id == IDC_SCAN_SCAN && BasicModeOn()) {
      KeepWindowInPlace(window);
    }
    // SendMessageA returns after the main window has dealt with the command. The notification code
    // is set to BN_CLICKED whatever arrived, so keys and buttons look alike there.
    if (state.owner != nullptr) {
      SendMessageA(state.owner, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    return true;
  }
  // A tool's dialog has its own message loop, through which a further command can arrive before
  // the first has returned. It is refused here, so two tools never run inside each other.
  if (state.inCommand) {
    return false;
  }
  const HeldValue inCommand(state.inCommand, true, false);
  // Some branches below are empty because the call in their condition has already done the work.
  // The Option branch with a key held must stay ahead of the plain one, which would otherwise
  // catch it.
  bool handled = true;
  const auto tool = std::find_if(std::begin(kScanToolButtons), std::end(kScanToolButtons),
                                 [&](ScanToolButton b) { return static_cast<int>(b) == id; });
  if (tool != std::end(kScanToolButtons)) {
    RunTool(state, window, *tool);
    // Runs after RunTool has returned, thus once a modal tool dialog is closed, and also when the
    // tool was refused.
    ContinueGuidedWorkflowIfWaiting();
  } else if (HandleBasicModeCommand(window, id)) {
  } else if (id == IDC_SCAN_OPTION && (KeyDown(VK_MENU) || KeyDown(VK_SHIFT))) {
    // With Alt the current frame is reset, with Shift the further frames too.
    if (state.session.resetFrames) {
      SaveForUndo();
      // The argument depends on Shift alone, so with Alt and Shift both held the further frames
      // are reset as well.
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
    SelectWholeImage(state);
    if (BasicModeOn() && state.session.autoAdjust) {
      // Called directly: a WM_COMMAND sent to this window now would be turned away by the
      // `inCommand` test.
      RunTool(state, window, ScanToolButton::AutoAdjust);
    }
  } else if (id == IDM_SCAN_MAXIMIZE_PREVIEW) {
    if (state.session.maximizePreview) state.session.maximizePreview();
  } else if (id == IDM_DENSITO_DOCK_OR_FLOAT) {
    ToggleDensitometerPlacement();
  } else {
    handled = false;
  }
  return handled;
}

// The order carries the set-up: the pages must exist before the tabs are fitted to them and one is
// selected, and the saved position comes last, when hiding the mode list and fitting the tabs have
// settled the size.
INT_PTR OnInitDialog(ScanControlWindow& state, HWND window) {
  state.window = window;
  // From here on RunningScanWindow can find the object. The calls below rely on that, as
  // RefreshScanWindow and its helpers look the window up instead of taking it as an argument.
  PublishedHandle().store(window);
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
  // TRUE leaves the first focus to the dialog manager.
  return TRUE;
}

// WM_DESTROY arrives while the child windows still exist, which the release of the item pictures
// needs. That release also asks the bitmap cache which pictures are its own, so the cache is
// emptied last.
void OnDestroy(ScanControlWindow& state, HWND window) {
  DestroyDensitometerPanel();
  ReleaseItemPictures(state);
  StopScanWindowTimers(window);
  RemoveDialogTooltips(IDD_SCAN_WINDOW, window);
  // With the pages and the window set to null, a refresh that comes in before WM_NCDESTROY finds
  // nothing to draw on.
  state.generalPage = nullptr;
  state.framePage = nullptr;
  state.window = nullptr;
  state.bitmaps.clear();
}

INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // RunScanWindow hands over the object; the window keeps it until WM_NCDESTROY.
    auto* handed = reinterpret_cast<std::unique_ptr<ScanControlWindow>*>(lParam);
    // `release` empties the pointer held by RunScanWindow, so the object has one owner: from now
    // on the window, which frees it in WM_NCDESTROY even if the creation fails later.
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(handed->release()));
  } else if (message == WM_NCDESTROY) {
    PublishedHandle().store(nullptr);  // before the waiting requests go: no new one comes
    DropWaitingCompanionRequests(window);
    // Taken from the slot before the slot is cleared, and freed on return, when the slot is
    // already empty.
    const std::unique_ptr<ScanControlWindow> owned(ObjectOf(window));
    SetWindowLongPtrA(window, DWLP_USER, 0);  // nothing finds the object while it goes
    return FALSE;
  }
  ScanControlWindow* const object = ObjectOf(window);
  // A dialog gets messages such as WM_SETFONT before WM_INITDIALOG; FALSE hands them to the
  // default handling.
  if (object == nullptr) {
    return FALSE;
  }
  ScanControlWindow& state = *object;
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(state, window);
    case WM_COMMAND:
      return HandleCommand(state, window, wParam) ? TRUE : FALSE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The Scan button is left out because its face is a bitmap of its own or, with visual
      // styles, the custom drawing below. Its user data holds an icon id, which DrawToolButton
      // would take for a bitmap handle.
      if (draw->CtlType == ODT_BUTTON && draw->CtlID != IDC_SCAN_SCAN) {
        DrawToolButton(*draw);
        return TRUE;
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Tested before the ids, since this notification comes from a tooltip control. The answer is
      // written into the structure itself, hence the cast that drops const.
      if (header->code == TTN_GETDISPINFOA) {
        SupplyTooltipText(IDD_SCAN_WINDOW, window, const_cast<NMHDR*>(header));
        return TRUE;
      }
      if (header->idFrom == IDC_SCAN_SCAN && header->code == static_cast<UINT>(NM_CUSTOMDRAW) &&
          VisualStylesActive()) {
        const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(header);
        // The whole face is painted at the pre-erase stage, and CDRF_SKIPDEFAULT then keeps the
        // button from drawing over it.
        if (draw->dwDrawStage != CDDS_PREERASE) return FALSE;
        DrawScanButtonFace(draw->hdc, draw->rc, draw->uItemState, state.scanFaceString);
        // A dialog procedure's own return value only says whether the message was handled. The
        // result for the sender goes through DWLP_MSGRESULT, as it does for WM_COPYDATA and
        // WM_SETCURSOR below.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, CDRF_SKIPDEFAULT);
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
      ServePostedCompanionRequest(state, lParam);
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
      // Both coordinates are -1 when the menu was called by the keyboard; it then opens at the
      // mouse pointer. The signed macros matter, as a monitor left of the main one has negative
      // coordinates.
      if (screen.x == -1 && screen.y == -1) {
        GetCursorPos(&screen);
      }
      ShowScanWindowMenu(state, screen);
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      // FALSE although the move was noted, so that the default handling still takes place.
      return FALSE;
    case WM_CLOSE:  // the window stays for the whole run; Quit ends it
      return TRUE;
    case WM_DESTROY:
      OnDestroy(state, window);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// The procedure named here must be the very one that RunScanWindow gives to CreateDialogParamA, or
// the window would not be recognised as this module's. The pointer is good until WM_NCDESTROY and
// must not be kept across a close.
ScanControlWindow* RunningScanWindow() {
  // Only the window this module made keeps its object there.
  return DialogStateIfRunBy<ScanControlWindow>(PluginState().scanWindow,
                                               &DialogProc<"ScanWindowProc", HandleMessage>);
}

// For code that has no sensible answer without the window: it throws where the other lookups
// return null.
ScanControlWindow& OwningScanWindow() {
  ScanControlWindow* const state = RunningScanWindow();
  if (state == nullptr) {
    throw std::logic_error("a scan-control page without its window");
  }
  return *state;
}

// The cache owns the handle it returns. Callers must not delete it or use it after OnDestroy has
// emptied the cache.
HBITMAP ScanWindowBitmap(int id, bool onPage) {
  ScanControlWindow* const running = RunningScanWindow();
  if (id == 0 || running == nullptr) {
    return nullptr;
  }
  ScanControlWindow& state = *running;
  auto found = state.bitmaps.find({id, onPage});
  if (found == state.bitmaps.end()) {
    const HBITMAP bitmap = LoadPageBitmap(ModuleInstance(), MAKEINTRESOURCEA(id), onPage);
    // A load that failed is stored as null too, so it is not tried again at the next request.
    found = state.bitmaps.emplace(std::pair{id, onPage}, GdiObject<HBITMAP>(bitmap)).first;
  }
  return found->second.Get();
}

HBITMAP ScanWindowGreyedBitmap(int id) {
  ScanControlWindow* const running = RunningScanWindow();
  const HBITMAP picture = ScanWindowBitmap(id);
  // Also covers the case without a window: ScanWindowBitmap gives null for it, so `running` is not
  // null below.
  if (picture == nullptr) return nullptr;
  auto found = running->greyedBitmaps.find(id);
  if (found == running->greyedBitmaps.end()) {
    found =
        running->greyedBitmaps.emplace(id, GreyedBitmapCopy(picture, GetSysColor(COLOR_BTNFACE)))
            .first;
  }
  return found->second.Get();
}

// Folds three cases into one null: no window, no frame list and an empty list. Callers need to
// test only the pointer.
FrameSettings* CurrentScanFrame() {
  const ScanControlWindow* const state = RunningScanWindow();
  FrameList* frames = state == nullptr ? nullptr : state->session.frames;
  return frames == nullptr || frames->Empty() ? nullptr : &frames->Head();
}

void FillListCombo(HWND page, int id, const std::vector<ListEntry>& entries) {
  ComboReset(page, id);
  for (const ListEntry& entry : entries) {
    // The value is attached at the position that the list reports, so it stays with its text even
    // if the list sorts its entries.
    const int index = ComboAddString(page, id, entry.text.c_str());
    ComboSetItemData(page, id, index, entry.value);
  }
  FitComboDropWidth(page, id);
}

void NotifyFrameChanged() {
  const ScanControlWindow* const state = RunningScanWindow();
  if (state != nullptr && state->session.frameChanged) {
    state->session.frameChanged();
  }
}

// To be called before the change, since afterwards the old values are gone.
void SaveForUndo() {
  const ScanControlWindow* const state = RunningScanWindow();
  if (state != nullptr && state->session.saveForUndo) {
    state->session.saveForUndo();
  }
}

// A second call leaves the running window and its first session as they are and reports success.
bool RunScanWindow(HWND owner, const ScanWindowSession& session) {
  if (RunningScanWindow() != nullptr) {
    return true;
  }
  // The template's tab and bar controls need their classes registered first; without them
  // CreateDialogParamA would fail.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  auto object = std::make_unique<ScanControlWindow>(session, owner);
  // The filter belongs to the object, so it also goes when the creation fails and the object is
  // freed on return.
  object->filterHook = InstallScanWindowFilter();
  // The window takes the object in WM_INITDIALOG; until then, and when that never comes, it
  // stays here.
  const HWND window = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_SCAN_WINDOW), owner,
                                         DialogProc<"ScanWindowProc", HandleMessage>,
                                         reinterpret_cast<LPARAM>(&object));
  if (window == nullptr) {
    return false;
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  (void)EnterBasicModeIfSet(window);
  return true;
}

// The display ends and the Basic dialog closes while the window still lives; the destruction comes
// last.
bool CloseScanWindow() {
  ScanControlWindow* const state = RunningScanWindow();
  if (state != nullptr) {
    EndExtremeDisplay(*state);
  }
  CloseBasicDialog();
  // DestroyWindow runs OnDestroy and WM_NCDESTROY before it returns, so `state` must not be
  // touched after it.
  if (state != nullptr) {
    DestroyWindow(state->window);  // frees the object and, with it, the message filter
  }
  return true;
}

// This and the two page lookups below give null without a window, and also between WM_DESTROY and
// WM_NCDESTROY.
HWND ScanWindowHandle() {
  const ScanControlWindow* const state = RunningScanWindow();
  return state == nullptr ? nullptr : state->window;
}
HWND ScanWindowGeneralPage() {
  const ScanControlWindow* const state = RunningScanWindow();
  return state == nullptr ? nullptr : state->generalPage;
}
HWND ScanWindowFramePage() {
  const ScanControlWindow* const state = RunningScanWindow();
  return state == nullptr ? nullptr : state->framePage;
}

// Without a window an empty list is searched, and FilterListPosition decides on the answer.
int ScanWindowFilterPosition(FilterType filter) {
  const ScanControlWindow* const state = RunningScanWindow();
  return FilterListPosition(state == nullptr ? std::vector<FilterType>{} : state->filterList,
                            filter);
}

void SelectScanWindowTab(int index) {
  if (ScanControlWindow* const state = LiveScanWindow()) {
    SelectTab(*state, static_cast<TabPage>(index));
  }
}

// Tells the cached pictures from the copies that items made for themselves, which the caller has
// to delete. Callers test for null first: a failed load is cached as null and would match here.
bool IsScanWindowBitmap(HBITMAP bitmap) {
  const ScanControlWindow* const state = RunningScanWindow();
  if (state == nullptr) return false;
  for (const auto& [id, cached] : state->bitmaps) {
    if (cached.Get() == bitmap) return true;
  }
  for (const auto& [id, greyed] : state->greyedBitmaps) {
    if (greyed.Get() == bitmap) return true;
  }
  return false;
}

void ResetScanWindowButtons() {
  ScanControlWindow* const running = LiveScanWindow();
  if (running == nullptr) {
    return;
  }
  ScanControlWindow& state = *running;
  for (ScanToolButton button : kScanToolButtons) {
    // Zoom alone can stay open after its command has returned; for the other tools false ends the
    // open look that RunTool gave them.
    const bool open = button == ScanToolButton::Zoom && state.session.previewZoomed &&
                      state.session.previewZoomed();
    UpdateScanWindowButton(state, button, open);
  }
}

// Asking has an effect: while a list is open, the question itself notes that a refresh is due. Ask
// only when a refresh is really wanted.
bool RefreshWaitsForOpenList() {
  ScanControlWindow* const state = LiveScanWindow();
  if (state == nullptr || OpenDropDownList(state->window) == nullptr) return false;
  state->refreshAfterList = true;
  return true;
}

void RefreshAfterListClosed() {
  ScanControlWindow* const state = LiveScanWindow();
  // The mark is cleared before the refresh runs, so several requests made while the list was open
  // end in one refresh.
  if (state != nullptr && std::exchange(state->refreshAfterList, false)) RefreshScanWindow();
}

void RefreshScanWindow() {
  // Leaves everything for later, not just the pages. The refresh that follows the closing of the
  // list is the full one, even if a single tab had asked.
  if (RefreshWaitsForOpenList()) return;
  RefreshGeneralTab();
  RefreshFrameTab();
  if (ScanControlWindow* const state = LiveScanWindow()) {
    UpdateScanWindowBottomButtons(*state);
    ResetScanWindowButtons();
  }
}

void RefreshFrameTab() {
  const ScanControlWindow* const state = RunningScanWindow();
  if (state == nullptr || RefreshWaitsForOpenList()) {
    return;
  }
  if (state->framePage != nullptr) {
    RefreshFramePage(state->framePage);
  }
  // Also told when there is no Frame page, but not when the refresh had to wait; the later one
  // reports it then.
  if (state->session.frameTabRefreshed) {
    state->session.frameTabRefreshed();
  }
}

void RefreshGeneralTab() {
  const ScanControlWindow* const state = RunningScanWindow();
  // The question about the open list stands last, so that a refresh is noted only when there is a
  // page to refresh.
  if (state != nullptr && state->generalPage != nullptr && !RefreshWaitsForOpenList()) {
    RefreshGeneralPage(state->generalPage);
  }
}

bool FlushPendingCorrection() {
  const ScanControlWindow* const state = RunningScanWindow();
  if (state == nullptr || !state->pending.Pending()) {
    return true;
  }
  CommitPendingCorrection(state->framePage);
  return false;
}

// A counter rather than a flag, so that raised sections can nest: after two calls with false and
// one with true it stands at 1 and notifications are still refused. A release too many is ignored,
// so the count never drops below zero.
void SuppressControlNotifications(bool release) {
  ScanControlWindow* const state = RunningScanWindow();
  if (state == nullptr) {
    return;
  }
  if (!release) {
    ++state->suppression;
  } else if (state->suppression > 0) {
    --state->suppression;
  }
}

bool ControlNotificationsAllowed() {
  const ScanControlWindow* const state = RunningScanWindow();
  return state == nullptr || state->suppression == 0;
}

}  // namespace vq

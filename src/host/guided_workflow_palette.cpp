/*
 * Runs a small palette window that leads the user through the steps of a scan, one click at a time
 * or by automatic play. The palette object belongs to the main window session and outlives its
 * window; its constructor loads the stored preferences and its destructor writes them back. Button
 * clicks and the timer both end in HandlePaletteCommand, which runs the current step and advances
 * to the next. A step that works through another window leaves `state_` in a waiting value until
 * ContinueAfterStep is called.
 */
#include "host/guided_workflow_palette.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/resource_file.h"
#include "host/help_context.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/main_window_zoom.h"
#include "host/output_size_dialog.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "ui/message_ids.h"
#include "host/scan_lists.h"
#include "host/scan_window_options.h"
#include "host/scan_window_state.h"
#include "host/scan_window_view.h"
#include "ui/dialog_items.h"
#include "ui/drawing_helpers.h"
#include "ui/help_line.h"
#include "ui/host_signature.h"
#include "ui/info_popup.h"
#include "ui/module_resources.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr FourCC kRecordType = MakeFourCC("sPlt");
constexpr std::int32_t kRecordId = 128;
constexpr const char* kRecordName = "Runwarden_Preferences";
// The timer handler passes this directly to HandlePaletteCommand when the next step of play is
// due.
constexpr int kAutoPlayCommand = 10000;
// Counted from the last call of UpdatePaletteButtons during play. The help-line timer does the
// checking, so a step starts on the first tick after the delay has passed.
constexpr DWORD kAutoPlayDelayMs = 3000;
// A click this soon after its button took the focus only selects the step; see
// HandlePaletteCommand.
constexpr DWORD kSecondClickMs = 200;
constexpr int kCloseCommand = 40007;
constexpr int kPalettePositionSlot = 19;
constexpr int kPreferencesPositionSlot = 23;
// How far to the right a disabled step's button is moved, besides being hidden.
constexpr int kHiddenShift = 5000;
constexpr int kStripMargin = 10;
constexpr UINT kTooltipTextNeeded = static_cast<UINT>(-520);

// The palette object of a palette window, kept in its user data.
GuidedWorkflowPalette* PaletteOf(HWND window) {
  return reinterpret_cast<GuidedWorkflowPalette*>(GetWindowLongPtrA(window, DWLP_USER));
}

// The caller owns the bitmap and has to delete it; the callers here put it into a GdiObject at
// once.
HBITMAP LoadPicture(int id) {
  return static_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
}

// The screen rectangle is mapped as two points into the window's client coordinates, so the places
// that LayoutStepButtons keeps stay valid when the palette is moved.
RECT ItemRect(HWND window, int id) {
  RECT rect{};
  (void)ItemWindowRect(window, id, &rect);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void MoveItem(HWND window, int id, const RECT& rect) {
  (void)MoveItemToRect(window, id, rect, true, false);
}

// No current frame counts as not RGB, so steps for colour frames are skipped then too.
bool CurrentFrameIsRgb() {
  const FrameSettings* frame = CurrentScanFrame();
  return frame != nullptr && frame->colorMode == FrameColorMode::Color;
}

bool MainWindowBusy() {
  const MainWindowSession* const g = RunningMainWindow();
  return g != nullptr && g->busy != BusyState::Idle;
}

bool HostIsMXAp() {
  const PluginStateBlock& state = PluginState();
  return state.host != nullptr && IsHostMXAp(state.host->hostSig);
}

// The step-button background: the strip picture stretched over the item.
void PaintStrip(HDC dc, const RECT& client) {
  const GdiObject<HBITMAP> strip(LoadPicture(IDB_GUIDE_STRIP));
  BITMAP info{};
  if (strip && GetObjectA(strip.Get(), sizeof info, &info) != 0) {
    // The order of the declarations matters, as destruction runs backwards: the selection ends
    // first, then the memory DC goes, then the strip bitmap. A bitmap still selected into a DC
    // cannot be deleted.
    const UniqueCreatedDc memory(CreateCompatibleDC(dc));
    const UniqueSelection select = SelectInto(memory.Get(), strip.Get());
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
  }
}

// The markers beside the highlighted step: the arrow through its mask.
void PaintMarker(HWND item, HDC dc, RECT client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  (void)BlitMaskedBitmap(item, nullptr, IDB_GUIDE_MARKER, &client, IDB_GUIDE_MARKER_MASK,
                         GdiObject<HBITMAP>(), dc);
}

// The strip and the two markers are painted by the palette.
LRESULT PaintedItemMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
  if (message != WM_PAINT) {
    return DefSubclassProc(item, message, wParam, lParam);
  }
  // BeginPaint and EndPaint also mark the area as painted; without the pair Windows would keep
  // sending WM_PAINT.
  PAINTSTRUCT paint{};
  const HDC dc = BeginPaint(item, &paint);
  RECT client{};
  GetClientRect(item, &client);
  if (GetDlgCtrlID(item) == IDC_GUIDE_STRIP) {
    PaintStrip(dc, client);
  } else {
    PaintMarker(item, dc, client);
  }
  EndPaint(item, &paint);
  return 0;
}

// Windows identifies a subclass by procedure and id together, so installing and removing must both
// use this constant and kPaintSubclass.
constexpr auto kPaintedItemProc = Guarded<"GuidePaintedItemProc", PaintedItemMessage, 0>::Proc;
constexpr UINT_PTR kPaintSubclass = 1;
constexpr int kPaintedItems[] = {IDC_GUIDE_STRIP, IDC_GUIDE_MARKER_LEFT, IDC_GUIDE_MARKER_RIGHT};

void SubclassPaintedItems(HWND window) {
  for (int id : kPaintedItems) {
    SetWindowSubclass(GetDlgItem(window, id), kPaintedItemProc, kPaintSubclass, 0);
  }
}

void RemovePaintedItemsSubclass(HWND window) {
  for (int id : kPaintedItems) {
    RemoveWindowSubclass(GetDlgItem(window, id), kPaintedItemProc, kPaintSubclass);
  }
}

// Clicks on the play or stop button that is not usable now are swallowed, and the main
// window's keys reach the palette.
LRESULT FilterPaletteMessage(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  const GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette();
  const HWND window = guide != nullptr ? guide->PaletteWindow() : nullptr;
  if (code == MSGF_DIALOGBOX && window != nullptr && message != nullptr &&
      (message->hwnd == window || IsChild(window, message->hwnd))) {
    if (message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK) {
      // The halves of lParam are signed, so they are cast to short before they widen; a coordinate
      // of -1 would otherwise become 65535.
      POINT screen{static_cast<short>(LOWORD(message->lParam)),
                   static_cast<short>(HIWORD(message->lParam))};
      ClientToScreen(message->hwnd, &screen);
      // TRUE drops the message before the dialog sees it, so the button is neither pressed nor
      // given the focus.
      if (guide->HitsInactivePlayButton(message->hwnd, screen)) return TRUE;
    }
    const HACCEL table = ScanAccelerators();
    if (table != nullptr && TranslateAcceleratorA(window, table, message) != 0) return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The palette's object arrives with WM_INITDIALOG and stays in the window's user data.
INT_PTR PaletteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that come before WM_INITDIALOG find no object in the user data and are left
  // unhandled.
  if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
  GuidedWorkflowPalette* guide = PaletteOf(window);
  return guide != nullptr ? guide->HandleMessage(window, message, wParam, lParam) : FALSE;
}

INT_PTR PreferencesMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  GuidedWorkflowPalette* guide = PaletteOf(dialog);
  return guide != nullptr ? guide->HandlePreferencesMessage(dialog, message, wParam, lParam)
                          : FALSE;
}

// While the frame step waits for Return the help line says what to do.
HelpContext GuidedHelpContext(std::int32_t dialogId) {
  HelpContext context = CurrentHelpContext(dialogId);
  const GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette();
  context.guiding = guide != nullptr && guide->IsWaitingForReturn();
  return context;
}

}  // namespace

GuidedWorkflowPalette::GuidedWorkflowPalette() {
  LoadPalettePrefs();
  LoadStepBitmaps();
  // Both values come from the record, so the preferences must have been loaded by now. The open
  // request lasts until WM_INITDIALOG clears it.
  openRequest_ = record_.openAtStartup != 0;
  savedHelpText_ = record_.showHelpText != 0;
}

// The order matters. ClosePalette ends a running play, which puts the help-text option back, so
// the record may be stored only after it. The bitmaps are members and are deleted after this body,
// when no button uses them any more.
GuidedWorkflowPalette::~GuidedWorkflowPalette() {
  DestroyHelpWindow();
  ClosePalette();
  StorePalettePrefs();
}

// The defaults go in first and are replaced only by a stored record of exactly the expected size
// that also decodes; a missing or odd record leaves the defaults.
void GuidedWorkflowPalette::LoadPalettePrefs() {
  record_ = WorkflowPaletteRecord{};
  const ResourceFile store = PluginState().preferencesStore;
  std::uint32_t size = 0;
  std::array<std::uint8_t, kWorkflowRecordSize> bytes{};
  if (GetRecordSize(store, kRecordType, kRecordId, &size) && size == kWorkflowRecordSize &&
      ReadRecord(store, kRecordType, kRecordId, bytes.data(),
                 static_cast<std::uint32_t>(bytes.size()))) {
    if (const auto stored = DecodeWorkflowRecord(bytes)) record_ = *stored;
  }
  // Cleared in the record itself, so the destructor writes the 0 back unless the preferences
  // dialog sets the option again.
  if (HostIsMXAp()) record_.openAtStartup = 0;
}

// The new record is written first; only then do the others of its type go, so that a failed
// write keeps the stored preferences.
void GuidedWorkflowPalette::StorePalettePrefs() const {
  const ResourceFile store = PluginState().preferencesStore;
  const auto bytes = EncodeWorkflowRecord(record_);
  if (!AddRecord(store, kRecordType, kRecordId, bytes.data(),
                 static_cast<std::uint32_t>(bytes.size()), kRecordName)) {
    return;
  }
  std::vector<RecordSummary> records;
  if (!ListRecords(store, kRecordType, &records)) return;
  for (const RecordSummary& r : records) {
    if (r.id != kRecordId) (void)DeleteRecord(store, kRecordType, r.id);
  }
}

void GuidedWorkflowPalette::LoadStepBitmaps() {
  // Index i belongs to step i + 1; StepBitmap and LayoutStepButtons count the same way.
  for (std::size_t i = 0; i < WorkflowSteps().size(); ++i) {
    activeBitmaps_[i] = GdiObject<HBITMAP>(LoadPicture(WorkflowSteps()[i].activeBitmap));
    inactiveBitmaps_[i] = GdiObject<HBITMAP>(LoadPicture(WorkflowSteps()[i].inactiveBitmap));
  }
  playImage_ = GdiObject<HBITMAP>(LoadPicture(IDB_GUIDE_PLAY));
  playingImage_ = GdiObject<HBITMAP>(LoadPicture(IDB_GUIDE_PLAY_IDLE));
  stopImage_ = GdiObject<HBITMAP>(LoadPicture(IDB_GUIDE_STOP));
  stopIdleImage_ = GdiObject<HBITMAP>(LoadPicture(IDB_GUIDE_STOP_IDLE));
}

// Null for anything but a step button. StepFromControlId also knows the ids of the check boxes in
// the preferences, hence the comparison with buttonId. The palette keeps ownership of the bitmap.
HBITMAP GuidedWorkflowPalette::StepBitmap(int buttonId, bool active) const {
  const int step = StepFromControlId(buttonId);
  const WorkflowStepInfo* info = StepInfo(step);
  if (info == nullptr || info->buttonId != buttonId) return nullptr;
  const auto index = static_cast<std::size_t>(step - 1);
  return active ? activeBitmaps_[index].Get() : inactiveBitmaps_[index].Get();
}

bool GuidedWorkflowPalette::IsWaitingForStep() const {
  return window_ != nullptr &&
         (state_ == WorkflowState::PlayingWaiting || state_ == WorkflowState::SingleStepWaiting);
}

bool GuidedWorkflowPalette::IsWaitingForReturn() const {
  return IsWaitingForStep() && waitingForReturn_;
}

// A step that is still waiting counts as play as well, so the stop button stays usable and the
// step buttons stay inactive until it is done.
bool GuidedWorkflowPalette::Playing() const {
  return state_ == WorkflowState::Playing || state_ == WorkflowState::PlayingWaiting;
}

// Takes the palette out of its waiting state: play resumes, a single step ends in Idle. In play,
// UpdatePaletteButtons sets a new due time, so the next step follows about three seconds later.
// The state changes even without a window; the rest needs one.
void GuidedWorkflowPalette::ContinueAfterStep() {
  if (state_ == WorkflowState::PlayingWaiting) {
    state_ = WorkflowState::Playing;
  } else if (state_ == WorkflowState::SingleStepWaiting) {
    state_ = WorkflowState::Idle;
  }
  waitingForReturn_ = false;
  if (window_ == nullptr) return;
  SetForegroundWindow(window_);
  UpdatePaletteButtons();
  HighlightCurrentStep();
}

void GuidedWorkflowPalette::StopWaiting() {
  if (window_ != nullptr) {
    SetForegroundWindow(window_);
    HighlightCurrentStep();
  }
  EndPlay();
  state_ = WorkflowState::Idle;
}

// Whenever play ends the help texts come back as they were before it.
void GuidedWorkflowPalette::EndPlay() {
  // Tests the state but does not change it, so callers must call this before they store the new
  // state; set to Idle first, the help option would not be restored.
  if (!Playing()) return;
  record_.showHelpText = savedHelpText_ ? 1 : 0;
  if (window_ != nullptr) EnableItem(window_, IDC_GUIDE_PREFS, true);
}

// Play is inactive during play and stop is inactive outside it. They show this by their picture
// and are not disabled by it, which is why the message filter has to drop clicks on them.
bool GuidedWorkflowPalette::HitsInactivePlayButton(HWND child, POINT screen) const {
  const auto hits = [&](int id) {
    const HWND button = window_ != nullptr ? GetDlgItem(window_, id) : nullptr;
    RECT rect{};
    if (button == nullptr || child != button || !GetWindowRect(button, &rect) ||
        PtInRect(&rect, screen) == FALSE) {
      return false;
    }
    return id == IDC_GUIDE_PLAY ? Playing() : !Playing();
  };
  return hits(IDC_GUIDE_PLAY) || hits(IDC_GUIDE_STOP);
}

void GuidedWorkflowPalette::TogglePalette(HWND parent) {
  if (open_) {
    ClosePalette();
  } else {
    OpenPalette(parent);
  }
}

void GuidedWorkflowPalette::OpenPalette(HWND parent) {
  if (open_) return;
  // Set before the window exists, because WM_INITDIALOG already runs HandleMessage inside
  // CreateDialogParamA. If creation fails, the flag, the parent and the hook are all taken back.
  open_ = true;
  parent_ = parent;
  // The hook covers this thread alone and lives as long as the palette is open.
  hook_.Reset(SetWindowsHookExA(WH_MSGFILTER, HookProc<"GuidePaletteFilter", FilterPaletteMessage>,
                                nullptr, GetCurrentThreadId()));
  if (CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_GUIDE_PALETTE), parent,
                         DialogProc<"GuidePaletteProc", PaletteMessage>,
                         reinterpret_cast<LPARAM>(this)) == nullptr) {
    hook_.Reset();
    open_ = false;
    parent_ = nullptr;
  }
}

void GuidedWorkflowPalette::ClosePalette() {
  if (!open_) return;
  EndPlay();
  state_ = WorkflowState::Idle;
  autoPlayCommand_ = 0;
  hook_.Reset();
  DestroyHelpWindow();
  // WM_DESTROY is handled inside this call: it stops the timer, takes the pictures off the buttons
  // and clears `window_`.
  if (window_ != nullptr) DestroyWindow(window_);
  window_ = nullptr;
  SetGuidedWorkflowHandle(nullptr);
  open_ = false;
  // Without this Windows would choose the next active window itself.
  if (HWND main = PluginState().mainWindow) SetActiveWindow(main);
  parent_ = nullptr;
}

// The start-up option is cleared before the close and reaches the store when the object is
// destroyed. The close travels as a command, like the user's own, so HandlePaletteCommand ignores
// it while the main window is busy.
void GuidedWorkflowPalette::ClosePaletteForGood() {
  if (!open_ || window_ == nullptr) return;
  record_.openAtStartup = 0;
  SendMessageA(window_, WM_COMMAND, kCloseCommand, 0);
}

// Does nothing when the output-size step is switched off, because the dialog takes its top edge
// from that step's button, which is then moved aside.
void GuidedWorkflowPalette::PlaceBesidePalette(HWND dialog) const {
  if (window_ == nullptr || !record_.StepEnabled(static_cast<int>(WorkflowStep::OutputSize)))
    return;
  RECT own{};
  RECT box{};
  RECT button{};
  GetWindowRect(window_, &own);
  GetWindowRect(dialog, &box);
  (void)ItemWindowRect(window_, IDC_GUIDE_STEP_SIZE, &button);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int width = box.right - box.left;
  // The right side is preferred. With a palette from 600 to 800, a dialog 400 wide and a work area
  // ending at 1024, 800 + 400 is too far, so the dialog goes to 600 - 400 = 200. A help text
  // already on the right also sends it to the left, provided the palette's left edge leaves room
  // for the full width.
  int left = own.right;
  RECT help{};
  if (helpWindow_ != nullptr && GetWindowRect(helpWindow_, &help) && help.left >= own.right) {
    left = own.left >= width ? own.left - width : own.right;
  } else if (own.right + width > work.right) {
    left = own.left - width;
  }
  SetWindowPos(dialog, nullptr, left, button.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Requests are ignored unless the palette is idle, so a running or waiting step keeps its place.
// SkipDisabled comes before the highlight, in case the requested step is switched off.
void GuidedWorkflowPalette::GoToStep(int step) {
  if (state_ != WorkflowState::Idle) return;
  if (window_ != nullptr) SetForegroundWindow(window_);
  SetCurrentStep(step);
  SkipDisabled();
  HighlightCurrentStep();
}

// Refused while a step runs. Running a step moves the focus to other buttons, and their
// BN_SETFOCUS arrives here; if it changed the current step, the AdvanceStep that follows would go
// one step too far.
void GuidedWorkflowPalette::SetCurrentStep(int step) {
  if (!busy_ && StepInfo(step) != nullptr) record_.currentStep = step;
}

void GuidedWorkflowPalette::SkipDisabled() {
  if (busy_) return;
  const bool wasPlaying = Playing();
  WorkflowState state = state_;
  // Works on a copy of the state, because EndPlay has to see the old `state_` before the new one
  // is stored.
  if (SkipDisabledSteps(&record_, &state)) {
    if (wasPlaying) EndPlay();
    state_ = state;
    UpdatePaletteButtons();
  }
}

void GuidedWorkflowPalette::LayoutStepButtons() {
  if (window_ == nullptr) return;
  // The places are measured once per window, as the dialog template laid them out. Every later
  // layout starts from these homes and not from the current positions, so moves do not add up and
  // a step that is switched on again finds its place. WM_DESTROY clears the flag for the next
  // window.
  if (!placesTaken_) {
    for (std::size_t i = 0; i < WorkflowSteps().size(); ++i) {
      places_[i] = {WorkflowSteps()[i].buttonId, ItemRect(window_, WorkflowSteps()[i].buttonId)};
    }
    RECT window{};
    RECT client{};
    GetWindowRect(window_, &window);
    GetClientRect(window_, &client);
    // The height of title bar and borders, added back at the end to turn the footer's client
    // position into a window height.
    frameHeight_ = (window.bottom - window.top) - client.bottom;
    stripHome_ = ItemRect(window_, IDC_GUIDE_STRIP);
    footerHome_ = ItemRect(window_, IDC_GUIDE_FOOTER);
    int k = 0;
    for (int id : {IDC_GUIDE_PLAY, IDC_GUIDE_STOP, IDC_GUIDE_PREFS})
      footerItemsHome_[k++] = ItemRect(window_, id);
    placesTaken_ = true;
  }
  // The enabled steps take the places from the top in step order; the others leave.
  RECT bounds{0, 0, 0, 0};
  std::size_t next = 0;
  for (std::size_t i = 0; i < places_.size(); ++i) {
    const int step = static_cast<int>(i) + 1;
    const HWND button = GetDlgItem(window_, places_[i].id);
    if (!record_.StepEnabled(step)) {
      RECT away = places_[i].home;
      OffsetRect(&away, kHiddenShift, 0);
      MoveItem(window_, places_[i].id, away);
      ShowWindow(button, SW_HIDE);
      continue;
    }
    RECT place = places_[i].home;
    // With homes at 10, 40 and 70 and the second step off, the third step finds `next` at 1 and
    // moves by 40 - 70 = -30 to 40. Only the top changes, so each button keeps its own left edge.
    OffsetRect(&place, 0, places_[next].home.top - place.top);
    ++next;
    MoveItem(window_, places_[i].id, place);
    ShowWindow(button, SW_SHOWNA);
    if (IsRectEmpty(&bounds)) {
      bounds = place;
    } else {
      UnionRect(&bounds, &bounds, &place);
    }
  }
  // The strip keeps its top and ends a margin below the last shown button.
  RECT strip = stripHome_;
  strip.bottom = bounds.bottom + kStripMargin;
  MoveItem(window_, IDC_GUIDE_STRIP, strip);
  RECT footer = footerHome_;
  // One shift, measured from the footer's home, moves the footer and its three buttons together;
  // it is negative when the strip has become shorter than in the template.
  const int shift = strip.bottom - footer.top;
  OffsetRect(&footer, 0, shift);
  MoveItem(window_, IDC_GUIDE_FOOTER, footer);
  int k = 0;
  for (int id : {IDC_GUIDE_PLAY, IDC_GUIDE_STOP, IDC_GUIDE_PREFS}) {
    RECT r = footerItemsHome_[static_cast<std::size_t>(k++)];
    OffsetRect(&r, 0, shift);
    MoveItem(window_, id, r);
  }
  RECT window{};
  GetWindowRect(window_, &window);
  SetWindowPos(window_, nullptr, 0, 0, window.right - window.left, footer.bottom + frameHeight_,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, TRUE);
}

// Needs `window_` to be set already, since LayoutStepButtons and UpdatePaletteButtons return at
// once without it.
void GuidedWorkflowPalette::InitPaletteWindow(HWND window) {
  MoveToSavedPosition(window, kPalettePositionSlot);
  SendDlgItemMessageA(window, IDC_GUIDE_PLAY, BM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(playImage_.Get()));
  SendDlgItemMessageA(window, IDC_GUIDE_STOP, BM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(stopImage_.Get()));
  SubclassPaintedItems(window);
  LayoutStepButtons();
  UpdatePaletteButtons();
  AddDialogTooltips(IDD_GUIDE_PALETTE, window);
  SetTimer(window, kHelpLineTimer, kHelpLineTimerMs, nullptr);
}

// Brings the pictures in line with `state_` and also sets the clock of automatic play: each call
// during play puts the next step off by the full delay, and each call outside play cancels it.
void GuidedWorkflowPalette::UpdatePaletteButtons() {
  if (window_ == nullptr) return;
  if (state_ == WorkflowState::Idle) {
    EnableItem(window_, IDC_GUIDE_PREFS, true);
    EnableItem(window_, IDC_GUIDE_STOP, true);
  }
  const bool playing = Playing();
  for (const WorkflowStepInfo& info : WorkflowSteps()) {
    // The global-colour step also looks inactive without an RGB frame. That changes its picture,
    // not the button; RunCurrentStep does the actual skipping.
    const bool active =
        !playing && (info.step != WorkflowStep::GlobalColour || CurrentFrameIsRgb());
    const HBITMAP bitmap = StepBitmap(info.buttonId, active);
    if (bitmap != nullptr) {
      SendDlgItemMessageA(window_, info.buttonId, BM_SETIMAGE, IMAGE_BITMAP,
                          reinterpret_cast<LPARAM>(bitmap));
    } else {
      // Without a picture to swap, the button itself is disabled during play.
      EnableItem(window_, info.buttonId, !playing);
    }
  }
  const HBITMAP play = playing ? playingImage_.Get() : playImage_.Get();
  const HBITMAP stop = playing ? stopImage_.Get() : stopIdleImage_.Get();
  SendDlgItemMessageA(window_, IDC_GUIDE_PLAY, BM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(play));
  SendDlgItemMessageA(window_, IDC_GUIDE_STOP, BM_SETIMAGE, IMAGE_BITMAP,
                      reinterpret_cast<LPARAM>(stop));
  if (playing) {
    autoPlayCommand_ = kAutoPlayCommand;
    autoPlayDue_ = GetTickCount() + kAutoPlayDelayMs;
  } else {
    autoPlayCommand_ = 0;
  }
}

void GuidedWorkflowPalette::MoveStepMarkers(int buttonId) {
  if (window_ == nullptr) return;
  const RECT button = ItemRect(window_, buttonId);
  for (int marker : {IDC_GUIDE_MARKER_LEFT, IDC_GUIDE_MARKER_RIGHT}) {
    RECT r = ItemRect(window_, marker);
    const int height = r.bottom - r.top;
    // Centres the marker on the button: with a button from 100 to 130 and a marker 10 high, the
    // new top is 100 + (30 - 10) / 2 = 110, and the offset is 110 minus the old top.
    OffsetRect(&r, 0, button.top + (button.bottom - button.top - height) / 2 - r.top);
    MoveItem(window_, marker, r);
    InvalidateRect(GetDlgItem(window_, marker), nullptr, TRUE);
  }
}

void GuidedWorkflowPalette::MoveMarkersToHighlight() {
  // Follows `highlighted_` and not the current step, which may have been advanced already;
  // HighlightCurrentStep brings the two together.
  if (const WorkflowStepInfo* info = StepInfo(highlighted_)) MoveStepMarkers(info->buttonId);
}

// Returns when the current step is highlighted already; WM_INITDIALOG sets `highlighted_` to 0 so
// that a new window gets its first pass. The focus moves only while the palette is in the
// foreground, so work in another window is not disturbed.
void GuidedWorkflowPalette::HighlightCurrentStep() {
  if (record_.currentStep == highlighted_ || window_ == nullptr) return;
  // Stored before SetFocus, whose BN_SETFOCUS comes back into HandlePaletteCommand and places the
  // markers by this value.
  highlighted_ = record_.currentStep;
  MoveMarkersToHighlight();
  const WorkflowStepInfo* info = StepInfo(highlighted_);
  if (info != nullptr && GetForegroundWindow() == window_ &&
      GetFocus() != GetDlgItem(window_, info->buttonId)) {
    SetFocus(GetDlgItem(window_, info->buttonId));
  }
  ShowStepHelpText(true);
}

void GuidedWorkflowPalette::DestroyHelpWindow() {
  DestroyWindowIfAny(helpWindow_);
  helpWindow_ = nullptr;
}

// With `replace` the old text goes first, even if help texts are off, which is how StartPlay
// removes it. Without it an open text stays as it is.
void GuidedWorkflowPalette::ShowStepHelpText(bool replace) {
  if (replace) DestroyHelpWindow();
  const WorkflowStepInfo* info = StepInfo(record_.currentStep);
  if (helpWindow_ != nullptr || record_.showHelpText == 0 || window_ == nullptr || info == nullptr)
    return;
  RECT anchor{};
  RECT own{};
  (void)ItemWindowRect(window_, info->buttonId, &anchor);
  GetWindowRect(window_, &own);
  // The anchor has the height of the button but the full width of the palette.
  anchor.left = own.left;
  anchor.right = own.right;
  helpWindow_ = ShowInfoPopup(window_, info->helpTextId, anchor);
  // `helpWindow_` is set by now, so a WM_ACTIVATE caused by this call finds a text open and does
  // not create a second one.
  SetActiveWindow(window_);
}

bool GuidedWorkflowPalette::KeepTipOffHelpText(HWND tip) const {
  RECT tipRect{};
  RECT help{};
  RECT overlap{};
  if (helpWindow_ == nullptr || !GetWindowRect(tip, &tipRect) ||
      !GetWindowRect(helpWindow_, &help) || !IntersectRect(&overlap, &tipRect, &help)) {
    return false;
  }
  // The tip goes above the step's text, or below it where the screen has no room above.
  const LONG height = tipRect.bottom - tipRect.top;
  // For a text at 50 and a tip 20 high the tip goes to 30; for a text at 10 the result would be
  // -10, so the tip goes below the text.
  const LONG top = help.top - height >= 0 ? help.top - height : help.bottom;
  SetWindowPos(tip, nullptr, tipRect.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void GuidedWorkflowPalette::FocusAndDefault(int id) {
  if (window_ == nullptr) return;
  SetFocus(GetDlgItem(window_, id));
  // Must follow SetFocus: a step button that loses the focus sends BN_KILLFOCUS, and its handler
  // makes play the default button.
  SendMessageA(window_, DM_SETDEFID, static_cast<WPARAM>(id), 0);
}

// Starts no step itself; UpdatePaletteButtons sets the due time and the timer runs the first step.
// The help-text option is switched off in the record for the duration of play, with the user's
// choice kept in `savedHelpText_` until EndPlay restores it.
void GuidedWorkflowPalette::StartPlay() {
  savedHelpText_ = record_.showHelpText != 0;
  record_.showHelpText = 0;
  ShowStepHelpText(true);
  EnableItem(window_, IDC_GUIDE_PREFS, false);
  state_ = WorkflowState::Playing;
  UpdatePaletteButtons();
  FocusAndDefault(IDC_GUIDE_STOP);
}

// Also cancels a single step that is waiting; EndPlay has nothing to restore in that case. The
// help text is shown after EndPlay, which brings its option back.
void GuidedWorkflowPalette::StopPlay() {
  if (state_ == WorkflowState::Idle) return;
  EndPlay();
  state_ = WorkflowState::Idle;
  UpdatePaletteButtons();
  FocusAndDefault(IDC_GUIDE_PLAY);
  ShowStepHelpText(true);
  EnableItem(window_, IDC_GUIDE_PREFS, true);
}

// The state is already set when this runs. Where there is no other window to report completion,
// the code calls ContinueAfterStep itself, as play would otherwise stay in its waiting state.
void GuidedWorkflowPalette::RunStepAction(const WorkflowStepInfo& info) {
  const HWND scan = ScanWindowHandle();
  const HWND main = PluginState().mainWindow;
  switch (info.action) {
    case StepAction::ScanWindowCommand:
      if (info.step == WorkflowStep::OpenAndPrescan) {
        if (main != nullptr && PreviewZoomed()) LeaveZoom(main);
        FocusAndDefault(IDC_GUIDE_STEP_FRAME);
      }
      // True only around the send, so GuidedGradation() tells the scan-control window's code that
      // this very command comes from the palette.
      gradationStep_ = info.step == WorkflowStep::Gradation;
      // The scan-control window runs the command before this returns: it is on this thread.
      if (scan != nullptr) {
        SendNotifyMessageA(scan, WM_COMMAND, MAKEWPARAM(info.command, BN_CLICKED), 0);
      } else {
        ContinueAfterStep();  // nothing to wait for
      }
      gradationStep_ = false;
      return;
    case StepAction::WaitForReturn:
      // RunCurrentStep has already shown the note, set `waitingForReturn_` and brought the main
      // window forward.
      return;
    case StepAction::OutputSizeDialog:
      RunOutputSizeDialog(window_, [](HWND dialog) {
        if (const GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette())
          guide->PlaceBesidePalette(dialog);
      });
      ContinueAfterStep();
      return;
    case StepAction::SelectSharpenFilter: {
      // The filter list always offers the unsharp mask.
      const HWND framePage = ScanWindowFramePage();
      if (framePage != nullptr) {
        // Selecting an entry from code sends no CBN_SELCHANGE, so the notification is sent by hand
        // below, with the list's handle in lParam as Windows would supply it.
        ComboSetSelection(framePage, IDC_FRAME_FILTER,
                          ScanWindowFilterPosition(FilterType::UnsharpMask));
        SendMessageA(framePage, WM_COMMAND, MAKEWPARAM(IDC_FRAME_FILTER, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(framePage, IDC_FRAME_FILTER)));
      } else {
        ContinueAfterStep();  // no Frame page: nothing to wait for
      }
      return;
    }
  }
}

// `busy_` keeps focus changes from altering the current step meanwhile. The earlier value is
// restored at the end, so a nested call does not clear the flag for the outer one.
void GuidedWorkflowPalette::RunCurrentStep() {
  const bool wasBusy = busy_;
  busy_ = true;
  const WorkflowStepInfo* info = StepInfo(record_.currentStep);
  // In play a skipped step leaves the state at Playing; the command handler then advances and sets
  // a new due time, so play goes on with the next step.
  const bool skipped = info == nullptr || !record_.StepEnabled(record_.currentStep) ||
                       (info->rgbOnly && !CurrentFrameIsRgb());
  if (!skipped) {
    HighlightCurrentStep();
    if (info->step == WorkflowStep::Process) {
      // Processing ends play before its action runs, so play does not continue after it.
      if (state_ == WorkflowState::Playing) {
        EndPlay();
        state_ = WorkflowState::Idle;
      }
    } else {
      if (info->action == StepAction::WaitForReturn) {
        FocusAndDefault(IDC_GUIDE_STEP_ZOOM);
        MessageBoxA(window_, LoadModuleString(IDS_GUIDE_DRAW_FRAME_NOTE).c_str(),
                    LoadModuleString(IDS_NOTE).c_str(), MB_OK | MB_ICONINFORMATION);
        waitingForReturn_ = true;
        if (HWND main = PluginState().mainWindow) SetForegroundWindow(main);
      }
      // Has to change before RunStepAction: the command may finish at once and call
      // ContinueAfterStep before it returns, and that call has to find a waiting state.
      if (state_ == WorkflowState::Playing) state_ = WorkflowState::PlayingWaiting;
      HighlightCurrentStep();
    }
    RunStepAction(*info);
  }
  busy_ = wasBusy;
}

// True means the command is dealt with. While the main window is busy every command is swallowed,
// the close command included.
bool GuidedWorkflowPalette::HandlePaletteCommand(int command, int notification) {
  if (MainWindowBusy()) return true;
  if (command == IDCANCEL || command == kCloseCommand) {
    ClosePalette();
    return true;
  }
  if (command == IDC_GUIDE_PREFS) {
    RunPalettePreferences();
    return true;
  }
  if (command == IDC_GUIDE_PLAY) {
    StartPlay();
    return true;
  }
  if (command == IDC_GUIDE_STOP) {
    StopPlay();
    return true;
  }
  if (command == kAutoPlayCommand) {
    if (state_ == WorkflowState::Idle) state_ = WorkflowState::SingleStepWaiting;
    RunCurrentStep();
    // The current step moves on even if the one just started is still waiting, so
    // ContinueAfterStep only has to change the state.
    AdvanceStep(&record_);
    MoveMarkersToHighlight();
    UpdatePaletteButtons();
    return true;
  }
  const int step = StepFromControlId(command);
  const WorkflowStepInfo* info = StepInfo(step);
  if (info == nullptr || info->buttonId != command) return false;
  if (notification == BN_CLICKED || notification == BN_DOUBLECLICKED) {
    if (state_ == WorkflowState::Idle) {
      // A mouse press first gives the button the focus and the release then sends BN_CLICKED. If
      // the focus came 120 ms earlier, the click only selects the step; after 200 ms or more it
      // may run it. The focus data is cleared below, so a second click is not held back, and a
      // double click is exempt.
      const bool freshFocus = notification == BN_CLICKED && focusButton_ == command &&
                              GetTickCount() - focusTime_ < kSecondClickMs;
      if (!freshFocus) {
        SetCurrentStep(step);
        // A step that is not highlighted yet is merely selected: HandleMessage highlights it after
        // this returns, and the next click runs it.
        if (record_.currentStep == highlighted_) {
          state_ = WorkflowState::SingleStepWaiting;
          RunCurrentStep();
          AdvanceStep(&record_);
          MoveMarkersToHighlight();
        }
      }
      focusTime_ = 0;
      focusButton_ = 0;
    } else if (IsWaitingForStep()) {
      // While a step waits, a click on any step button means that it is done; the clicked step
      // itself is not run.
      ContinueAfterStep();
    } else {
      MessageBeep(0);
    }
    return true;
  }
  if (notification == BN_SETFOCUS && record_.StepEnabled(step)) {
    SetCurrentStep(step);
    MoveMarkersToHighlight();
    // Return presses the default button, so the default follows the focus to the step and goes
    // back to play in the BN_KILLFOCUS branch.
    SendMessageA(window_, DM_SETDEFID, static_cast<WPARAM>(command), 0);
    focusTime_ = GetTickCount();
    focusButton_ = command;
    return true;
  }
  if (notification == BN_KILLFOCUS && record_.StepEnabled(step)) {
    SendMessageA(window_, DM_SETDEFID, IDC_GUIDE_PLAY, 0);
    return true;
  }
  return false;
}

INT_PTR GuidedWorkflowPalette::HandleMessage(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  INT_PTR result = FALSE;
  // Set for messages that may have changed the current step; they end in the common part at the
  // bottom, while the others return directly.
  bool follow = false;
  switch (message) {
    case WM_INITDIALOG:
      window_ = window;
      SetGuidedWorkflowHandle(window);
      highlighted_ = 0;
      openRequest_ = false;
      InitPaletteWindow(window);
      if (!HostIsMXAp()) {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        SetActiveWindow(window);
        SetFocus(GetDlgItem(window, IDC_GUIDE_STEP_OPEN));
      }
      follow = true;
      break;
    case WM_COMMAND:
      result = HandlePaletteCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
      follow = true;
      break;
    case WM_TIMER:
      if (wParam != kHelpLineTimer) return FALSE;
      // Stopped while the tick is handled, since a step can open a message box or dialog with its
      // own message loop, and a tick in there would start the step again.
      KillTimer(window, kHelpLineTimer);
      ShowHelpUnderCursor(window, IDD_GUIDE_PALETTE, nullptr, IDC_GUIDE_STRIP, IDC_GUIDE_FOOTER);
      // The unsigned difference is read as signed, so the test holds when the tick counter wraps:
      // with a due time of 5 and a count of 0xFFFFFFFB the result is -10, not yet due.
      if (state_ == WorkflowState::Playing && autoPlayCommand_ != 0 &&
          static_cast<LONG>(GetTickCount() - autoPlayDue_) >= 0) {
        (void)HandlePaletteCommand(autoPlayCommand_, 0);
      }
      // The step may have closed the palette, and then the timer stays off.
      if (window_ != nullptr) SetTimer(window, kHelpLineTimer, kHelpLineTimerMs, nullptr);
      follow = true;
      result = TRUE;
      break;
    case WM_ACTIVATE:
      // The help text exists only while the palette is active: it goes when another window takes
      // over and comes back for the current step afterwards.
      if (LOWORD(wParam) != WA_INACTIVE) {
        if (const WorkflowStepInfo* info = StepInfo(highlighted_))
          SetFocus(GetDlgItem(window, info->buttonId));
        ShowStepHelpText(false);
      } else {
        DestroyHelpWindow();
        SendMessageA(window, DM_SETDEFID, 0, 0);
      }
      return FALSE;
    case WM_WINDOWPOSCHANGED: {
      const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
      SavePositionIfMoved(kPalettePositionSlot, lParam);
      // Without SWP_NOMOVE in the flags the palette has moved, so the text is made anew at the new
      // place.
      if (GetActiveWindow() == window && helpWindow_ != nullptr &&
          (position->flags & SWP_NOMOVE) == 0) {
        ShowStepHelpText(true);
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_SHOW && KeepTipOffHelpText(header->hwndFrom)) {
        // A dialog procedure passes its answer to the sender through DWLP_MSGRESULT; TRUE makes
        // the tooltip keep the position it was just given.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      if (header->code != kTooltipTextNeeded) return FALSE;
      SupplyTooltipText(IDD_GUIDE_PALETTE, window, header);
      return TRUE;
    }
    case WM_CLOSE:
      ClosePalette();
      return TRUE;
    case WM_DESTROY:
      RemoveDialogTooltips(IDD_GUIDE_PALETTE, window);
      KillTimer(window, kHelpLineTimer);
      RemovePaintedItemsSubclass(window);
      // The buttons give back the pictures, which the object deletes.
      for (const WorkflowStepInfo& info : WorkflowSteps()) {
        SendDlgItemMessageA(window, info.buttonId, BM_SETIMAGE, IMAGE_BITMAP, 0);
      }
      SendDlgItemMessageA(window, IDC_GUIDE_PLAY, BM_SETIMAGE, IMAGE_BITMAP, 0);
      SendDlgItemMessageA(window, IDC_GUIDE_STOP, BM_SETIMAGE, IMAGE_BITMAP, 0);
      window_ = nullptr;
      SetGuidedWorkflowHandle(nullptr);
      placesTaken_ = false;
      return FALSE;
    default:
      return FALSE;
  }
  // A command may have closed the palette, so the window is tested again before the step is
  // adjusted.
  if (follow && window_ != nullptr) {
    SkipDisabled();
    HighlightCurrentStep();
  }
  return result;
}

void GuidedWorkflowPalette::RunPalettePreferences() {
  const WorkflowState savedState = state_;
  // The dialog writes each change straight into the record, so cancelling means putting this whole
  // copy back.
  const WorkflowPaletteRecord savedRecord = record_;
  // The palette's timer keeps ticking inside the modal dialog; with the state at Idle no step of
  // play can start there.
  state_ = WorkflowState::Idle;
  EnableOwnWindows(false);
  const INT_PTR ended = DialogBoxParamA(
      ModuleInstance(), MAKEINTRESOURCEA(IDD_GUIDE_PREFERENCES), window_,
      DialogProc<"GuidePreferencesProc", PreferencesMessage>, reinterpret_cast<LPARAM>(this));
  EnableOwnWindows(true);
  state_ = savedState;
  // The delay starts afresh, so time spent in the dialog does not count towards it.
  autoPlayDue_ = GetTickCount() + kAutoPlayDelayMs;
  if (ended == IDOK) {
    LayoutStepButtons();
    if (record_.showHelpText == 0) {
      DestroyHelpWindow();
    } else if (helpWindow_ == nullptr) {
      ShowStepHelpText(true);
    }
  } else {
    record_ = savedRecord;
  }
  MoveMarkersToHighlight();
}

INT_PTR GuidedWorkflowPalette::HandlePreferencesMessage(HWND dialog, UINT message, WPARAM wParam,
                                                        LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      MoveToSavedPosition(dialog, kPreferencesPositionSlot);
      SetWindowTextA(dialog, LoadModuleString(IDS_GUIDE_PREFERENCES_TITLE).c_str());
      for (const WorkflowStepInfo& info : WorkflowSteps()) {
        CheckDlgButton(
            dialog, info.checkboxId,
            record_.StepEnabled(static_cast<int>(info.step)) ? BST_CHECKED : BST_UNCHECKED);
        EnableItem(dialog, info.checkboxId, true);
        // The dialog borrows the palette's own bitmaps, and WM_DESTROY takes them off its buttons
        // again.
        SendDlgItemMessageA(dialog, info.buttonId, BM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(StepBitmap(info.buttonId, true)));
      }
      CheckDlgButton(dialog, IDC_GUIDE_OPEN_AT_START,
                     record_.openAtStartup != 0 ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, IDC_GUIDE_HELP_TEXT,
                     record_.showHelpText != 0 ? BST_CHECKED : BST_UNCHECKED);
      AddDialogTooltips(IDD_GUIDE_PREFERENCES, dialog);
      SetTimer(dialog, kHelpLineTimer, kHelpLineTimerMs, nullptr);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL || id == kCloseCommand) {
        // Every way out but OK ends as IDCANCEL, which makes RunPalettePreferences restore the old
        // record.
        EndDialog(dialog, id == IDOK ? IDOK : IDCANCEL);
        return TRUE;
      }
      if (id == IDC_GUIDE_OPEN_AT_START) {
        record_.openAtStartup = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
      } else if (id == IDC_GUIDE_HELP_TEXT) {
        record_.showHelpText = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
      } else if (const int step = StepFromControlId(id);
                 step != 0 && StepInfo(step)->checkboxId == id) {
        const bool on = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        if (!SetStepEnabledKeepingTwo(&record_, step, on)) {
          // The box has already changed when its click arrives, so a refused change is undone on
          // screen to match the record.
          CheckDlgButton(dialog, id, on ? BST_UNCHECKED : BST_CHECKED);
          MessageBeep(0);
        }
      }
      return TRUE;
    }
    case WM_TIMER:
      if (wParam == kHelpLineTimer) ShowHelpUnderCursor(dialog, IDD_GUIDE_PREFERENCES, nullptr);
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPreferencesPositionSlot, lParam);
      return FALSE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code != kTooltipTextNeeded) return FALSE;
      SupplyTooltipText(IDD_GUIDE_PREFERENCES, dialog, reinterpret_cast<NMHDR*>(lParam));
      return TRUE;
    case WM_DESTROY:
      RemoveDialogTooltips(IDD_GUIDE_PREFERENCES, dialog);
      KillTimer(dialog, kHelpLineTimer);
      for (const WorkflowStepInfo& info : WorkflowSteps()) {
        SendDlgItemMessageA(dialog, info.buttonId, BM_SETIMAGE, IMAGE_BITMAP, 0);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Null without a running main window or a palette object. A closed palette still has its object,
// so a result here does not mean that a window is open.
GuidedWorkflowPalette* CurrentGuidedWorkflowPalette() {
  MainWindowSession* const run = RunningMainWindow();
  return run == nullptr ? nullptr : run->guide.get();
}

// Makes the object only; the window comes with OpenPalette. An existing palette is kept, with its
// state.
void CreateGuidedWorkflowPalette(MainWindowSession& run) {
  if (run.guide == nullptr) run.guide = std::make_unique<GuidedWorkflowPalette>();
  SetHelpContextSource(GuidedHelpContext);
}

void DestroyGuidedWorkflowPalette(MainWindowSession& run) {
  SetHelpContextSource(nullptr);
  // reset() clears the pointer before it deletes, so during the destructor
  // CurrentGuidedWorkflowPalette() already returns null, while messages of the closing window
  // still reach the object through its user data.
  run.guide.reset();
}

bool GuidedGradation() {
  const GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette();
  return guide != nullptr && guide->RunsGradationStep();
}

// Has no effect unless a step is waiting, so a caller need not know whether the palette started
// the operation that has just ended.
void ContinueGuidedWorkflowIfWaiting() {
  GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette();
  if (guide != nullptr && guide->IsWaitingForStep()) guide->ContinueAfterStep();
}

}  // namespace vq

#include "host/scan_window.h"

#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "colorcorrect/colour_correction_dialogs.h"
#include "core/module_instance.h"
#include "host/basic_mode_commands.h"
#include "host/densitometer_panel.h"
#include "host/guided_workflow_palette.h"
#include "host/main_window_title.h"
#include "host/open_image_request.h"
#include "host/own_windows.h"
#include "host/resource_ids.h"
#include "prefs/resource_ids.h"
#include "host/scan_tool_buttons.h"
#include "host/scan_window_state.h"
#include "tone/tone_dialogs.h"
#include "ui/dialog_items.h"
#include "ui/dib_section.h"
#include "ui/message_dialogs.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/help_line.h"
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
constexpr int kCommandButtons[] = {IDC_SCAN_PRESCAN, IDC_SCAN_SCAN, IDC_SCAN_CANCEL,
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
constexpr UINT_PTR kIdleTimer = 5001;
constexpr UINT kIdleTimerMs = 100;
constexpr int kFirstSourceCommand = 10000;
constexpr int kLastSourceCommand = 10007;

// Output colour models of the context menu: command, the options' value and the name.
struct OutputModelEntry {
  int command;
  std::int16_t model;
  int name;
};
constexpr std::int16_t kPlainRgbModel = 1;
constexpr std::int16_t kColourMatchingModel = 2;
constexpr std::int16_t kLabModel = 4;
constexpr std::int16_t kTableCmykModel = 5;
constexpr OutputModelEntry kOutputModels[] = {{10101, kPlainRgbModel, IDS_CMS_OUT_RGB},
                                              {10102, kColourMatchingModel, IDS_CMS_OUT_ICM},
                                              {10104, kLabModel, IDS_CMS_OUT_LAB},
                                              {10105, kTableCmykModel, IDS_CMS_OUT_CMYK}};
constexpr int kPageTopOffset = 30;  // pixels below the tab control's top
constexpr int kFaceTextGap = 4;

enum class TabPage : int { General = 0, Frame = 1, Densitometer = 2 };

ScanWindowGlobals globals;

// The message-filter hook through which the dialog manager offers this thread's messages:
// the window's accelerators are translated here, as the main loop does not.
using HookOwner = std::unique_ptr<std::remove_pointer_t<HHOOK>, decltype(&UnhookWindowsHookEx)>;
HookOwner filterHook{nullptr, &UnhookWindowsHookEx};

bool deleteKeyDown = false;
bool controlKeyDown = false;
bool keyNoticeShown = false;  // in this run

// Ctrl is taken here: the keys with Ctrl changed from earlier versions, which the user is
// told at the first press while one of the system's windows is active, once a run until
// the note's box is ticked: the note is modal, and shown at every press it would keep the
// keys from ever reaching a window.
bool HandleControlKey(const MSG& message) {
  if (message.wParam != VK_CONTROL ||
      (message.message != WM_KEYDOWN && message.message != WM_KEYUP)) {
    return false;
  }
  if (message.message == WM_KEYUP) {
    controlKeyDown = false;
    return false;
  }
  if (!controlKeyDown && !keyNoticeShown && IsOwnWindowActive()) {
    keyNoticeShown = true;
    ShowKeyboardChangeNoticeOnce();
  }
  controlKeyDown = true;
  return true;
}

// Delete removes the current frame while the main window or this window is active and
// several frames exist. Inside an edit field the key edits the text and never a frame.
bool HandleDeleteKey(const MSG& message) {
  if (message.wParam != VK_DELETE) {
    return false;
  }
  if (message.message == WM_KEYUP) {
    deleteKeyDown = false;
    return false;
  }
  char className[16] = {};
  GetClassNameA(message.hwnd, className, sizeof className);
  const HWND active = GetActiveWindow();
  const FrameList* frames = globals.session.frames;
  if (message.message != WM_KEYDOWN || deleteKeyDown || lstrcmpiA(className, "Edit") == 0 ||
      (active != globals.window && active != globals.owner) || frames == nullptr ||
      frames->CountFrames() < 2 || !globals.session.deleteCurrentFrame) {
    return false;
  }
  deleteKeyDown = true;
  globals.session.deleteCurrentFrame();
  ResetScanWindowButtons();
  RefreshScanWindow();
  return true;
}

// F5 and F6 show the current frame's darkest and brightest point while held. F5 belongs to
// the job manager while that is active; its release ends either display, F6's only its own.
enum class ExtremeKey : std::uint8_t { None, Darkest, Brightest };
ExtremeKey extremeKey = ExtremeKey::None;

void EndExtremeDisplay() {
  if (std::exchange(extremeKey, ExtremeKey::None) != ExtremeKey::None &&
      globals.session.hideExtremePoint) {
    globals.session.hideExtremePoint();
  }
}

void HandleExtremeKeys(const MSG& message) {
  const ScanWindowSession& s = globals.session;
  const bool down = message.message == WM_KEYDOWN;
  const bool up = message.message == WM_KEYUP;
  if (message.wParam == VK_F5) {
    const HWND jobs = CurrentOwnWindows().workroster;
    if (down && extremeKey == ExtremeKey::None && s.showExtremePoint &&
        (jobs == nullptr || GetActiveWindow() != jobs)) {
      extremeKey = ExtremeKey::Darkest;
      s.showExtremePoint(false);
    } else if (up) {
      EndExtremeDisplay();
    }
  } else if (message.wParam == VK_F6) {
    if (down && extremeKey == ExtremeKey::None && s.showExtremePoint) {
      extremeKey = ExtremeKey::Brightest;
      s.showExtremePoint(true);
    } else if (up && extremeKey == ExtremeKey::Brightest) {
      EndExtremeDisplay();
    }
  }
}

// F7 shows the current frame's mask over the preview while it is held, when one of the
// system's windows is active and in front.
bool maskOverlayShown = false;

void HandleMaskKey(const MSG& message) {
  if (message.wParam != VK_F7) {
    return;
  }
  const ScanWindowSession& s = globals.session;
  if (message.message == WM_KEYDOWN && !maskOverlayShown && s.showMaskOverlay &&
      IsOwnWindowActive() && GetForegroundWindow() == GetActiveWindow()) {
    EndExtremeDisplay();
    maskOverlayShown = s.showMaskOverlay();
  } else if (message.message == WM_KEYUP && maskOverlayShown) {
    maskOverlayShown = false;
    if (s.hideMaskOverlay) s.hideMaskOverlay();
  }
}

LRESULT CALLBACK ScanWindowFilter(int code, WPARAM wParam, LPARAM lParam) {
  try {
    const HACCEL table = ScanAccelerators();
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && globals.window != nullptr && message != nullptr) {
      // Inside the densitometer its own page takes the keys: Ctrl+W docks or floats it.
      const HWND page = DensitometerPage();
      const bool inPage =
          page != nullptr && (message->hwnd == page || IsChild(page, message->hwnd));
      if (table != nullptr &&
          TranslateAcceleratorA(inPage ? page : globals.window, table, message) != 0) {
        return TRUE;
      }
      if (HandleDeleteKey(*message) || HandleControlKey(*message)) {
        return TRUE;
      }
      HandleExtremeKeys(*message);
      HandleMaskKey(*message);
      if ((message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK) &&
          HitTestScanWindowButtons(globals.window, message->hwnd, message->pt)) {
        return TRUE;
      }
    }
  } catch (...) {
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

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

HWND PageAt(TabPage page) {
  switch (page) {
    case TabPage::General:
      return globals.generalPage;
    case TabPage::Frame:
      return globals.framePage;
    case TabPage::Densitometer:
      return DensitometerDocked() ? DensitometerPage() : nullptr;
  }
  return nullptr;
}

void ShowPage(HWND window, int index) {
  for (TabPage page : {TabPage::General, TabPage::Frame, TabPage::Densitometer}) {
    if (HWND shown = PageAt(page)) ShowWindow(shown, SW_HIDE);
  }
  const HWND page = PageAt(index == 0   ? TabPage::General
                           : index == 2 ? TabPage::Densitometer
                                        : TabPage::Frame);
  if (page == nullptr) {
    return;
  }
  const HWND tabs = GetDlgItem(window, IDC_SCAN_TABS);
  RECT area{};
  GetWindowRect(tabs, &area);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
  RECT pageRect{};
  GetWindowRect(page, &pageRect);
  const int width = pageRect.right - pageRect.left;
  const int left = area.left + (area.right - area.left - width) / 2;
  SetWindowPos(page, HWND_TOP, left, area.top + kPageTopOffset, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  InvalidateRect(page, nullptr, TRUE);
}

// The tab area grows to hold the taller page; the command buttons and the window follow.
void FitTabsToPages(HWND window) {
  constexpr int kMargin = 6;
  const HWND tabs = GetDlgItem(window, IDC_SCAN_TABS);
  RECT tabRect{};
  GetWindowRect(tabs, &tabRect);
  int needed = 0;
  for (HWND page : {globals.generalPage, globals.framePage}) {
    RECT pageRect{};
    if (page != nullptr && GetWindowRect(page, &pageRect)) {
      needed = std::max<int>(needed, kPageTopOffset + (pageRect.bottom - pageRect.top) + kMargin);
    }
  }
  const int delta = needed - (tabRect.bottom - tabRect.top);
  if (delta <= 0) {
    return;
  }
  (void)ResizeItem(window, IDC_SCAN_TABS, tabRect.right - tabRect.left, needed, true, true);
  for (int id : kCommandButtons) {
    MoveItemBy(window, id, 0, delta);
  }
  GrowWindowBy(window, 0, delta);
}

void AddTabs(HWND window) {
  const HWND tabs = GetDlgItem(window, IDC_SCAN_TABS);
  int index = 0;
  for (int textId : {IDS_TAB_SCAN_GENERAL, IDS_TAB_SCAN_FRAME}) {
    std::string text = LoadModuleString(textId);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index++),
                 reinterpret_cast<LPARAM>(&item));
  }
}

void SelectTab(HWND window, TabPage page) {
  SendDlgItemMessageA(window, IDC_SCAN_TABS, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  ShowPage(window, static_cast<int>(page));
}

// A picture a button gave back: a copy it made of ours is its own to delete, and so ours now.
void ReleaseButtonPicture(HBITMAP previous) {
  if (previous && previous != globals.scanFace.Get() && !IsScanWindowBitmap(previous))
    DeleteObject(previous);
}

// The Scan button's face: its icon and its text side by side, so the label stays legible.
void DrawScanButtonBitmap(HWND window, int iconId, int stringId) {
  const HWND button = GetDlgItem(window, IDC_SCAN_SCAN);
  const HBITMAP icon = ScanWindowBitmap(iconId);
  BITMAP iconInfo{};
  if (button == nullptr || icon == nullptr || GetObjectA(icon, sizeof iconInfo, &iconInfo) == 0) {
    return;
  }
  const std::string text = LoadModuleString(stringId);
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const auto font =
      reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(window, IDC_SCAN_CANCEL), WM_GETFONT, 0, 0));
  SIZE textSize{};
  {
    const UniqueSelection selectFont = SelectInto(dc, font);
    const std::string widest = LoadModuleString(IDS_BUTTON_SCAN_BATCH);
    GetTextExtentPoint32A(dc, widest.c_str(), static_cast<int>(widest.size()), &textSize);
  }
  const int width = iconInfo.bmWidth + kFaceTextGap + textSize.cx + 2;
  const int height = std::max<int>(iconInfo.bmHeight, textSize.cy);
  GdiObject<HBITMAP> face(CreateCompatibleBitmap(screen, width, height));
  ReleaseDC(nullptr, screen);
  {
    const UniqueSelection selectFace = SelectInto(dc, face.Get());
    RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    const HDC iconDc = CreateCompatibleDC(dc);
    {
      const UniqueSelection selectIcon = SelectInto(iconDc, icon);
      BitBlt(dc, 0, (height - iconInfo.bmHeight) / 2, iconInfo.bmWidth, iconInfo.bmHeight, iconDc,
             0, 0, SRCCOPY);
    }
    DeleteDC(iconDc);
    const UniqueSelection selectFont = SelectInto(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT textRect{iconInfo.bmWidth + kFaceTextGap, 0, width, height};
    SetTextColor(dc, RGB(255, 255, 255));
    OffsetRect(&textRect, -1, -1);
    DrawTextA(dc, text.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    OffsetRect(&textRect, 1, 1);
    DrawTextA(dc, text.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  DeleteDC(dc);
  ReleaseButtonPicture(reinterpret_cast<HBITMAP>(
      SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(face.Get()))));
  globals.scanFace = std::move(face);
}

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

void UpdateScanWindowBottomButtons(HWND window) {
  BottomButtonContext context;
  context.altDown = KeyDown(VK_MENU);
  context.shiftDown = KeyDown(VK_SHIFT);
  context.ctrlDown = KeyDown(VK_CONTROL);
  context.editingJob = globals.session.editingJob;
  context.batchMode = ScanOptions().SaveFile_Batch != 0;
  context.zoomed = globals.session.previewZoomed && globals.session.previewZoomed();
  context.rgbOutputForced = ScanOptions().General_Colour_Model_RGBModel != 0;
  context.outputMode = ScanOptions().CMS_Internal_to_Output;
  const BottomButtonTexts texts = ComputeBottomButtonTexts(CurrentScanFrame(), context);
  // Option runs the options dialog, or with Alt or Shift resets frames: each only when the
  // run offers it.
  const bool resetting = context.altDown || (context.shiftDown && !context.ctrlDown);
  EnableItem(window, IDC_SCAN_OPTION,
             resetting ? static_cast<bool>(globals.session.resetFrames)
                       : static_cast<bool>(globals.session.runOptions));
  (void)SetItemTextIfChanged(window, IDC_SCAN_OPTION, LoadModuleString(texts.optionString).c_str());
  (void)SetItemTextIfChanged(window, IDC_SCAN_PRESCAN,
                             LoadModuleString(texts.prescanString).c_str());
  const std::string cancel =
      LoadModuleString(CancelButtonString(globals.session.editingJob, false));
  if (SetItemTextIfChanged(window, IDC_SCAN_CANCEL, cancel.c_str())) {
    SendBasicModeCancelLabel(cancel);
  }
  if (texts.scanIcon != globals.scanFaceIcon || texts.scanString != globals.scanFaceString) {
    DrawScanButtonBitmap(window, texts.scanIcon, texts.scanString);
    globals.scanFaceIcon = texts.scanIcon;
    globals.scanFaceString = texts.scanString;
  }
}

constexpr const char* kPushedProperty = "ScanToolPushed";

// The greyed face: the one a frame of unprocessed 16-bit data shows.
int UnavailableFace(ScanToolButton button) {
  FrameSettings unprocessed{};
  unprocessed.bitsPerSample = 16;
  unprocessed.highDynamicRange = 1;
  return ToolButtonState(unprocessed, button, {}).bitmap;
}

// Whether the tool a button opens is part of this run.
bool ToolAvailable(ScanToolButton button) {
  const ScanWindowSession& s = globals.session;
  switch (button) {
    case ScanToolButton::Zoom:
      return static_cast<bool>(s.toggleZoom);
    case ScanToolButton::HighlightShadow:
      return static_cast<bool>(s.toggleHighlightShadowTool);
    case ScanToolButton::AutoAdjust:
      return static_cast<bool>(s.autoAdjust);
    case ScanToolButton::GlobalColour:
    case ScanToolButton::SelectiveColour:
      return ColourCorrectionDialogsAvailable();
    case ScanToolButton::Expert:
    case ScanToolButton::Gradation:
    case ScanToolButton::Histogram:
      return ToneDialogsAvailable();
  }
  return false;
}

// Tool buttons are drawn by the window, so that an unavailable tool shows its greyed face
// rather than the platform's embossed rendering of a disabled bitmap, which loses the glyph.
void DrawToolButton(const DRAWITEMSTRUCT& draw) {
  const auto bitmap = reinterpret_cast<HBITMAP>(GetWindowLongPtrA(draw.hwndItem, GWLP_USERDATA));
  const bool pushed =
      (draw.itemState & ODS_SELECTED) != 0 || GetPropA(draw.hwndItem, kPushedProperty) != nullptr;
  RECT frame = draw.rcItem;
  DrawFrameControl(draw.hDC, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  BITMAP info{};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) {
    return;
  }
  const HDC source = CreateCompatibleDC(draw.hDC);
  {
    const UniqueSelection select = SelectInto(source, bitmap);
    const int shift = pushed ? 1 : 0;
    const int x = (draw.rcItem.right - draw.rcItem.left - info.bmWidth) / 2 + shift;
    const int y = (draw.rcItem.bottom - draw.rcItem.top - info.bmHeight) / 2 + shift;
    BitBlt(draw.hDC, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  }
  DeleteDC(source);
  if ((draw.itemState & ODS_FOCUS) != 0) {
    RECT focus = draw.rcItem;
    InflateRect(&focus, -2, -2);
    DrawFocusRect(draw.hDC, &focus);
  }
}

void UpdateScanWindowButton(HWND window, ScanToolButton button, bool open) {
  const FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr) {
    return;
  }
  FrameSettings flags = *frame;
  ComputeToolChangeFlags(&flags, ToolDefaults{});
  ButtonContext context;
  context.open = open;
  const ButtonState state = ToolButtonState(flags, button, context);
  const HWND item = GetDlgItem(window, static_cast<int>(button));
  const bool available = ToolAvailable(button) && ClickOpensTool(flags, button);
  // A tool that is not part of this run shows its greyed face.
  const HBITMAP shown =
      ScanWindowBitmap(available                        ? state.bitmap
                       : button == ScanToolButton::Zoom ? IDB_TOOL_ZOOM_IN_OFF
                                                        : UnavailableFace(button));
  const bool pushed = GetPropA(item, kPushedProperty) != nullptr;
  if (reinterpret_cast<HBITMAP>(GetWindowLongPtrA(item, GWLP_USERDATA)) != shown ||
      pushed != state.pushed) {
    SetWindowLongPtrA(item, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(shown));
    if (state.pushed) {
      SetPropA(item, kPushedProperty, item);
    } else {
      RemovePropA(item, kPushedProperty);
    }
    InvalidateRect(item, nullptr, FALSE);
  }
  EnableWindow(item, available);
}

// A second click within 250 ms in the mid-tone zone, while the tool is on, opens the
// mid-tone pipette; every click switches the tool.
void ToggleHighlightShadowTool(HWND window) {
  constexpr DWORD kSecondClickMs = 250;
  const ScanWindowSession& s = globals.session;
  const bool toolOn = s.highlightShadowToolOn && s.highlightShadowToolOn();
  const DWORD now = GetTickCount();
  if (toolOn && globals.toolZone == static_cast<int>(ToolZoneCursor::MidTone) &&
      now - globals.lastToolClick <= kSecondClickMs) {
    (void)RunExpertDialog(window, ExpertDialogMode::MidTonePipette);
  }
  globals.lastToolClick = now;
  if (!toolOn) {
    SaveForUndo();
  }
  (void)s.toggleHighlightShadowTool();
}

void RunTool(HWND window, ScanToolButton button) {
  FrameSettings* frame = CurrentScanFrame();
  if (frame == nullptr || !ToolAvailable(button) || !ClickOpensTool(*frame, button)) {
    return;
  }
  const ScanWindowSession& s = globals.session;
  UpdateScanWindowButton(window, button, true);
  switch (button) {
    case ScanToolButton::Zoom: {
      // The zoom reads the image again: the library may ask it to stop meanwhile.
      globals.commandBusy = kCommandRunning;
      (void)s.toggleZoom();
      globals.commandBusy = kCommandIdle;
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
  FrameList* frames = globals.session.frames;
  const SourceImageState* source = globals.session.source;
  if (frames == nullptr || frames->Empty() || source == nullptr || !source->HasSource()) {
    return;
  }
  SaveForUndo();
  frames->ResetCurrentFrameArea(source->ScanExtent().x, source->ScanExtent().y);
  RefreshScanWindow();
  NotifyFrameChanged();
}

// Collapses the tab area to the command buttons, or brings it back.
void ToggleCollapsed(HWND window) {
  const HWND tabs = GetDlgItem(window, IDC_SCAN_TABS);
  RECT tabRect{};
  RECT buttonRect{};
  GetWindowRect(tabs, &tabRect);
  (void)ItemWindowRect(window, IDC_SCAN_PRESCAN, &buttonRect);
  const int distance = globals.collapsed ? -globals.collapseDistance : buttonRect.top - tabRect.top;
  globals.collapsed = !globals.collapsed;
  globals.collapseDistance = globals.collapsed ? distance : 0;
  ShowWindow(tabs, globals.collapsed ? SW_HIDE : SW_SHOW);
  const int selected = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
  if (globals.collapsed) {
    ShowWindow(globals.generalPage, SW_HIDE);
    ShowWindow(globals.framePage, SW_HIDE);
  }
  for (int id : kCommandButtons) {
    MoveItemBy(window, id, 0, -distance);
  }
  GrowWindowBy(window, 0, -distance);
  if (!globals.collapsed) {
    ShowPage(window, selected);
  }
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

// The help text of the control under the cursor, looking into the shown page over the tabs.
void ShowHelpLine(HWND window) {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT tabs{};
  GetWindowRect(GetDlgItem(window, IDC_SCAN_TABS), &tabs);
  if (PtInRect(&tabs, cursor) != 0) {
    for (auto [page, id] : {std::pair{globals.generalPage, IDD_GENERAL_PAGE},
                            std::pair{globals.framePage, IDD_FRAME_PAGE},
                            std::pair{PageAt(TabPage::Densitometer), IDD_DENSITOMETER_PAGE}}) {
      if (page != nullptr && IsWindowVisible(page)) {
        ShowHelpUnderCursor(window, id, page);
        return;
      }
    }
  }
  ShowHelpUnderCursor(window, IDD_SCAN_WINDOW, nullptr);
}

bool OutputModelEnabled(const OutputModelEntry& entry) {
  const bool ppub = ScanHostIsPPUB();
  switch (entry.model) {
    case kColourMatchingModel:
      return !ppub && globals.session.colourMatchingAvailable &&
             globals.session.colourMatchingAvailable();
    case kLabModel:
      return !ppub;
    case kTableCmykModel:
      return !ppub && ScanOptions().CMS_CMYK_Tab[0] != '\0';
    default:
      return true;
  }
}

// The image sources, and over the Scan button the output colour models.
void ShowContextMenu(HWND window, POINT screen) {
  const HMENU menu = CreatePopupMenu();
  int entries = 0;
  if (!globals.session.editingJob) {
    int active = -1;
    const std::vector<std::string> names = ScanSourceNames(&active);
    for (int i = 0;
         i < static_cast<int>(names.size()) && kFirstSourceCommand + i <= kLastSourceCommand; ++i) {
      const UINT flags = MF_STRING | (i == active ? MF_CHECKED : 0) |
                         (globals.session.activateSource ? 0 : MF_GRAYED);
      AppendMenuA(menu, flags, kFirstSourceCommand + i, names[static_cast<std::size_t>(i)].c_str());
      ++entries;
    }
  }
  if (PointInItem(window, IDC_SCAN_SCAN, screen)) {
    OptionsRecord& options = ScanOptions();
    if (entries > 0) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    }
    for (const OutputModelEntry& entry : kOutputModels) {
      const bool enabled = OutputModelEnabled(entry);
      if (!enabled && entry.model == kColourMatchingModel &&
          options.CMS_Internal_to_Output == entry.model) {
        options.CMS_Internal_to_Output = kPlainRgbModel;
      }
      const std::string name = LoadModuleString(entry.name);
      if (name.empty()) {
        continue;
      }
      const UINT flags = MF_STRING |
                         (options.CMS_Internal_to_Output == entry.model ? MF_CHECKED : 0) |
                         (enabled ? 0 : MF_GRAYED);
      AppendMenuA(menu, flags, entry.command, name.c_str());
      ++entries;
    }
  }
  if (entries > 0) {
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, window, nullptr);
  }
  DestroyMenu(menu);
}

// Over the highlight-and-shadow button the pointer shows which point a click will set.
bool SetZoneCursor(HWND window, HWND under) {
  const HWND button = GetDlgItem(window, static_cast<int>(ScanToolButton::HighlightShadow));
  const ScanWindowSession& s = globals.session;
  const FrameSettings* frame = CurrentScanFrame();
  if (under != button || !s.toggleHighlightShadowTool || frame == nullptr) {
    return false;
  }
  const bool toolOn = s.highlightShadowToolOn && s.highlightShadowToolOn();
  if (!toolOn) {
    if (KeyDown(VK_MENU) || ToolUnavailable(*frame, ScanToolButton::HighlightShadow)) {
      return false;
    }
    POINT point{};
    GetCursorPos(&point);
    ScreenToClient(button, &point);
    RECT client{};
    GetClientRect(button, &client);
    globals.toolZone =
        static_cast<int>(ButtonZoneCursor(point.x, point.y, client.right, client.bottom));
  }
  if (globals.toolZone == 0) {
    return false;
  }
  if (toolOn && s.setPipetteZone) {
    s.setPipetteZone(globals.toolZone);
  }
  const HCURSOR cursor = LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(globals.toolZone));
  if (cursor == nullptr) {
    return false;
  }
  SetCursor(cursor);
  return true;
}

// A request of another program to open an image: taken only when whole and while idle.
BOOL OnCopyData(const COPYDATASTRUCT* data) {
  const ScanWindowSession& s = globals.session;
  if (data == nullptr || data->lpData == nullptr || !s.openImage || (s.busy && s.busy())) {
    return FALSE;
  }
  const auto bytes = std::span(static_cast<const std::uint8_t*>(data->lpData), data->cbData);
  const std::optional<OpenImageRequest> request = ParseOpenImageRequest(bytes, s.sourceCount);
  if (!request) {
    return FALSE;
  }
  const bool opened = s.openImage(request->path, request->sourceSelector);
  if (opened) {
    RefreshScanWindow();
  }
  return opened ? TRUE : FALSE;
}

INT_PTR OnInitDialog(HWND window) {
  globals.window = window;
  HideModeList(window);
  AddTabs(window);
  globals.generalPage = CreateGeneralPage(window);
  globals.framePage = CreateFramePage(window);
  FitTabsToPages(window);
  CreateDensitometerPanel(window, globals.owner, SetMainWindowTitle);
  SelectTab(window, TabPage::Frame);
  UpdateScanWindowBottomButtons(window);
  ResetScanWindowButtons();
  RefreshScanWindow();
  SetTimer(window, kCorrectionTimer, kCorrectionTimerMs, nullptr);
  SetTimer(window, kHelpLineTimer, kHelpLineTimerMs, nullptr);
  SetTimer(window, kIdleTimer, kIdleTimerMs, nullptr);
  AddDialogTooltips(IDD_SCAN_WINDOW, window);
  MoveToSavedPosition(window, kPositionSlot);
  return TRUE;
}

// Takes every picture out of the window's picture items before they go: those the items
// loaded from the templates themselves, or copied, are theirs to delete but are not deleted
// by them; those of the window's own cache stay for the cache to delete.
BOOL CALLBACK ReleaseItemPicture(HWND item, LPARAM) {
  char className[16] = {};
  GetClassNameA(item, className, sizeof className);
  if (lstrcmpiA(className, "Static") != 0 ||
      (GetWindowLongA(item, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP)
    return TRUE;
  const auto picture = reinterpret_cast<HBITMAP>(SendMessageA(item, STM_SETIMAGE, IMAGE_BITMAP, 0));
  if (!picture) return TRUE;
  if (!IsScanWindowBitmap(picture)) DeleteObject(picture);
  return TRUE;
}

void OnDestroy(HWND window) {
  DestroyDensitometerPanel();
  EnumChildWindows(window, ReleaseItemPicture, 0);
  KillTimer(window, kCorrectionTimer);
  KillTimer(window, kHelpLineTimer);
  KillTimer(window, kIdleTimer);
  RemoveDialogTooltips(IDD_SCAN_WINDOW, window);
  if (globals.scanFace) {
    ReleaseButtonPicture(reinterpret_cast<HBITMAP>(
        SendDlgItemMessageA(window, IDC_SCAN_SCAN, BM_SETIMAGE, IMAGE_BITMAP, 0)));
  }
  globals.generalPage = nullptr;
  globals.framePage = nullptr;
  globals.window = nullptr;
  globals.scanFace.Reset();
  globals.scanFaceIcon = globals.scanFaceString = 0;
  globals.bitmaps.clear();
}

INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
        ShowPage(window, static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
        return TRUE;
      }
      return FALSE;
    }
    case WM_TIMER:
      if (wParam == kHelpLineTimer) {
        ShowHelpLine(window);
        return TRUE;
      }
      if (wParam == kIdleTimer) {
        if (globals.session.idleTick) {
          globals.session.idleTick();
        }
        UpdateScanWindowBottomButtons(window);  // the labels follow the modifier keys
        return TRUE;
      }
      if (wParam == kCorrectionTimer && globals.pending.Due(GetTickCount())) {
        CommitPendingCorrection(globals.framePage);
      }
      return TRUE;
    case WM_COPYDATA:
      SetWindowLongPtrA(window, DWLP_MSGRESULT,
                        OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam)));
      return TRUE;
    case WM_SETCURSOR:
      if (SetZoneCursor(window, reinterpret_cast<HWND>(wParam))) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_CONTEXTMENU: {
      POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (screen.x == -1 && screen.y == -1) {
        GetCursorPos(&screen);
      }
      ShowContextMenu(window, screen);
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

INT_PTR CALLBACK ScanWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleMessage(window, message, wParam, lParam);
  } catch (...) {
    return FALSE;
  }
}

}  // namespace

ScanWindowGlobals& ScanWindowState() { return globals; }

HBITMAP ScanWindowBitmap(int id, bool onPage) {
  if (id == 0) {
    return nullptr;
  }
  auto found = globals.bitmaps.find({id, onPage});
  if (found == globals.bitmaps.end()) {
    const HBITMAP bitmap = LoadPageBitmap(ModuleInstance(), MAKEINTRESOURCEA(id), onPage);
    found = globals.bitmaps.emplace(std::pair{id, onPage}, GdiObject<HBITMAP>(bitmap)).first;
  }
  return found->second.Get();
}

FrameSettings* CurrentScanFrame() {
  FrameList* frames = globals.session.frames;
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
  if (globals.session.frameChanged) {
    globals.session.frameChanged();
  }
}

void SaveForUndo() {
  if (globals.session.saveForUndo) {
    globals.session.saveForUndo();
  }
}

bool RunScanWindow(HWND owner, const ScanWindowSession& session) {
  if (globals.window != nullptr) {
    return true;
  }
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  globals.session = session;
  globals.owner = owner;
  globals.pending.Clear();
  globals.suppression = 0;
  keyNoticeShown = false;
  maskOverlayShown = false;
  extremeKey = ExtremeKey::None;
  filterHook.reset(
      SetWindowsHookExA(WH_MSGFILTER, ScanWindowFilter, nullptr, GetCurrentThreadId()));
  const HWND window = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_SCAN_WINDOW), owner,
                                         ScanWindowProc, 0);
  if (window == nullptr) {
    filterHook.reset();
    return false;
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  (void)EnterBasicModeIfSet(window);
  return true;
}

bool CloseScanWindow() {
  EndExtremeDisplay();
  CloseBasicDialog();
  if (globals.window != nullptr) {
    DestroyWindow(globals.window);
  }
  filterHook.reset();
  globals.session = {};
  return true;
}

HWND ScanWindowHandle() { return globals.window; }

void SelectScanWindowTab(int index) {
  if (globals.window != nullptr) SelectTab(globals.window, static_cast<TabPage>(index));
}

bool IsScanWindowBitmap(HBITMAP bitmap) {
  for (const auto& [id, cached] : globals.bitmaps) {
    if (cached.Get() == bitmap) return true;
  }
  return false;
}

bool HandleScanWindowCommand(HWND window, WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  if (globals.commandBusy != kCommandIdle && id != IDCANCEL && id != IDC_SCAN_CANCEL &&
      id != IDM_ACCEL_CLOSE) {
    return true;  // a long operation runs: only its cancel and the window's close get through
  }
  if (Contains(std::begin(kForwardedCommands), std::end(kForwardedCommands), id)) {
    if (id == IDC_SCAN_SCAN && BasicModeOn()) {
      KeepWindowInPlace(window);
    }
    if (globals.owner != nullptr) {
      SendMessageA(globals.owner, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    return true;
  }
  if (globals.inCommand) {
    return false;
  }
  globals.inCommand = true;
  bool handled = true;
  const auto tool = std::find_if(std::begin(kScanToolButtons), std::end(kScanToolButtons),
                                 [&](ScanToolButton b) { return static_cast<int>(b) == id; });
  if (tool != std::end(kScanToolButtons)) {
    RunTool(window, *tool);
    ContinueGuidedWorkflowIfWaiting();
  } else if (HandleBasicModeCommand(window, id)) {
  } else if (id == IDC_SCAN_OPTION && (KeyDown(VK_MENU) || KeyDown(VK_SHIFT))) {
    // With Alt the current frame is reset, with Shift the further frames too.
    if (globals.session.resetFrames) {
      SaveForUndo();
      globals.session.resetFrames(KeyDown(VK_SHIFT));
      RefreshScanWindow();
      NotifyFrameChanged();
    }
  } else if (id == IDC_SCAN_OPTION) {
    if (globals.session.runOptions) {
      globals.session.runOptions();
      RefreshScanWindow();
    }
  } else if (id == IDC_SCAN_EXPANDER && HIWORD(wParam) == STN_CLICKED) {
    ToggleCollapsed(window);
  } else if (id >= kFirstSourceCommand && id <= kLastSourceCommand) {
    if (globals.session.activateSource) {
      globals.session.activateSource(id - kFirstSourceCommand);
      RefreshScanWindow();
    }
  } else if (const auto* model =
                 std::find_if(std::begin(kOutputModels), std::end(kOutputModels),
                              [&](const OutputModelEntry& e) { return e.command == id; });
             model != std::end(kOutputModels)) {
    if (OutputModelEnabled(*model)) {
      ScanOptions().CMS_Internal_to_Output = model->model;
      if (globals.session.outputModelChanged) {
        globals.session.outputModelChanged();
      }
      RefreshScanWindow();
    }
  } else if (id == IDM_ACCEL_UNDO) {
    if (globals.session.swapWithSaved) {
      globals.session.swapWithSaved();
      RefreshScanWindow();
      NotifyFrameChanged();
    }
  } else if (id == IDM_ACCEL_SELECT_ALL) {
    SelectWholeImage();
    if (BasicModeOn() && globals.session.autoAdjust) {
      RunTool(window, ScanToolButton::AutoAdjust);
    }
  } else if (id == IDM_DENSITO_DOCK_OR_FLOAT) {
    ToggleDensitometerPlacement();
  } else {
    handled = false;
  }
  globals.inCommand = false;
  return handled;
}

bool HitTestScanWindowButton(HWND window, HWND child, ScanToolButton button, POINT screen) {
  const HWND item = GetDlgItem(window, static_cast<int>(button));
  RECT rect{};
  if (item == nullptr || child != item || !GetWindowRect(item, &rect) || !PtInRect(&rect, screen)) {
    return false;
  }
  // The command goes out at the press, so that a tool opens without waiting for the release;
  // a tool that cannot take the frame's data swallows the click.
  const FrameSettings* frame = CurrentScanFrame();
  if (ToolAvailable(button) && frame != nullptr && ClickOpensTool(*frame, button)) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<int>(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(item));
  }
  return true;
}

bool HitTestScanWindowButtons(HWND window, HWND child, POINT screen) {
  return window != nullptr &&
         std::any_of(std::begin(kScanToolButtons), std::end(kScanToolButtons),
                     [&](ScanToolButton button) {
                       return HitTestScanWindowButton(window, child, button, screen);
                     });
}

void ResetScanWindowButtons() {
  if (globals.window == nullptr) {
    return;
  }
  for (ScanToolButton button : kScanToolButtons) {
    const bool open = button == ScanToolButton::Zoom && globals.session.previewZoomed &&
                      globals.session.previewZoomed();
    UpdateScanWindowButton(globals.window, button, open);
  }
}

void RefreshScanWindow() {
  RefreshGeneralTab();
  RefreshFrameTab();
  if (globals.window != nullptr) {
    UpdateScanWindowBottomButtons(globals.window);
    ResetScanWindowButtons();
  }
}

void RefreshFrameTab() {
  if (globals.framePage != nullptr) {
    RefreshFramePage(globals.framePage);
  }
  if (globals.session.frameTabRefreshed) {
    globals.session.frameTabRefreshed();
  }
}

void RefreshGeneralTab() {
  if (globals.generalPage != nullptr) {
    RefreshGeneralPage(globals.generalPage);
  }
}

bool FlushPendingCorrection() {
  if (!globals.pending.Pending()) {
    return true;
  }
  CommitPendingCorrection(globals.framePage);
  return false;
}

void SuppressControlNotifications(bool release) {
  if (!release) {
    ++globals.suppression;
  } else if (globals.suppression > 0) {
    --globals.suppression;
  }
}

bool ControlNotificationsAllowed() { return globals.suppression == 0; }

}  // namespace vq

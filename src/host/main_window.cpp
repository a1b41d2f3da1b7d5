#include "host/main_window.h"

#include <windows.h>
#include <commctrl.h>
#include <dbt.h>
#include <shellapi.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/about_box.h"
#include "host/button_faces.h"
#include "host/clipboard_formats.h"
#include "host/fixed_pipette_palette.h"
#include "host/help_system.h"
#include "host/densitometer_panel.h"
#include "host/frame_page_fields.h"
#include "host/guided_workflow_palette.h"
#include "host/light_table_host.h"
#include "host/main_commands.h"
#include "host/main_window_preview.h"
#include "host/main_window_source.h"
#include "host/main_window_frames.h"
#include "host/run_state_reset.h"
#include "host/main_window_layout.h"
#include "host/main_window_picture_settings.h"
#include "host/set_point_pick.h"
#include "host/tool_dialog_host.h"
#include "host/main_window_state.h"
#include "host/negative_palette_host.h"
#include "host/main_window_title.h"
#include "host/main_window_zoom.h"
#include "host/overview_cursor.h"
#include "host/own_windows.h"
#include "host/scan_window.h"
#include "host/scan_window_state.h"
#include "host/scan_window_tools.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/prescan_interrupt.h"
#include "host/resource_ids.h"
#include "host/tool_palette.h"
#include "host/web_services.h"
#include "host/welcome_dialog.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "host/zoom_menu.h"
#include "jobs/iptc/iptc_data.h"
#include "jobs/job_manager.h"
#include "lighttable/light_table_window.h"
#include "core/app_folders.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_rendering.h"
#include "raw/navigator_panel.h"
#include "raw/picture_settings_window.h"
#include "ui/dialog_state.h"
#include "ui/help_line.h"
#include "ui/host_signature.h"
#include "ui/menu_button.h"
#include "ui/tooltips.h"
#include "ui/visual_styles.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

constexpr const char* kDialogClass = "QZDialog";
constexpr const char* kFloatingDialogClass = "QZFloatingDialog";
constexpr const char* kSystemDialogClass = "#32770";
constexpr int kSmallIconSize = 16;
constexpr UINT kHelpLineTimerMs = 250;
constexpr UINT kResizePollMs = 100;
constexpr const char* kFirstLaunchMovie = "FirstLaunchMovie.mov";
// Sent as the "other window" of a caption change that the group passes on among itself.
const HWND kGroupCaptionSender = reinterpret_cast<HWND>(static_cast<INT_PTR>(-1));
// The size grip: a scroll-bar child that the platform draws and sizes with.
constexpr DWORD kSizeGripStyle =
    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBS_SIZEGRIP;

HWND HostWindow() { return HostWindowOf(PluginState().host); }

std::uint32_t HostSig() {
  const PluginStateBlock& state = PluginState();
  return state.host != nullptr ? state.host->hostSig : 0;
}

// Test override: the process environment variable VQ_NO_LIGHT_TABLE_AT_START set to "1"
// keeps the light table closed at start whatever the option says, so that tests of other
// windows find the main window in front.
constexpr char kNoLightTableAtStartVariable[] = "VQ_NO_LIGHT_TABLE_AT_START";

bool OpensLightTableAtStart() {
  char value[4] = {};
  if (GetEnvironmentVariableA(kNoLightTableAtStartVariable, value, sizeof value) == 1 &&
      value[0] == '1') {
    return false;
  }
  return PluginState().settings.options.General_Open_PXB_Start != 0;
}

// The two dialog classes as copies of the platform's dialog class, registered while the
// main window runs.
class DialogClasses {
 public:
  DialogClasses();
  ~DialogClasses();
  DialogClasses(const DialogClasses&) = delete;
  DialogClasses& operator=(const DialogClasses&) = delete;

 private:
  UniqueIcon smallIcon_;
  UniqueIcon largeIcon_;
};

bool Contains(const std::vector<HWND>& list, HWND window) {
  return std::find(list.begin(), list.end(), window) != list.end();
}

LRESULT OnEnable(HWND window, WPARAM wParam, LPARAM lParam) {
  for (HWND w : CollectOwnWindows(kOwnWindowCapacity, false)) {
    if (w != window && (IsWindowEnabled(w) != FALSE) != (wParam != 0)) {
      EnableWindow(w, wParam != 0 ? TRUE : FALSE);
    }
  }
  return DefWindowProcA(window, WM_ENABLE, wParam, lParam);
}

// Every window of the dialog class hears this; the main window's session keeps the popup.
LRESULT OnActivateApp(HWND window, WPARAM wParam, LPARAM lParam) {
  MainWindowSession* const g = RunningMainWindow();
  const PluginStateBlock& state = PluginState();
  if (wParam != 0) {
    for (HWND w : CollectOwnWindows(kOwnWindowCapacity, true)) {
      if (IsWindowVisible(w)) {
        BringWindowToTop(w);
      }
    }
    if (g != nullptr && g->lastActivePopup != nullptr && IsWindow(g->lastActivePopup)) {
      BringWindowToTop(g->lastActivePopup);
    }
  } else if (g != nullptr) {
    const HWND table = state.lightTableWindow;
    const HWND base = table != nullptr && IsWindowVisible(table) ? table : state.mainWindow;
    g->lastActivePopup = base != nullptr ? GetLastActivePopup(base) : nullptr;
  }
  return DefWindowProcA(window, WM_ACTIVATEAPP, wParam, lParam);
}

// Own windows show one common caption state: activating one of them keeps all active.
LRESULT OnNcActivate(HWND window, WPARAM wParam, LPARAM lParam) {
  const HWND other = reinterpret_cast<HWND>(lParam);
  const std::vector<HWND> own = CollectOwnWindows(kOwnWindowCapacity, true);
  WPARAM active = wParam;
  if (other != nullptr && Contains(own, other)) {
    active = TRUE;
  } else if (other != kGroupCaptionSender) {
    for (HWND w : own) {
      if (w != window && w != other) {
        SendMessageA(w, WM_NCACTIVATE, active, reinterpret_cast<LPARAM>(kGroupCaptionSender));
      }
    }
  }
  const LPARAM passed = other == kGroupCaptionSender ? 0 : lParam;
  return DefWindowProcA(window, WM_NCACTIVATE, active, passed);
}

LRESULT DialogClassMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ENABLE:
      return OnEnable(window, wParam, lParam);
    case WM_ACTIVATEAPP:
      return OnActivateApp(window, wParam, lParam);
    case WM_NCACTIVATE:
      return OnNcActivate(window, wParam, lParam);
    default:
      return DefDlgProcA(window, message, wParam, lParam);
  }
}

LRESULT FloatingDialogClassMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCACTIVATE) {
    return OnNcActivate(window, wParam, lParam);
  }
  return DefDlgProcA(window, message, wParam, lParam);
}

DialogClasses::DialogClasses() {
  const HINSTANCE module = PluginState().moduleInstance;
  WNDCLASSEXA base{};
  base.cbSize = sizeof base;
  if (!GetClassInfoExA(nullptr, kSystemDialogClass, &base)) {
    return;
  }
  // A class left behind by an earlier run of this module is replaced.
  UnregisterClassA(kDialogClass, module);
  UnregisterClassA(kFloatingDialogClass, module);
  WNDCLASSEXA main = base;
  main.hInstance = module;
  main.lpfnWndProc = WindowProc<"DialogClassProc", DialogClassMessage>;
  main.lpszClassName = kDialogClass;
  // Unshared icons, destroyed with the classes: a shared one would stay for every load.
  largeIcon_.Reset(
      static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(IDI_MAIN_WINDOW), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0)));
  main.hIcon = largeIcon_.Get();
  smallIcon_.Reset(static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(IDI_MAIN_WINDOW),
                                                 IMAGE_ICON, kSmallIconSize, kSmallIconSize, 0)));
  main.hIconSm = smallIcon_.Get();
  RegisterClassExA(&main);
  WNDCLASSEXA floating = base;
  floating.hInstance = module;
  floating.lpfnWndProc = WindowProc<"FloatingDialogClassProc", FloatingDialogClassMessage>;
  floating.lpszClassName = kFloatingDialogClass;
  RegisterClassExA(&floating);
}

DialogClasses::~DialogClasses() {
  const HINSTANCE module = PluginState().moduleInstance;
  UnregisterClassA(kDialogClass, module);
  UnregisterClassA(kFloatingDialogClass, module);
  // The icons go with the members, after the classes that showed them.
}

// Posts the button's command when the press lies on it; true when posted.
bool PostCommandIfHit(HWND window, HWND child, int id, POINT screen) {
  const HWND item = GetDlgItem(window, id);
  RECT rect{};
  if (item == nullptr || child != item || !IsWindowEnabled(item) || !GetWindowRect(item, &rect) ||
      !PtInRect(&rect, screen)) {
    return false;
  }
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item));
  return true;
}

// The red-eye and pixel-cloning buttons act on the press. Themed buttons are drawn by the
// window and click as any button does.
bool HitTestMaskButtons(HWND window, HWND child, POINT screen) {
  return !VisualStylesActive() && (PostCommandIfHit(window, child, IDC_MAIN_RED_EYE, screen) ||
                                   PostCommandIfHit(window, child, IDC_MAIN_PIXEL_CLONING, screen));
}

// Hooks pass on with a null hook: the platform ignores it and follows the thread's chain.
LRESULT MainMessageFilter(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  const PluginStateBlock& state = PluginState();
  if (code == MSGF_DIALOGBOX && message != nullptr && PickFilmSamplePoint(*message)) return TRUE;
  if (code == MSGF_DIALOGBOX && message != nullptr && state.mainWindow != nullptr &&
      state.mainAccelerators != nullptr &&
      (message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK) &&
      HitTestMaskButtons(state.mainWindow, message->hwnd, message->pt)) {
    return TRUE;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Return in the main window or the scan-control window tells a guided step that waits for
// it to go on; the key goes no further.
bool TakeReturnForGuide(WPARAM key, LPARAM flags) {
  constexpr LPARAM kKeyUp = LPARAM{1} << 31;
  GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette();
  const HWND front = GetForegroundWindow();
  if (key != VK_RETURN || (flags & kKeyUp) != 0 || guide == nullptr || !guide->IsWaitingForStep() ||
      (front != PluginState().mainWindow && front != ScanWindowHandle())) {
    return false;
  }
  guide->ContinueAfterStep();
  return true;
}

LRESULT MainKeyboard(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && TakeReturnForGuide(wParam, lParam)) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

DWORD ResizeWatcher(void* parameter) {
  const HWND window = static_cast<HWND>(parameter);
  while ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
    Sleep(kResizePollMs);
  }
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_MAIN_RESIZE_ENDED, 0), 0);
  return 0;
}

void RecreateHelpLine(HWND window) {
  HWND old = GetDlgItem(window, IDC_MAIN_HELP_LINE);
  if (old == nullptr) {
    return;
  }
  RECT r{};
  GetWindowRect(old, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  const auto style =
      static_cast<DWORD>(GetWindowLongPtrA(old, GWL_STYLE)) & ~static_cast<DWORD>(SS_SUNKEN);
  const auto font = reinterpret_cast<HFONT>(SendMessageA(old, WM_GETFONT, 0, 0));
  DestroyWindow(old);
  HWND line =
      CreateWindowExA(0, "Static", "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MAIN_HELP_LINE)),
                      PluginState().moduleInstance, nullptr);
  SendMessageA(line, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void AddSizeGrip(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const int w = GetSystemMetrics(SM_CXHSCROLL);
  const int h = GetSystemMetrics(SM_CYVSCROLL);
  CreateWindowExA(0, "ScrollBar", "", kSizeGripStyle, client.right - w, client.bottom - h, w, h,
                  window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MAIN_SIZE_GRIP)),
                  PluginState().moduleInstance, nullptr);
}

void SetUpButtons(HWND window, MainWindowSession& g) {
  if (AttachMenuButton(window, IDC_MAIN_ZOOM)) {
    HWND zoom = GetDlgItem(window, IDC_MAIN_ZOOM);
    g.zoomButtonProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        zoom, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(&WindowProc<"ZoomButtonProc", ZoomButtonMessage>)));
    // Without visual styles the window draws the button's face itself (WM_DRAWITEM).
    if (!VisualStylesActive()) SendMessageA(zoom, BM_SETSTYLE, BS_OWNERDRAW, FALSE);
  }
  RecreateThemedPaletteButtons(window);
  if (HWND right = GetDlgItem(window, IDC_MAIN_FRAME_INFO_RIGHT)) {
    ShowWindow(right, SW_HIDE);
  }
  if (HWND slide = GetDlgItem(window, IDC_MAIN_SLIDE_NUMBER)) {
    RECT r{};
    GetWindowRect(slide, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    if (VisualStylesActive()) {
      InflateRect(&r, 1, 0);
      r.bottom += 1;
    } else {
      r.right -= 1;
    }
    OffsetRect(&r, 0, 2);
    MoveWindow(slide, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  }
}

void SubclassPreview(HWND window, MainWindowSession& g) {
  if (HWND preview = GetDlgItem(window, IDC_MAIN_PREVIEW)) {
    g.previewProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        preview, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(&WindowProc<"PreviewControlProc", PreviewControlMessage>)));
  }
  if (HWND info = GetDlgItem(window, IDC_MAIN_FRAME_INFO)) {
    g.frameInfoProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        info, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(&WindowProc<"FrameInfoButtonProc", FrameInfoButtonMessage>)));
  }
}

void RestoreSubclasses(HWND window, MainWindowSession& g) {
  const auto restore = [window](int item, WNDPROC& proc) {
    if (HWND control = GetDlgItem(window, item); control != nullptr && proc != nullptr) {
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    }
    proc = nullptr;
  };
  restore(IDC_MAIN_PREVIEW, g.previewProc);
  restore(IDC_MAIN_ZOOM, g.zoomButtonProc);
  restore(IDC_MAIN_FRAME_INFO, g.frameInfoProc);
  DetachMenuButton(window, IDC_MAIN_ZOOM);
}

void AddTooltips(HWND window) {
  AddDialogTooltips(IDD_MAIN_WINDOW, window);
  // The frame-information button has one tooltip for each half.
  HWND info = GetDlgItem(window, IDC_MAIN_FRAME_INFO);
  if (info == nullptr) {
    return;
  }
  RemoveItemTooltip(window, IDC_MAIN_FRAME_INFO);
  RECT r{};
  GetClientRect(info, &r);
  const int half = r.right / 2;
  AddItemRectTool(IDD_MAIN_WINDOW, window, IDC_MAIN_FRAME_INFO, 0, 0, half, r.bottom);
  AddItemRectTool(IDD_MAIN_WINDOW, window, IDC_MAIN_FRAME_INFO_RIGHT, half, 0, r.right, r.bottom);
}

BOOL InitMainWindow(HWND window, MainWindowSession& g) {
  PluginStateBlock& state = PluginState();
  if (HWND host = HostWindow()) {
    EnableWindow(host, FALSE);
  }
  if (DialogPositionTable* positions = DialogPositions()) {
    g.placesStored = LoadDialogPositions(*positions, state.preferencesStore,
                                         state.companion.createApplication != nullptr);
  }
  MoveToSavedPosition(window, 0);
  g.initialising = true;
  g.sizeChangeGuard = false;
  LoadMainWindowBitmaps();
  SetUpButtons(window, g);
  RecreateHelpLine(window);
  AddSizeGrip(window);
  PaintPreviewFrameWhole(window);
  RefreshToolPaletteIcons(window);
  LayoutToolPalette(window);
  RefreshPictureIndexSpin(window);
  g.initialising = false;
  CreateTooltipWindow(window);
  SubclassPreview(window, g);
  ConnectPreview(window,
                 {CheckMainPrescanInterrupt, ForgetPrescanZoomRequest, ApplyPrescanZoomRequest});
  FramePreviewCalls toolCalls;
  toolCalls.refreshScanFields = RefreshScanWindow;
  toolCalls.measureDensitometerAt = [](POINT p) { MeasureDensitometerAt(p); };
  // After a frame's area changed on the preview, every readout follows it.
  toolCalls.measureDensitometerAtCursor = [] {
    MeasureDensitometerAtCursor();
    (void)RefreshFixedPipettePalette();
  };
  toolCalls.paintLoupeFrameImage = [] { PaintLoupeFrameImage(nullptr); };
  toolCalls.postStartPrescan = [window] {
    PostMessageA(window, WM_COMMAND, IDM_MAIN_START_PRESCAN, 0);
  };
  toolCalls.showFrameNumbers = [window] { ShowFrameNumbersAWhile(window); };
  toolCalls.clampScaleToDevice = [](const FrameSettings& frame, float scale) {
    (void)ClampScaleToResolutionRange(&scale, frame.outputResolution,
                                      CurrentFramePageContext().device);
    return scale;
  };
  toolCalls.pictureSettingsRefresh = UpdatePictureSettingsDialog;
  toolCalls.invalidatePictureSettingsPreview = InvalidatePictureSettingsPreview;
  ConnectFramePreview(window, std::move(toolCalls));
  ConnectPictureSettings();
  ConnectToolDialogs(window);
  if (!IsHostMXAp(HostSig())) {
    ShowWindow(window, SW_SHOW);
  }
  UpdateWindow(window);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  RefreshToolPaletteIcons(window);
  AddTooltips(window);
  SetMainWindowTitle();
  (void)DestroySplash();
  g.sizeChangeGuard = true;
  if (CurrentSourceImage().HasSource()) {
    // The frames the last run left on the image come back (a new image starts as one frame
    // of the whole picture), and the preview shows the current one as it was turned.
    ResetScanState(nullptr);
    g.scanSession.source = &CurrentSourceImage();
    PreviewTakesFrameOrientation(g.frames.Head());
    RestoreStoredPreviewBox();
    // A new image's single frame takes the IPTC data remembered for it, or the file's own.
    AdoptSourceIptcData();
  }
  FitMainWindowToImage(window, CurrentSourceImage().HasSource());
  g.previewScale = CurrentPreviewScale(window);
  RebuildZoomMenu();
  // Image files dropped on the window become the run's source.
  DragAcceptFiles(window, TRUE);
  SetTimer(window, IDT_MAIN_HELP_LINE, kHelpLineTimerMs, nullptr);
  if (const GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette();
      guide && guide->OpenAtStartupRequested()) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_MAIN_GUIDE, BN_CLICKED), 0);
  }
  return TRUE;
}

void OnDestroy(HWND window, MainWindowSession& g) {
  PluginStateBlock& state = PluginState();
  DragAcceptFiles(window, FALSE);
  // Stored for the view it was made for: the preview still knows whether it is zoomed.
  (void)SaveMainWindowSize(state.preferencesStore, window, CurrentOriginalSituation(),
                           PreviewZoomed());
  DisconnectFramePreview();
  DisconnectPreview();
  RemoveDialogTooltips(IDD_MAIN_WINDOW, window);
  DestroyTooltipWindow(window);
  KillTimer(window, IDT_MAIN_HELP_LINE);
  RestoreSubclasses(window, g);
  FreeMainWindowBitmaps();
  FreeOverviewCursors();
  g.loopDone = true;
  state.mainWindow = nullptr;
}

// The first dropped file that opens as an image is shown; the others are ignored.
void OnDropFiles(HWND window, HDROP drop) {
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  bool opened = false;
  for (UINT i = 0; i < count && !opened; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    if (DragQueryFileW(drop, i, name.data(), length + 1) == length) {
      name.resize(length);
      opened = OpenDroppedImage(window, std::filesystem::path(name));
    }
  }
  DragFinish(drop);
  if (!opened) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  AutoAdjustAfterPrescan(window);
}

void OnTimer(HWND window, MainWindowSession& g, WPARAM timer) {
  if (g.foregroundOnce) {
    g.foregroundOnce = false;
    const OwnWindowHandles own = CurrentOwnWindows();
    const HWND front = own.guide != nullptr        ? own.guide
                       : own.scanWindow != nullptr ? own.scanWindow
                                                   : window;
    if (GetForegroundWindow() != front && !OpensLightTableAtStart()) {
      SetForegroundWindow(front);
    }
  }
  if (timer == IDT_MAIN_FRAME_NUMBERS) {
    EndFrameNumbers(window);
    return;
  }
  if (timer == IDT_MAIN_HELP_LINE) {
    KillTimer(window, IDT_MAIN_HELP_LINE);
    ShowHelpUnderCursor(window, IDD_MAIN_WINDOW, nullptr);
    (void)MeasurePendingChartForPreview();
    // A filter pass that finished on its worker replaces the unfiltered preview.
    (void)PollPreviewFilterWorkers(g.preview);
    SetTimer(window, IDT_MAIN_HELP_LINE, kHelpLineTimerMs, nullptr);
  }
}

INT_PTR OnNotify(HWND window, NMHDR* notify) {
  if (notify->code == TTN_NEEDTEXTA) {
    // No text (and so no tip) while one of the window's menus is open: the toolkit checks.
    SupplyTooltipText(IDD_MAIN_WINDOW, window, notify);
    return TRUE;
  }
  if (notify->code == static_cast<UINT>(NM_CUSTOMDRAW) && VisualStylesActive()) {
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(notify);
    if (draw->dwDrawStage == CDDS_PREERASE) {
      if (static_cast<int>(notify->idFrom) == IDC_MAIN_ZOOM) {
        DrawZoomButtonFace(window, IDC_MAIN_ZOOM, draw->hdc, draw->rc, draw->uItemState);
      } else {
        DrawPaletteButton(notify->hwndFrom, draw->hdc, draw->rc, draw->uItemState);
      }
      SetWindowLongPtrA(window, DWLP_MSGRESULT, CDRF_SKIPDEFAULT);
      return TRUE;
    }
  }
  return FALSE;
}

void OnSizing(HWND window, MainWindowSession& g, WPARAM edge, RECT* proposed) {
  if (g.busy != BusyState::Idle) {
    GetWindowRect(window, proposed);
    return;
  }
  if (!g.resizeWatcher) {
    g.resizeWatcher = StartModuleThread<"ResizeWatcherThread", ResizeWatcher>(window);
  }
  if (g.sizeChangeGuard) {
    ConstrainMainWindowRect(window, static_cast<int>(edge), proposed);
  }
}

void OnSize(HWND window, MainWindowSession& g, WPARAM kind) {
  if (kind == SIZE_MINIMIZED || !g.sizeChangeGuard) {
    return;
  }
  LayoutMainWindow(window);
  if (!PreviewZoomed()) {
    ResetZoomMenuCache();
  }
  g.previewScale = CurrentPreviewScale(window);
  RebuildZoomMenu();
  // The size is kept for pictures of this kind and shape; without a picture there is none.
  // A fit to a new zoom box is no choice of the user's, and its caller reads the view anew.
  if (g.fittingToZoom) {
    return;
  }
  if (!g.initialising && CurrentSourceImage().HasSource()) {
    (void)SaveMainWindowSize(PluginState().preferencesStore, window, CurrentOriginalSituation(),
                             PreviewZoomed());
  }
  // A size change without a border drag (maximising, fitting) is final at once; a drag is
  // read again when the button comes up.
  if (!g.resizeWatcher && !g.initialising) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_MAIN_RESIZE_ENDED, 0), 0);
  }
}

MainWindowSession* SessionOf(HWND window) {
  return reinterpret_cast<MainWindowSession*>(GetWindowLongPtrA(window, DWLP_USER));
}

INT_PTR HandleMainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The run that made the window hands it its session, which it keeps while it exists.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
  }
  MainWindowSession* const session = SessionOf(window);
  if (session == nullptr) {
    return FALSE;
  }
  MainWindowSession& g = *session;
  switch (message) {
    case WM_INITDIALOG:
      RegisterClipboardFormats();
      PluginState().mainWindow = window;
      g.foregroundOnce = true;
      return InitMainWindow(window, g);
    case WM_DESTROY:
      OnDestroy(window, g);
      return TRUE;
    case WM_SIZE:
      OnSize(window, g, wParam);
      return TRUE;
    case WM_SIZING:
      OnSizing(window, g, wParam, reinterpret_cast<RECT*>(lParam));
      return TRUE;
    case WM_QUERYOPEN:
      if (g.busy != BusyState::Idle) {
        SetWindowLongPtrA(window, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    case WM_SETCURSOR: {
      const BOOL set = UpdateOverviewCursor(window) ? TRUE : FALSE;
      SetWindowLongPtrA(window, DWLP_MSGRESULT, set);
      return set;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if ((pos->flags & SWP_NOMOVE) == 0 && !IsIconic(window)) {
        SetSavedPosition(0, pos->x, pos->y);
      }
      return FALSE;
    }
    case WM_NOTIFY:
      return OnNotify(window, reinterpret_cast<NMHDR*>(lParam));
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != IDC_MAIN_ZOOM) return FALSE;
      DrawZoomButtonFace(window, IDC_MAIN_ZOOM, item->hDC, item->rcItem, item->itemState);
      return TRUE;
    }
    case WM_DISPLAYCHANGE:
      if (g.busy == BusyState::Idle) {
        FitMainWindowToImage(window, false);
      }
      return TRUE;
    case WM_COMMAND:
      return HandleMainCommand(window, wParam, lParam);
    case WM_TIMER:
      OnTimer(window, g, wParam);
      return TRUE;
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_MAIN_HELP_LINE) {
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, HelpLineColour());
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
      }
      return FALSE;
    case WM_LBUTTONDOWN:
      HandleMainWindowClick(window);
      return TRUE;
    case WM_MOUSEMOVE:  // the densitometer reads the preview under the mouse
      MeasureDensitometerAtCursor();
      return FALSE;
    case WM_DROPFILES:
      OnDropFiles(window, reinterpret_cast<HDROP>(wParam));
      return TRUE;
    case WM_DEVICECHANGE:
      // Removable media only matter to the light table, which is not part of this version.
      return TRUE;
    default:
      return FALSE;
  }
}

// The run's only message loop: each message goes to the first own window that takes it
// as a dialog message; only the main window's end stops it.
void RunMessageLoop(const MainWindowSession& g) {
  MSG msg{};
  while (!g.loopDone) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1) {
      continue;
    }
    bool taken = false;
    for (HWND w : ListOwnWindows()) {
      if (w != nullptr && IsDialogMessageA(w, &msg)) {
        taken = true;
        break;
      }
    }
    if (!taken) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

void OpenScanWindow(HWND window, MainWindowSession& g) {
  PluginStateBlock& state = PluginState();
  ScanWindowSession& session = g.scanSession;
  session.frames = &g.frames;
  session.source = CurrentSourceImage().HasSource() ? &CurrentSourceImage() : nullptr;
  session.scanSettings = &state.settings.defaultSettings;
  session.previewSwapsAxes = [] { return MainCurrentFrame().quarterTurns % 2 != 0; };
  session.frameChanged = [window] {
    InvalidateRect(GetDlgItem(window, IDC_MAIN_PREVIEW), nullptr, FALSE);
    RefreshDensitometer();
    RefreshOrientationIcons(DensitometerPage());
    RefreshToolPaletteIcons(window);
    LayoutToolPalette(window);
  };
  session.activateSource = [window](int position) { (void)ActivateListedSource(window, position); };
  session.previewZoomed = [] { return PreviewZoomed(); };
  session.toggleZoom = [window] {
    if (PreviewZoomed()) {
      LeaveZoom(window);
    } else if (const double step = NextZoomInStep(); step != 0.0) {
      ZoomToPercent(window, ZoomPercentOfScale(step));
    }
    return PreviewZoomed();
  };
  ConnectScanWindowTools(window, session);
  ConnectSetPointPipettes(window, session);
  (void)RunScanWindow(window, session);
}

// The product's introduction plays once, on the first start; without the data folder the
// start counts as seen all the same.
void PlayFirstLaunchMovie() {
  OptionsRecord& options = PluginState().settings.options;
  if (options.Special_isNotFirstLaunch != 0) {
    return;
  }
  std::string folder;
  if (GetProductDataFolder(folder)) {
    OpenMovieFile(folder + kFirstLaunchMovie, false);
  }
  options.Special_isNotFirstLaunch = 1;
}

// The windows that open beside the main window, and what a start offers once.
// When the options ask for it, the run opens on the light table: the browser button's
// command, queued behind the windows' first drawing. Under the family host 'MXAp' the light
// table opens in the main window's place, which stays hidden behind it; where the light table
// cannot open, the main window shows there too. A job being edited opens neither.
void OpenStartView(HWND window, const MainWindowSession& g) {
  if (!IsHostMXAp(HostSig())) {
    if (OpensLightTableAtStart() && !g.scanSession.editingJob) {
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_MAIN_BROWSER, BN_CLICKED), 0);
    }
    return;
  }
  if (IsWindowVisible(window)) return;
  if (!g.scanSession.editingJob && ShowLightTable()) return;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  UpdateOwnWindows();
}

void OpenStartWindows(HWND window, MainWindowSession& g) {
  {
    const VisualStyleScope styles;
    OpenScanWindow(window, g);
  }
  ShowPictureSettingsForSource(window);
  ShowVexafilPalette(window);
  OpenLightTable(window);
  // Windows the user placed stay where they were left.
  if (!g.placesStored) KeepPaletteUncovered(window);
  // The picture is read once the window has its place and size beside the others.
  if (PrescanIntoPreview(window)) AutoAdjustAfterPrescan(window);
  g.previewScale = CurrentPreviewScale(window);
  RebuildZoomMenu();
  ShowWelcome(false);
  UpdateOwnWindows();
  (void)CheckWelcomeShown(PluginState().preferencesStore, false);
  UpdateOwnWindows();
  PlayFirstLaunchMovie();
  OpenStartView(window, g);
}

}  // namespace

MainWindowSession::MainWindowSession() = default;
MainWindowSession::~MainWindowSession() = default;

MainWindowSession* RunningMainWindow() {
  // Only the window this module made keeps a session there.
  return DialogStateIfRunBy<MainWindowSession>(PluginState().mainWindow,
                                               &DialogProc<"MainWindowProc", HandleMainMessage>);
}

PreviewContext* RunningPreview() {
  MainWindowSession* const g = RunningMainWindow();
  return g != nullptr ? &g->preview : nullptr;
}

FrameSettings& MainCurrentFrame() {
  MainWindowSession* const g = RunningMainWindow();
  return g == nullptr || g->frames.Empty() ? PluginState().settings.currentSettings
                                           : g->frames.Head();
}

MainWindowOutcome RunMainWindow() {
  PluginStateBlock& state = PluginState();
  // The window's run owns its session: the window reaches it while it exists, and what runs
  // here before and after sees it directly.
  MainWindowSession g;
  g.frames.AppendFrameCopy(state.settings.currentSettings);
  const HWND host = HostWindow();
  const std::uint32_t sig = HostSig();
  const bool ownHost = IsOwnHostApplication(sig);
  const std::vector<HWND> hiddenPalettes = HideHostPalettes();
  {
    const DialogClasses classes;
    UniqueHook msgFilterHook(SetWindowsHookExA(WH_MSGFILTER,
                                               HookProc<"MainMessageFilterHook", MainMessageFilter>,
                                               nullptr, GetCurrentThreadId()));
    // Only this thread's keys: a hook for all threads would load the module into every
    // other program on the desktop.
    UniqueHook keyboardHook(SetWindowsHookExA(
        WH_KEYBOARD, HookProc<"MainKeyboardHook", MainKeyboard>, nullptr, GetCurrentThreadId()));
    CreateGuidedWorkflowPalette(g);
    HWND window = nullptr;
    {
      // The window's controls are made with the module's own common controls, so that they
      // follow the visual styles when the platform has them on.
      const VisualStyleScope styles;
      window = CreateDialogParamA(state.moduleInstance, MAKEINTRESOURCEA(IDD_MAIN_WINDOW), nullptr,
                                  DialogProc<"MainWindowProc", HandleMainMessage>,
                                  reinterpret_cast<LPARAM>(&g));
    }
    if (window != nullptr) {
      UpdateWindow(window);
      if (ownHost && host != nullptr && !OpensLightTableAtStart()) {
        ShowWindow(host, SW_HIDE);
      }
      OpenStartWindows(window, g);
      if (ownHost && host != nullptr && OpensLightTableAtStart()) {
        ShowWindow(host, SW_HIDE);
      }
      SetMainWindowTitle();
      UpdateOwnWindows();
      RunMessageLoop(g);
    } else {
      g.userCancelled = true;
    }
    ShutdownWorkroster();
    CloseLightTable();
    ClosePictureSettings();
    DestroyVexafilPalette();
    DisconnectToolDialogs();
    DestroyGuidedWorkflowPalette(g);
    (void)CloseScanWindow();
    keyboardHook.Reset();
    msgFilterHook.Reset();
  }
  if (!g.userCancelled && !g.frames.Empty()) {
    state.settings.currentSettings = g.frames.Head();
  }
  // The frames are kept for the next window and for a batch run of them, which reads them
  // from the store.
  StoreFrames(g.frames);
  g.frames.FreeFrameList();
  ShowHostPalettes(hiddenPalettes);
  state.mainWindow = nullptr;
  if (host != nullptr) {
    EnableWindow(host, TRUE);
    if (ownHost) {
      ShowWindow(host, SW_SHOWNORMAL);
    }
    BringWindowToTop(host);
  }
  g.resizeWatcher.Reset();
  return g.userCancelled ? MainWindowOutcome::Cancel : MainWindowOutcome::Scan;
}

void RefreshPictureIndexSpin(HWND window) {
  // An image file holds one picture: the spin shows the index within 1 to the count.
  HWND spin = GetDlgItem(window, IDC_MAIN_PICTURE_INDEX);
  if (spin == nullptr) {
    return;
  }
  constexpr int kPictureCount = 0;
  SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(kPictureCount, 1));
  SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(0, 0));
}

}  // namespace vq

// The scan-control window on a real image, driven with real clicks and key strokes: the
// Frame page shows the frame, typed values reach the frame and read back in each unit, the
// lists switch the frame's settings and the buttons pass their commands on.
#include <doctest/doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/app_folders.h"
#include "core/error_log.h"
#include "core/scratch_folder.h"  // tests/core
#include "core/settings_root.h"   // tests/core
#include "core/win32_handles.h"
#include "host/companion_bridge.h"
#include "host/densitometer_panel.h"
#include "host/densitometer_rules.h"
#include "host/frame_page_fields.h"
#include "host/plugin_state_block.h"
#include "host/scan_window_options.h"
#include "host/resource_ids.h"
#include "host/scan_tool_buttons.h"
#include "host/scan_window.h"
#include "host/scan_window_state.h"
#include "pipeline/frame_init.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_driver.h"
#include "ui/gui_input.h"
#include "ui/image_type.h"
#include "ui/tooltips.h"
#include "ui/visual_styles.h"
#include "scan_store_fixture.h"

namespace vq {
namespace {

using test::ClickItem;
using test::Key;
using test::ScratchFolder;

// Waits for `done` while this thread's messages flow, as in the main loop (the window lives
// on this thread).
bool WaitFor(const std::function<bool()>& done, DWORD milliseconds = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > milliseconds) return false;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageA(ScanWindowHandle(), &message)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

constexpr int kImageWidth = 600;
constexpr int kImageHeight = 450;

std::string WriteImage(const ScratchFolder& folder) {
  std::vector<std::uint8_t> data;
  WritePsdHeader(&data, 3, kImageHeight, kImageWidth, 8);
  data.resize(data.size() + 3u * kImageWidth * kImageHeight, 0x80);
  const std::string path = folder.File("picture.psd");
  FILE* file = std::fopen(path.c_str(), "wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

// The main window's stand-in: it records the commands passed on to it.
std::vector<int> forwarded;
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    forwarded.push_back(LOWORD(wParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeOwner() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = OwnerProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ScanWindowTestOwner";
  RegisterClassA(&windowClass);
  return CreateWindowA("ScanWindowTestOwner", "Owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                       nullptr, GetModuleHandleA(nullptr), nullptr);
}

struct Fixture {
  ScratchFolder folder;
  SourceImageState source;
  FrameList frames;
  FrameSettings scanSettings{};
  HWND owner = MakeOwner();
  int changes = 0;
  bool swap = false;
  std::string openedPath;
  std::int32_t posNeg = 0;
  int resets = 0;
  bool highlightShadowOn = false;
  bool zoomed = false;
  bool zoomFails = false;
  bool swapFails = false;
  bool posNegFails = false;
  int swaps = 0;
  std::vector<int> extremeCalls;  // 0 darkest shown, 1 brightest shown, 2 hidden
  ScanWindowSession session;      // the window refers to it while it is open

  // `styled`: the window is made with the visual styles, as the shell makes it. Without
  // `imageShown` the run starts with no image in the session, as before one is opened.
  explicit Fixture(bool styled = false, bool imageShown = true) {
    REQUIRE(source.OpenSourceImageFile(WriteImage(folder)) == Status::Ok());
    OptionsRecord& options = ScanOptions();
    std::memset(&options, 0, sizeof options);
    options.General_Q_Factor = 1.5;
    options.Internal_Lock = 1;
    options.Internal_Target[1] = 255;
    options.Internal_Range[1] = 255;
    FrameInitContext context;
    context.options = &options;
    context.sourceWidth = source.ScanExtent().x;
    context.sourceHeight = source.ScanExtent().y;
    context.sourceResolution = source.Steps().maxResolution;
    InitFrameSettings(&scanSettings, false, context);
    scanSettings.lockPixelDimension = 0;
    frames.AppendFrameCopy(scanSettings);
    session.frames = &frames;
    session.source = imageShown ? &source : nullptr;
    session.scanSettings = &scanSettings;
    session.previewSwapsAxes = [this] { return swap; };
    session.frameChanged = [this] { ++changes; };
    session.positiveNegative = [this](std::int32_t value) {
      if (posNegFails) throw std::runtime_error("list failed");
      posNeg = value;
    };
    session.toggleZoom = [this] {
      if (zoomFails) throw std::bad_alloc();
      return zoomed = !zoomed;
    };
    session.previewZoomed = [this] { return zoomed; };
    session.swapWithSaved = [this] {
      if (swapFails) throw std::runtime_error("undo failed");
      ++swaps;
    };
    session.resetFrames = [this](bool all) { resets += all ? 10 : 1; };
    session.toggleHighlightShadowTool = [this] { return highlightShadowOn = !highlightShadowOn; };
    session.highlightShadowToolOn = [this] { return highlightShadowOn; };
    session.deleteCurrentFrame = [this] { frames.DeleteCurrentFrame(); };
    session.showExtremePoint = [this](bool brightest) {
      extremeCalls.push_back(brightest ? 1 : 0);
      ShowHeldKeyResolution(brightest);
    };
    session.hideExtremePoint = [this] {
      extremeCalls.push_back(2);
      ShowResolutionAndScreenFields();
    };
    session.openImage = [this](const std::string& path, int selector) {
      openedPath = path;
      return selector == 0;
    };
    (void)CreateTooltipWindow(owner);
    // The window's key filter works only while the run's accelerators are loaded.
    PluginState().mainAccelerators =
        LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAIN_ACCELERATORS));
    std::optional<VisualStyleScope> styles;
    if (styled) styles.emplace();
    REQUIRE(RunScanWindow(owner, session));
  }
  ~Fixture() {
    CloseScanWindow();
    PluginState().mainAccelerators = nullptr;
    DestroyTooltipWindow(owner);
    DestroyWindow(owner);
  }
  FrameSettings& Frame() { return frames.Head(); }
};

// The page that holds the control (the Frame page is a child of the window).
struct PageSearch {
  int id;
  HWND page;
};

BOOL CALLBACK MatchPage(HWND child, LPARAM data) {
  auto* s = reinterpret_cast<PageSearch*>(data);
  if (IsWindowVisible(child) && GetDlgItem(child, s->id) != nullptr &&
      GetParent(child) == ScanWindowHandle()) {
    s->page = child;
    return FALSE;
  }
  return TRUE;
}

HWND PageWith(int id) {
  PageSearch search{id, nullptr};
  EnumChildWindows(ScanWindowHandle(), MatchPage, reinterpret_cast<LPARAM>(&search));
  return search.page;
}

// Shows the tab page as a click on its tab would, and returns the page that holds `id`.
HWND ShowTabWith(int tab, int id) {
  const HWND window = ScanWindowHandle();
  SendDlgItemMessageA(window, IDC_SCAN_TABS, TCM_SETCURSEL, tab, 0);
  NMHDR header{GetDlgItem(window, IDC_SCAN_TABS), IDC_SCAN_TABS, TCN_SELCHANGE};
  SendMessageA(window, WM_NOTIFY, IDC_SCAN_TABS, reinterpret_cast<LPARAM>(&header));
  return PageWith(id);
}

std::string Text(HWND page, int id) {
  char text[256] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

void TypeInto(HWND page, int id, const char* text) {
  ClickItem(page, id);
  REQUIRE(WaitFor([&] { return GetFocus() == GetDlgItem(page, id); }));
  SendDlgItemMessageA(page, id, EM_SETSEL, 0, -1);
  for (const char* c = text; *c != '\0'; ++c) {
    const SHORT key = VkKeyScanA(*c);
    Key(LOBYTE(key), true);
    Key(LOBYTE(key), false);
  }
  const std::string wanted = text;
  REQUIRE(WaitFor([&] { return Text(page, id) == wanted; }));
}

TEST_CASE("the Frame page shows the frame and takes typed values") {
  Fixture fixture;
  const HWND window = ScanWindowHandle();
  REQUIRE(window != nullptr);
  SetForegroundWindow(window);
  REQUIRE(WaitFor([&] { return GetForegroundWindow() == window; }));
  const HWND page = PageWith(IDC_FRAME_QFACTOR);
  REQUIRE(page != nullptr);
  (void)WaitFor([] { return false; }, 300);
  (void)test::SaveWindowShot(window, "scan_window_frame");

  // The whole image at 72 ppi, shown in inches.
  CHECK(Text(page, IDC_FRAME_UNSCALED_FIRST) == "8.3");
  CHECK(Text(page, IDC_FRAME_UNSCALED_SECOND) == "6.3");
  CHECK(Text(page, IDC_FRAME_LENGTH_UNIT_FIRST) == "inch");
  CHECK_FALSE(Text(page, IDC_FRAME_FILE_SIZE).empty());

  SUBCASE("a typed output width changes both linked scales") {
    TypeInto(page, IDC_FRAME_OUTPUT_FIRST, "4.2");
    CHECK(fixture.Frame().scaleX == doctest::Approx(50.4).epsilon(0.01));
    CHECK(fixture.Frame().scaleY == fixture.Frame().scaleX);
    CHECK(Text(page, IDC_FRAME_SCALE_SECOND) == Text(page, IDC_FRAME_SCALE_FIRST));
    CHECK(fixture.changes > 0);
  }
  SUBCASE("the unit label cycles the unit and the fields follow") {
    ClickItem(page, IDC_FRAME_LENGTH_UNIT_FIRST);
    REQUIRE(WaitFor([&] { return Text(page, IDC_FRAME_LENGTH_UNIT_FIRST) == "cm"; }));
    CHECK(Text(page, IDC_FRAME_UNSCALED_FIRST) == "21.2");
    TypeInto(page, IDC_FRAME_UNSCALED_FIRST, "10.0");
    CHECK(fixture.Frame().unrotatedRect[2] == doctest::Approx(10.0 / 2.54));
    for (const char* unit : {"pica", "point", "pixel"}) {
      Sleep(GetDoubleClickTime() + 50);  // separate clicks, not a double click
      ClickItem(page, IDC_FRAME_LENGTH_UNIT_FIRST);
      REQUIRE(WaitFor([&] { return Text(page, IDC_FRAME_LENGTH_UNIT_FIRST) == unit; }));
    }
    CHECK(Text(page, IDC_FRAME_UNSCALED_FIRST) == "283");
    CHECK(ScanOptions().General_Measure_Units == 4);
  }
  SUBCASE("a Q-factor beyond the limit is stored limited and shown corrected later") {
    TypeInto(page, IDC_FRAME_QFACTOR, "12");
    const double stored = fixture.Frame().qFactor;
    CHECK(stored <= 2.5);
    CHECK(stored > 1.0);
    CHECK(Text(page, IDC_FRAME_QFACTOR) == "12");  // the typing is not overwritten at once
    CHECK(WaitFor([&] { return Text(page, IDC_FRAME_QFACTOR) == FormatDecimal(stored, 1); }, 5000));
  }
  SUBCASE("choosing line art in the list makes the frame line art") {
    SendDlgItemMessageA(page, IDC_FRAME_SCAN_TYPE, CB_SETCURSEL, 2, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_FRAME_SCAN_TYPE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_FRAME_SCAN_TYPE)));
    CHECK(fixture.Frame().bitsPerSample == 1);
    CHECK(fixture.Frame().qFactor == 1.0);
    CHECK(Text(page, IDC_FRAME_QFACTOR) == "1.0");
  }
  SUBCASE("with the preview turned, the first row shows the height") {
    fixture.swap = true;
    RefreshFrameTab();
    CHECK(Text(page, IDC_FRAME_UNSCALED_FIRST) == "6.3");
    TypeInto(page, IDC_FRAME_UNSCALED_FIRST, "5.0");
    CHECK(fixture.Frame().unrotatedRect[3] == doctest::Approx(5.0));
  }
}

// The colour the screen shows at a point of the window's client area.
COLORREF ClientColour(HWND window, POINT point) {
  ClientToScreen(window, &point);
  return GetPixel(TakeWindowDc(nullptr).Get(), point.x, point.y);
}

TEST_CASE("each page and its pictures show the face of the tab control, with visual styles too") {
  Fixture fixture(true);
  const HWND window = ScanWindowHandle();
  REQUIRE(window != nullptr);
  SetForegroundWindow(window);
  REQUIRE(WaitFor([&] { return GetForegroundWindow() == window; }));
  const HWND tabs = GetDlgItem(window, IDC_SCAN_TABS);
  for (auto [tab, id] : {std::pair{0, IDC_GENERAL_SCAN_MODE}, std::pair{1, IDC_FRAME_QFACTOR}}) {
    CAPTURE(tab);
    const HWND page = ShowTabWith(tab, id);
    REQUIRE(page != nullptr);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    (void)WaitFor([] { return false; }, 300);
    RECT area{};
    GetClientRect(tabs, &area);
    TabCtrl_AdjustRect(tabs, FALSE, &area);
    MapWindowPoints(tabs, window, reinterpret_cast<POINT*>(&area), 2);
    RECT placed{};
    GetWindowRect(page, &placed);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
    REQUIRE(placed.left - area.left >= 2);
    // Beside the page, on the tab's own face, and the page's blank corner.
    const POINT beside{area.left + 1, placed.top + 4};
    const POINT onPage{placed.left + 1, placed.top + 1};
    CHECK(ClientColour(window, beside) == ClientColour(window, onPage));
    // A picture item of the page stands on the same face, with no box round its picture.
    if (tab == 1)
      CHECK(ClientColour(GetDlgItem(page, IDC_FRAME_LOCK_FIRST), {1, 1}) ==
            ClientColour(window, onPage));
  }
}

TEST_CASE("the command buttons reach the main window; the tone tools are offered") {
  Fixture fixture;
  const HWND window = ScanWindowHandle();
  SetForegroundWindow(window);
  REQUIRE(WaitFor([&] { return GetForegroundWindow() == window; }));
  forwarded.clear();
  ClickItem(window, IDC_SCAN_CANCEL);
  CHECK(WaitFor([] { return !forwarded.empty(); }));
  REQUIRE(!forwarded.empty());
  CHECK(forwarded.front() == IDC_SCAN_CANCEL);
  CHECK(Text(window, IDC_SCAN_CANCEL) == "Quit");

  // Holding Alt turns "Options" into "Reset", and a click then resets the current frame.
  CHECK(WaitFor([&] { return Text(window, IDC_SCAN_OPTION) == "Options"; }));
  // The display's own key state may overrule a press: press again until it reads as down.
  REQUIRE(WaitFor([] {
    if (GetAsyncKeyState(VK_MENU) & 0x8000) return true;
    Key(VK_MENU, true);
    return false;
  }));
  CHECK(WaitFor([&] { return Text(window, IDC_SCAN_OPTION) == "Reset"; }));
  CHECK(WaitFor([&] { return IsWindowEnabled(GetDlgItem(window, IDC_SCAN_OPTION)) != FALSE; }));
  ClickItem(window, IDC_SCAN_OPTION);
  CHECK(WaitFor([&] { return fixture.resets == 1; }));
  Key(VK_MENU, false);
  CHECK(WaitFor([&] { return Text(window, IDC_SCAN_OPTION) == "Options"; }));
  CHECK(IsWindowEnabled(GetDlgItem(window, IDC_SCAN_TOOL_GRADATION)));
  CHECK_FALSE(
      IsWindowEnabled(GetDlgItem(window, IDC_SCAN_OPTION)));  // no options dialog in this run

  SendDlgItemMessageA(window, IDC_SCAN_TABS, TCM_SETCURSEL, 0, 0);
  NMHDR header{GetDlgItem(window, IDC_SCAN_TABS), IDC_SCAN_TABS, TCN_SELCHANGE};
  SendMessageA(window, WM_NOTIFY, IDC_SCAN_TABS, reinterpret_cast<LPARAM>(&header));
  const HWND general = PageWith(IDC_GENERAL_SCAN_MODE);
  REQUIRE(general != nullptr);
  (void)WaitFor([] { return false; }, 300);  // let the page paint
  (void)test::SaveWindowShot(window, "scan_window_general");
  CHECK(SendDlgItemMessageA(general, IDC_GENERAL_SCAN_MODE, CB_GETCOUNT, 0, 0) == 4);
  SendDlgItemMessageA(general, IDC_GENERAL_SCAN_MODE, CB_SETCURSEL, 3, 0);
  SendMessageA(general, WM_COMMAND, MAKEWPARAM(IDC_GENERAL_SCAN_MODE, CBN_SELCHANGE), 0);
  CHECK(ScanOptions().SaveFile_Batch == 1);
  CHECK(ScanOptions().SaveFile_To_File == 1);

  CHECK(IsWindowEnabled(GetDlgItem(general, IDC_GENERAL_POS_NEG)));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(general, IDC_GENERAL_FRAME_SET)));
  SendDlgItemMessageA(general, IDC_GENERAL_POS_NEG, CB_SETCURSEL, 1, 0);
  SendMessageA(general, WM_COMMAND, MAKEWPARAM(IDC_GENERAL_POS_NEG, CBN_SELCHANGE), 0);
  CHECK(fixture.posNeg == 2);

  // Delete removes the current frame of several, but never while an edit field has the focus.
  fixture.frames.AppendFrameCopy(fixture.Frame());
  SendDlgItemMessageA(window, IDC_SCAN_TABS, TCM_SETCURSEL, 1, 0);
  SendMessageA(window, WM_NOTIFY, IDC_SCAN_TABS, reinterpret_cast<LPARAM>(&header));
  const HWND framePage = PageWith(IDC_FRAME_NAME);
  REQUIRE(framePage != nullptr);
  ClickItem(framePage, IDC_FRAME_NAME);
  REQUIRE(WaitFor([&] { return GetFocus() == GetDlgItem(framePage, IDC_FRAME_NAME); }));
  Key(VK_DELETE, true);
  Key(VK_DELETE, false);
  (void)WaitFor([] { return false; }, 300);
  CHECK(fixture.frames.CountFrames() == 2);
  ClickItem(window, IDC_SCAN_TABS);
  SetFocus(GetDlgItem(window, IDC_SCAN_PRESCAN));
  Key(VK_DELETE, true);
  Key(VK_DELETE, false);
  CHECK(WaitFor([&] { return fixture.frames.CountFrames() == 1; }));

  // The pointer over the highlight-and-shadow button shows the point a click sets.
  RECT tool{};
  GetWindowRect(GetDlgItem(window, 1066), &tool);
  const HCURSOR shadow = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(122));
  const HCURSOR highlight = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(121));
  REQUIRE(shadow != nullptr);
  SetCursorPos(tool.left + 2, tool.top + 2);
  CHECK(WaitFor([&] { return GetCursor() == shadow; }));
  SetCursorPos(tool.right - 2, tool.bottom - 2);
  CHECK(WaitFor([&] { return GetCursor() == highlight; }));
  ClickItem(window, 1066);
  CHECK(WaitFor([&] { return fixture.highlightShadowOn; }));

  // Output colour models of the context menu.
  SetOutputMode(ScanOptions(), OutputColourMode::Rgb);
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(10102, 0), 0);  // colour matching: not available
  CHECK(OutputModeOf(ScanOptions()) == OutputColourMode::Rgb);
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(10104, 0), 0);
  CHECK(OutputModeOf(ScanOptions()) == OutputColourMode::Lab);

  // Ctrl+A: the frame becomes the whole image.
  fixture.Frame().areaWidth = fixture.Frame().unrotatedRect[2] = 1.0;
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(40008, 0), 0);
  CHECK(fixture.Frame().areaWidth == doctest::Approx(fixture.source.ScanExtent().x));
  CHECK(fixture.Frame().unrotatedRect[2] == doctest::Approx(fixture.source.ScanExtent().x));

  // For a person to look at: the tooltip of a tool button, while VQ_SCAN_LINGER_MS lasts.
  char linger[16] = {};
  if (GetEnvironmentVariableA("VQ_SCAN_LINGER_MS", linger, sizeof linger) > 0) {
    RECT button{};
    GetWindowRect(GetDlgItem(window, 1061), &button);
    SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    (void)WaitFor([] { return false; }, static_cast<DWORD>(std::atoi(linger)));
  }
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

LRESULT SendRequest(const std::vector<std::uint8_t>& data) {
  COPYDATASTRUCT copy{0, static_cast<DWORD>(data.size()), const_cast<std::uint8_t*>(data.data())};
  return SendMessageA(ScanWindowHandle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
}

TEST_CASE("Ctrl+A selects the whole of an image that was opened after the window") {
  Fixture fixture(false, false);
  const HWND window = ScanWindowHandle();
  REQUIRE(window != nullptr);
  const auto selectAll = [&] {
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDM_ACCEL_SELECT_ALL, 0), 0);
  };
  fixture.Frame().areaWidth = fixture.Frame().unrotatedRect[2] = 1.0;
  selectAll();
  CHECK(fixture.Frame().areaWidth == doctest::Approx(1.0));  // no image: nothing to select
  fixture.session.source = &fixture.source;  // the main window notes the opened image
  selectAll();
  CHECK(fixture.Frame().areaWidth == doctest::Approx(fixture.source.ScanExtent().x));
  CHECK(fixture.Frame().unrotatedRect[2] == doctest::Approx(fixture.source.ScanExtent().x));
}

TEST_CASE("once the window is gone, its calls and the densitometer's do nothing and answer none") {
  {
    const Fixture fixture;
    REQUIRE(RunningScanWindow() != nullptr);
    CHECK(DensitometerPage() != nullptr);
  }
  CHECK(RunningScanWindow() == nullptr);
  CHECK(ScanWindowHandle() == nullptr);
  CHECK(ScanWindowFramePage() == nullptr);
  CHECK(CurrentScanFrame() == nullptr);
  CHECK(DensitometerPage() == nullptr);
  CHECK_FALSE(DensitometerDocked());
  CHECK(DensitometerRgbMask() == kAllChannelsShown);
  CHECK(DensitometerCmykMask() == kAllChannelsShown);
  CHECK_FALSE(DensitometerShowsSeparation());
  RefreshDensitometer(true);
  MeasureDensitometerAtCursor();
  ToggleDensitometerPlacement();
  RefreshScanWindow();
  NotifyFrameChanged();
  SuppressControlNotifications(false);
  CHECK(ControlNotificationsAllowed());
  CHECK(FlushPendingCorrection());
  CHECK(CloseScanWindow());
}

TEST_CASE("another program's request to open an image") {
  Fixture fixture;
  std::vector<std::uint8_t> data(273, 0);
  std::memcpy(data.data(), "CSx", 4);
  data[4] = 2;
  data[8] = 1;
  const std::string path = "C:\\pictures\\b.tif";
  std::memcpy(data.data() + 16, path.data(), path.size());
  CHECK(SendRequest(std::vector<std::uint8_t>(data.begin(), data.begin() + 3)) == FALSE);
  CHECK(fixture.openedPath.empty());
  CHECK(SendRequest(data) == TRUE);
  CHECK(fixture.openedPath == path);
}

}  // namespace
}  // namespace vq

namespace vq {
namespace {

TEST_CASE("the frame-set list holds the stored sets with their commands") {
  ScratchFolder storeFolder;
  const test::PreferencesStoreInBlock store(storeFolder.File("prefs.prf"));
  Fixture fixture;
  const HWND general = ShowTabWith(0, IDC_GENERAL_FRAME_SET);
  REQUIRE(general != nullptr);
  CHECK(IsWindowEnabled(GetDlgItem(general, IDC_GENERAL_FRAME_SET)));
  CHECK(SendDlgItemMessageA(general, IDC_GENERAL_FRAME_SET, CB_GETCOUNT, 0, 0) ==
        3);  // Import, Delete, Save
}

// While F5 or F6 is held the resolution field shows the frame's device step or its effective
// scan resolution; the release shows the frame's own again. F6's release leaves F5's display.
bool ListOpen(HWND page, int id) {
  return SendDlgItemMessageA(page, id, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

TEST_CASE("an open list stays open under refreshes, and Esc closes only the list") {
  Fixture fixture;
  const HWND window = ScanWindowHandle();
  SetForegroundWindow(window);
  REQUIRE(WaitFor([&] { return GetForegroundWindow() == window; }));
  const HWND page = ShowTabWith(1, IDC_FRAME_IMAGE_TYPE);
  REQUIRE(page != nullptr);
  forwarded.clear();
  // A window the display has just mapped may miss a first click: click until the list opens.
  REQUIRE(WaitFor([&] {
    ClickItem(page, IDC_FRAME_IMAGE_TYPE);
    return WaitFor([&] { return ListOpen(page, IDC_FRAME_IMAGE_TYPE); }, 700);
  }));
  // What the run refreshes meanwhile (a frame change, the window's timers) waits for the list.
  fixture.Frame().imageType = ImageType::Night;
  RefreshScanWindow();
  (void)WaitFor([] { return false; }, 600);
  CHECK(ListOpen(page, IDC_FRAME_IMAGE_TYPE));
  Key(VK_ESCAPE, true);
  Key(VK_ESCAPE, false);
  CHECK(WaitFor([&] { return !ListOpen(page, IDC_FRAME_IMAGE_TYPE); }));
  (void)WaitFor([] { return false; }, 300);
  CHECK(forwarded.empty());  // the run goes on
  REQUIRE(ScanWindowHandle() == window);
  // The list shows the frame's value again, with the refresh that waited.
  CHECK(SendDlgItemMessageA(page, IDC_FRAME_IMAGE_TYPE, CB_GETCURSEL, 0, 0) ==
        static_cast<int>(ImageType::Night));
  // Esc with no list open is the window's Cancel, which the main window takes.
  Key(VK_ESCAPE, true);
  Key(VK_ESCAPE, false);
  CHECK(WaitFor([] { return !forwarded.empty(); }));
  CHECK((!forwarded.empty() && forwarded.front() == IDCANCEL));
}

TEST_CASE("the image-type and image-mode lists change the frame and what the preview shows") {
  Fixture fixture;
  int adjusted = 0;
  // As the automatic adjustment does: the type's contrast in the colour channels.
  fixture.session.autoAdjust = [&] {
    ++adjusted;
    if (fixture.Frame().imageType != ImageType::Landscape) return;
    for (int channel = 1; channel <= 3; ++channel) fixture.Frame().tone[channel].contrast = 15;
  };
  bool previewShown = true;
  fixture.session.previewShown = [&previewShown] { return previewShown; };
  const HWND page = ShowTabWith(1, IDC_FRAME_IMAGE_TYPE);
  REQUIRE(page != nullptr);
  CHECK(IsWindowEnabled(GetDlgItem(page, IDC_FRAME_IMAGE_TYPE)));
  REQUIRE(SendDlgItemMessageA(page, IDC_FRAME_IMAGE_TYPE, CB_GETCOUNT, 0, 0) == 12);
  char name[64] = {};
  SendDlgItemMessageA(page, IDC_FRAME_IMAGE_TYPE, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(name));
  CHECK(std::string(name) == "Landscape");
  const auto choose = [page](int entry) {
    SendDlgItemMessageA(page, IDC_FRAME_IMAGE_TYPE, CB_SETCURSEL, entry, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_FRAME_IMAGE_TYPE, CBN_SELCHANGE), 0);
  };
  FrameSettings& frame = fixture.Frame();
  frame.colorMode = FrameColorMode::Color;
  for (ToneBlock& block : frame.tone) {
    block.contrast = 7;
    block.shadowCorrection = 20;
    block.midtoneCorrection = 5;
  }
  choose(1);
  CHECK(frame.imageType == ImageType::Landscape);
  CHECK(adjusted == 1);
  CHECK(frame.tone[0].contrast == 7);  // an RGB frame keeps its master block
  for (int channel = 1; channel <= 3; ++channel) {
    CHECK(frame.tone[channel].contrast == 15);
    CHECK(frame.tone[channel].shadowCorrection == 0);
    CHECK(frame.tone[channel].midtoneCorrection == 5);
  }
  // "user defined..." opens the image-type dialog, which needs a run: here it changes nothing.
  choose(11);
  CHECK(frame.imageType == ImageType::Landscape);
  CHECK(SendDlgItemMessageA(page, IDC_FRAME_IMAGE_TYPE, CB_GETCURSEL, 0, 0) == 1);
  CHECK(adjusted == 1);

  // Tone values that no longer fit the type give it up for the standard one.
  frame.tone[2].contrast = 3;
  RefreshScanWindow();
  CHECK(frame.imageType == ImageType::Standard);
  CHECK(SendDlgItemMessageA(page, IDC_FRAME_IMAGE_TYPE, CB_GETCURSEL, 0, 0) == 0);

  // Another image mode renders the preview again, so that grey shows grey at once.
  int rendered = 0;
  fixture.session.previewSettingsChanged = [&rendered] { ++rendered; };
  SendDlgItemMessageA(page, IDC_FRAME_SCAN_TYPE, CB_SETCURSEL, 1, 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_FRAME_SCAN_TYPE, CBN_SELCHANGE), 0);
  CHECK(frame.colorMode == FrameColorMode::Grey);
  CHECK(rendered == 1);

  // Without a preview the choice still clears the corrections (of the grey frame's master
  // block now), but nothing is measured: the adjustment would only beep.
  previewShown = false;
  frame.tone[0].shadowCorrection = 20;
  choose(2);
  CHECK(frame.tone[0].shadowCorrection == 0);
  CHECK(adjusted == 1);
}

TEST_CASE("the positive or negative list shows the run's negative conversion") {
  Fixture fixture;
  const HWND general = ShowTabWith(0, IDC_GENERAL_POS_NEG);
  REQUIRE(general != nullptr);
  ScanOptions().Internal_Negative = 1;
  RefreshScanWindow();
  CHECK(SendDlgItemMessageA(general, IDC_GENERAL_POS_NEG, CB_GETCURSEL, 0, 0) == 1);
  ScanOptions().Internal_Negative = 0;
  fixture.Frame().invert = 1;  // the per-frame mark is not this source's
  RefreshScanWindow();
  CHECK(SendDlgItemMessageA(general, IDC_GENERAL_POS_NEG, CB_GETCURSEL, 0, 0) == 0);

  // The Basic dialog's requests choose through the same list: 102 the negative, 100 back.
  fixture.session.positiveNegative = [&fixture](std::int32_t value) {
    fixture.posNeg = value;
    ScanOptions().Internal_Negative = value >= 2 ? 1 : 0;  // as the run switches it
  };
  std::uint8_t requests = 0;
  SelectPosNegEntry(general, 2, &requests);
  CHECK(WaitFor([&] { return fixture.posNeg == 2; }));
  CHECK(requests == 1);
  SelectPosNegEntry(general, 50, &requests);  // no such kind: nothing changes
  SelectPosNegEntry(general, 0, &requests);
  CHECK(WaitFor([&] { return fixture.posNeg == 1; }));
  CHECK(requests == 2);
}

TEST_CASE("held F5 and F6 show other resolutions in the Frame page until released") {
  Fixture fixture;
  const HWND window = ScanWindowHandle();
  const HWND page = ShowTabWith(1, IDC_FRAME_RESOLUTION);
  REQUIRE(page != nullptr);
  fixture.Frame().outputResolution = 240;
  fixture.Frame().scaleX = 150.0f;
  RefreshFrameTab();
  REQUIRE(Text(page, IDC_FRAME_RESOLUTION) == "240");
  const std::string step =
      std::to_string(GetFrameResolutionStep(fixture.Frame(), fixture.source.ScanDeviceValues()));
  REQUIRE(step != "240");
  ClickItem(window, IDC_SCAN_TABS);
  SetFocus(GetDlgItem(window, IDC_SCAN_PRESCAN));

  Key(VK_F6, true);
  CHECK(WaitFor([&] { return Text(page, IDC_FRAME_RESOLUTION) == "360"; }));
  Key(VK_F6, true);  // the key repeats: shown once
  Key(VK_F6, false);
  CHECK(WaitFor([&] { return Text(page, IDC_FRAME_RESOLUTION) == "240"; }));

  Key(VK_F5, true);
  CHECK(WaitFor([&] { return Text(page, IDC_FRAME_RESOLUTION) == step; }));
  Key(VK_F6, true);   // another display does not start while one runs
  Key(VK_F6, false);  // nor does F6 end F5's
  (void)WaitFor([] { return false; }, 200);
  CHECK(Text(page, IDC_FRAME_RESOLUTION) == step);
  Key(VK_F5, false);
  CHECK(WaitFor([&] { return Text(page, IDC_FRAME_RESOLUTION) == "240"; }));
  CHECK(fixture.extremeCalls == std::vector<int>{1, 2, 0, 2});
  CHECK(fixture.Frame().outputResolution == 240);  // the shown values never reach the frame
}

// The error log as it is on disk now.
std::string ErrorLogText() {
  std::string maker;
  REQUIRE(GetMakerDataFolder(maker));
  std::ifstream file(maker + kErrorLogFileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_CASE("a handler that throws is logged and leaves the window and its pages working") {
  const test::SettingsRoot root;
  Fixture fixture;
  const HWND window = ScanWindowHandle();
  const auto command = [window](int id) { SendMessageA(window, WM_COMMAND, id, 0); };

  // A failed zoom and a failed undo: neither leaves the window busy or inside a command.
  fixture.zoomFails = true;
  command(static_cast<int>(ScanToolButton::Zoom));
  fixture.swapFails = true;
  command(IDM_ACCEL_UNDO);
  CHECK(fixture.swaps == 0);
  fixture.swapFails = false;
  command(IDM_ACCEL_UNDO);
  CHECK(fixture.swaps == 1);
  fixture.zoomFails = false;
  command(static_cast<int>(ScanToolButton::Zoom));
  CHECK(fixture.zoomed);

  // A page's list: the failed choice is logged under the page, the next one is taken.
  const HWND general = ShowTabWith(0, IDC_GENERAL_POS_NEG);
  REQUIRE(general != nullptr);
  const auto choose = [general](int entry) {
    SendDlgItemMessageA(general, IDC_GENERAL_POS_NEG, CB_SETCURSEL, entry, 0);
    SendMessageA(general, WM_COMMAND, MAKEWPARAM(IDC_GENERAL_POS_NEG, CBN_SELCHANGE), 0);
  };
  fixture.posNegFails = true;
  choose(1);
  CHECK(fixture.posNeg == 0);
  fixture.posNegFails = false;
  choose(1);
  CHECK(fixture.posNeg == 2);

  const std::string log = ErrorLogText();
  CHECK(log.find("Callback ScanWindowProc failed: undo failed") != std::string::npos);
  CHECK(log.find("Callback ScanWindowProc failed: std::bad_alloc") != std::string::npos);
  CHECK(log.find("Callback GeneralPageProc failed: list failed") != std::string::npos);
}

}  // namespace
}  // namespace vq

#include "ui/progress_window.h"

#include <commctrl.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "core/key_state.h"
#include "core/win32_callbacks.h"
#include "gui_input.h"
#include "run_objects_fixture.h"
#include "ui/message_ids.h"
#include "ui/shell_services.h"

namespace {

std::string ItemText(int itemId) {
  char text[256] = {};
  GetDlgItemTextA(vq::ProgressWindow(), itemId, text, sizeof text);
  return text;
}

bool ItemVisible(int itemId) {
  return IsWindowVisible(GetDlgItem(vq::ProgressWindow(), itemId)) != FALSE;
}

void CloseAll() {
  while (vq::ProgressLevel() > 0) vq::CloseProgress();
}

int g_fractions = 0;
void CountFraction(float) { ++g_fractions; }

}  // namespace

TEST_CASE("nested levels keep their texts and layouts, and an eleventh opening pops nothing") {
  const vq::test::RunObjectsFixture run;
  REQUIRE_FALSE(vq::OpenProgress(true, vq::kProgressTestText, 0, nullptr, false));
  REQUIRE(vq::ProgressWindow() != nullptr);
  CHECK(ItemText(IDC_PROGRESS_TEXT) == "Test...");
  vq::SetProgressText("Outer operation");
  vq::UpdateProgress(1, 2, 2, 5, 100, true);
  CHECK(ItemText(IDC_PROGRESS_COUNTER) == "#2/#5");
  CHECK(SendDlgItemMessageA(vq::ProgressWindow(), IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0) == 50);
  vq::test::SaveScreenshot(vq::ProgressWindow(), "progress_full");
  RECT full;
  GetWindowRect(vq::ProgressWindow(), &full);

  vq::OpenProgress(false, vq::kProgressLiteralText, 0, nullptr, true);
  vq::SetProgressText("Inner step");
  CHECK(vq::ProgressLevel() == 2);
  CHECK_FALSE(ItemVisible(IDC_PROGRESS_COUNTER));
  CHECK_FALSE(ItemVisible(IDC_PROGRESS_ANIMATION));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(vq::ProgressWindow(), IDC_PROGRESS_CANCEL)));
  CHECK(ItemText(IDC_PROGRESS_COUNTER) == "#2/#5");  // kept until the first visible update
  RECT compact;
  GetWindowRect(vq::ProgressWindow(), &compact);
  CHECK(compact.bottom - compact.top < full.bottom - full.top);
  vq::test::SaveScreenshot(vq::ProgressWindow(), "progress_compact");

  // Levels 3 to 10, then one opening too many.
  for (int i = 3; i <= vq::kProgressMaxLevels + 1; ++i)
    vq::OpenProgress(false, vq::kProgressTestText, 0, nullptr, true);
  CHECK(vq::ProgressLevel() == vq::kProgressMaxLevels);
  for (int i = 3; i <= vq::kProgressMaxLevels + 1; ++i) vq::CloseProgress();
  CHECK(vq::ProgressLevel() == 2);
  CHECK(ItemText(IDC_PROGRESS_TEXT) == "Inner step");

  vq::CloseProgress();
  CHECK(vq::ProgressLevel() == 1);
  CHECK(ItemText(IDC_PROGRESS_TEXT) == "Outer operation");
  CHECK(ItemVisible(IDC_PROGRESS_COUNTER));
  RECT restored;
  GetWindowRect(vq::ProgressWindow(), &restored);
  CHECK(restored.bottom - restored.top == full.bottom - full.top);
  CHECK(restored.right - restored.left == full.right - full.left);
  vq::CloseProgress();
  CHECK(vq::ProgressWindow() == nullptr);
}

TEST_CASE("updates redraw only on a visible change, and a zero total does not divide") {
  const vq::test::RunObjectsFixture run;
  vq::SetProgressCallback(CountFraction);
  vq::OpenProgress(false, vq::kProgressTestText, 0, nullptr, false);
  g_fractions = 0;
  for (int done = 0; done <= 1000; ++done) vq::UpdateProgress(done, 1000, 0, 0, 100, false);
  // Counted from the reset value -1: at 10, 21, 32, ... 989 and 1000 permille.
  CHECK(g_fractions == 91);
  g_fractions = 0;
  for (int done = 0; done < 10; ++done) vq::UpdateProgress(done, 1000, 0, 0, 100, true);
  CHECK(g_fractions == 10);
  CHECK_FALSE(vq::UpdateProgress(7, 0, 0, 0, 100, true));
  CHECK(SendDlgItemMessageA(vq::ProgressWindow(), IDC_PROGRESS_BAR, PBM_GETPOS, 0, 0) == 0);

  struct Counter {
    int index, count;
    const char* text;
  };
  for (const Counter& c :
       {Counter{1, 1, ""}, Counter{2, 5, "#2/#5"}, Counter{3, 0, "#3"}, Counter{0, 4, ""}}) {
    vq::UpdateProgress(1, 2, c.index, c.count, 100, true);
    CHECK(ItemText(IDC_PROGRESS_COUNTER) == c.text);
  }
  vq::SetProgressCallback(nullptr);
  CloseAll();
}

TEST_CASE("a click on Cancel cancels, and the flag holds until the window opens anew") {
  const vq::test::RunObjectsFixture run;
  vq::OpenProgress(true, vq::kProgressTestText, 0, nullptr, false);
  vq::OpenProgress(true, vq::kProgressTestText, 0, nullptr, false);
  HWND window = vq::ProgressWindow();
  SetForegroundWindow(window);
  // The update pumps the click; a click lost while the display settles the focus is repeated.
  int step = 0;
  DWORD lastClick = 0;
  CHECK(vq::test::WaitFor([&] {
    if (lastClick == 0 || GetTickCount() - lastClick > 1000) {
      vq::test::ClickItem(window, IDC_PROGRESS_CANCEL);
      lastClick = GetTickCount();
    }
    return vq::UpdateProgress(++step % 1000, 1000, 0, 0, 100, true);
  }));
  CHECK(vq::UpdateProgress(5, 10, 0, 0, 100, false));
  vq::CloseProgress();
  CHECK(vq::ProgressCancelled());
  vq::CloseProgress();
  vq::OpenProgress(true, vq::kProgressTestText, 0, nullptr, false);
  CHECK_FALSE(vq::ProgressCancelled());
  CloseAll();
}

TEST_CASE("Ctrl with the full stop cancels, the stop alone does not") {
  const vq::test::RunObjectsFixture run;
  vq::OpenProgress(true, vq::kProgressTestText, 0, nullptr, false);
  REQUIRE(vq::test::Activate(vq::ProgressWindow()));
  REQUIRE(vq::test::HoldKey(VK_OEM_PERIOD));
  CHECK_FALSE(vq::UpdateProgress(1, 10, 0, 0, 100, true));
  // The display may lift a held key while another goes down: hold both until seen together.
  CHECK(vq::test::WaitFor([] {
    return vq::test::HoldKey(VK_CONTROL) && vq::test::HoldKey(VK_OEM_PERIOD) &&
           vq::UpdateProgress(2, 10, 0, 0, 100, true);
  }));
  vq::test::Key(VK_OEM_PERIOD, false);
  vq::test::Key(VK_CONTROL, false);
  CHECK(vq::UpdateProgress(3, 10, 0, 0, 100, true));
  CloseAll();
}

namespace {

// The keys the seam reports as down, whatever the keyboard does.
int g_downKeys[3] = {};
SHORT SeamKeyState(int key) {
  for (int down : g_downKeys)
    if (down != 0 && down == key) return static_cast<SHORT>(0x8000);
  return 0;
}
const vq::KeyStateSource kSeamKeys{SeamKeyState, nullptr};

}  // namespace

TEST_CASE("the cancel keys: Ctrl with either full stop, and only where Cancel is allowed") {
  const vq::test::RunObjectsFixture run;
  const int period = VkKeyScanA('.') & 0xff;
  struct Case {
    bool cancelAllowed;
    int keys[3];
    bool cancels;
  };
  const Case cases[] = {
      {true, {VK_CONTROL, period}, true},
      {true, {VK_CONTROL, VK_DECIMAL}, true},
      {true, {period}, false},
      {true, {VK_CONTROL}, false},
      {true, {VK_SHIFT, period}, false},
      {false, {VK_CONTROL, period}, false},
  };
  vq::SetKeyStateSource(&kSeamKeys);
  for (const Case& c : cases) {
    CAPTURE(c.keys[1]);
    CAPTURE(c.cancelAllowed);
    std::copy(std::begin(c.keys), std::end(c.keys), std::begin(g_downKeys));
    vq::OpenProgress(c.cancelAllowed, vq::kProgressTestText, 0, nullptr, false);
    CHECK(vq::UpdateProgress(1, 10, 0, 0, 100, true) == c.cancels);
    // Once set, the flag holds after the keys are let go, until the window opens anew.
    std::fill(std::begin(g_downKeys), std::end(g_downKeys), 0);
    CHECK(vq::UpdateProgress(2, 10, 0, 0, 100, true) == c.cancels);
    CloseAll();
  }
  vq::SetKeyStateSource(nullptr);
}

TEST_CASE("without Cancel permission the keys are not read") {
  const vq::test::RunObjectsFixture run;
  vq::OpenProgress(false, vq::kProgressTestText, 0, nullptr, false);
  REQUIRE(vq::test::Activate(vq::ProgressWindow()));
  REQUIRE(vq::test::HoldKey(VK_CONTROL));
  REQUIRE(vq::test::HoldKey(VK_OEM_PERIOD));
  CHECK_FALSE(vq::UpdateProgress(4, 10, 0, 0, 100, true));
  vq::test::Key(VK_OEM_PERIOD, false);
  vq::test::Key(VK_CONTROL, false);
  CloseAll();
}

namespace {

// Counts the dialog windows among those it is shown.
BOOL CountDialog(HWND window, LPARAM counter) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (std::string(name) == "#32770") ++*reinterpret_cast<int*>(counter);
  return TRUE;
}

}  // namespace

TEST_CASE("the wait window nests, counts openings beyond its deepest level and leaves none") {
  const vq::test::RunObjectsFixture run;
  // The thread's dialog windows (the platform may add windows of its own to the thread).
  const auto threadWindows = [] {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), vq::Guarded<"CountDialog", CountDialog, TRUE>::Proc,
                      reinterpret_cast<LPARAM>(&count));
    return count;
  };
  const int before = threadWindows();
  for (int i = 0; i <= vq::kProgressMaxLevels; ++i)
    vq::OpenWaitWindow(vq::kProgressTestText, nullptr);
  REQUIRE(vq::WaitWindow() != nullptr);
  CHECK(threadWindows() == before + 1);  // one window, however often it is opened
  for (int i = 0; i < vq::kProgressMaxLevels; ++i) vq::CloseWaitWindow();
  CHECK(vq::WaitWindow() != nullptr);
  vq::CloseWaitWindow();
  CHECK(vq::WaitWindow() == nullptr);
  CHECK(threadWindows() == before);
}

TEST_CASE("the windows go with the run that owns them, and without a run nothing opens") {
  HWND progress = nullptr;
  HWND wait = nullptr;
  {
    const vq::test::RunObjectsFixture run;
    vq::OpenProgress(true, vq::kProgressTestText, 0, nullptr, false);
    vq::OpenWaitWindow(vq::kProgressTestText, nullptr);
    progress = vq::ProgressWindow();
    wait = vq::WaitWindow();
    REQUIRE(IsWindow(progress));
    REQUIRE(IsWindow(wait));
  }
  CHECK_FALSE(IsWindow(progress));
  CHECK_FALSE(IsWindow(wait));
  CHECK_FALSE(vq::OpenProgress(true, vq::kProgressTestText, 0, nullptr, false));
  vq::OpenWaitWindow(vq::kProgressTestText, nullptr);
  CHECK(vq::ProgressWindow() == nullptr);
  CHECK(vq::WaitWindow() == nullptr);
  CHECK(vq::ProgressLevel() == 0);
  vq::CloseProgress();
  vq::CloseWaitWindow();
}

TEST_CASE("colour modes are named by colour, depth and mode") {
  struct Case {
    bool colour;
    int depth;
    int mode;
    int id;
  };
  for (const Case& c : {Case{false, 1, 0, IDS_MODE_LINE_ART}, Case{false, 8, 0, IDS_MODE_GRAY},
                        Case{true, 8, 2, IDS_MODE_RGB}, Case{true, 8, 3, IDS_MODE_CMYK},
                        Case{true, 16, 5, IDS_MODE_CMYK}, Case{true, 8, 4, IDS_MODE_LAB},
                        Case{true, 8, 1, IDS_MODE_RGB}}) {
    CAPTURE(c.mode);
    CHECK(vq::ColorModeNameId(c.colour, c.depth, c.mode) == c.id);
  }
  // Mode 2 follows the output profile; deep frames of unprocessed samples are RGB.
  vq::ShellServices services;
  services.outputProfileIsRgb = [] { return false; };
  services.frameOutputsHdrRaw = [] { return true; };
  vq::SetShellServices(services);
  CHECK(vq::ColorModeNameId(true, 8, 2) == IDS_MODE_CMYK);
  CHECK(vq::ColorModeNameId(true, 16, 3) == IDS_MODE_RGB);
  vq::SetShellServices(vq::ShellServices{});
}

namespace {

HWND g_main = nullptr;

POINT CentreOf(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace

TEST_CASE("the wait window centres on its owner during calibration, else on the main window") {
  const vq::test::RunObjectsFixture run;
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  // The main window away from the owner, with room around it on any screen for the wait
  // window to centre on it without meeting the work area's edges.
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int mainX = (work.left + work.right) / 2 - 100, mainY = (work.top + work.bottom) / 2 - 50;
  g_main = CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, mainX, mainY, 400, 300,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  vq::ShellServices services = vq::Shell();
  services.mainWindow = [] { return g_main; };
  vq::SetShellServices(services);
  struct Case {
    const char* ownerTitle;
    bool onOwner;
  };
  for (const Case& c : {Case{"IT8 Calibration", true}, Case{"Scan", false}}) {
    CAPTURE(c.ownerTitle);
    SetWindowTextA(owner, c.ownerTitle);
    REQUIRE(vq::test::Activate(owner));
    vq::OpenWaitWindow(vq::kProgressTestText, owner);
    REQUIRE(vq::WaitWindow() != nullptr);
    const POINT centre = CentreOf(vq::WaitWindow());
    const POINT expected = CentreOf(c.onOwner ? owner : g_main);
    CHECK(std::abs(centre.x - expected.x) <= 1);
    CHECK(std::abs(centre.y - expected.y) <= 1);
    vq::CloseWaitWindow();
  }
  vq::SetShellServices(vq::ShellServices{});
  DestroyWindow(g_main);
  DestroyWindow(owner);
}

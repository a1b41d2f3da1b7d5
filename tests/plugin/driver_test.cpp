// The test driver itself: real input reaches the host thread's windows, message boxes fail
// a wait with their text, and every driver has a settings folder of its own.
#include <doctest/doctest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;
using vq::testhost::HostSession;

constexpr int kButtonId = 101;
constexpr int kEditId = 102;
// Atomic because the host thread counts in PanelProc while the test thread polls the value.
std::atomic<int> buttonCommands{0};

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kButtonId) {
    ++buttonCommands;
    return 0;
  }
  // Closing destroys the window, and destroying it posts the quit message that ends the loop in
  // RunPanel. Without that last step the host thread would never finish and WaitForEnd could not
  // succeed.
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A small window with a button and an edit field, run on the host thread until closed.
void RunPanel(HostSession&) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = PanelProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"DriverTestPanel";
  RegisterClassW(&windowClass);
  HWND panel =
      CreateWindowExW(0, L"DriverTestPanel", L"Driver test panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                      100, 100, 360, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  CreateWindowExW(0, L"BUTTON", L"&Press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 120, 32,
                  panel, reinterpret_cast<HMENU>(kButtonId), nullptr, nullptr);
  CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 20, 70,
                  300, 28, panel, reinterpret_cast<HMENU>(kEditId), nullptr, nullptr);
  MSG message;
  // GetMessageW gives 0 for the quit message and -1 on an error, so comparing with 0 ends the loop
  // in both cases.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Turns key presses into the character messages from which the edit field takes its text.
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool IsPanel(HWND window) { return Driver::Text(window) == "Driver test panel"; }

// The window that has the keyboard focus on the given thread.
HWND FocusOf(DWORD thread) {
  // GetFocus would only see the calling thread's own windows, so the host thread is asked for by
  // id. The call fails unless cbSize is set.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

}  // namespace

TEST_CASE("real mouse and key input reach the host thread's windows") {
  // The counter is global and keeps its value between test cases, while the checks below expect
  // exactly 1 and 2.
  buttonCommands = 0;
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(RunPanel), driver.Failure());
  HWND panel = driver.WaitForWindow(IsPanel);
  REQUIRE_MESSAGE(panel != nullptr, driver.Failure());
  // The caption is "&Press"; the ampersand only marks the shortcut key and is not part of the text
  // to look for.
  HWND button = Driver::ChildWithText(panel, "Press");
  REQUIRE(button == Driver::Control(panel, kButtonId));

  REQUIRE_MESSAGE(driver.Click(button), driver.Failure());
  // The click is handled later on the host thread, so the count is waited for rather than read at
  // once.
  CHECK_MESSAGE(driver.WaitUntil([] { return buttonCommands == 1; }), driver.Failure());
  REQUIRE(driver.Command(panel, kButtonId));
  CHECK_MESSAGE(driver.WaitUntil([] { return buttonCommands == 2; }), driver.Failure());

  HWND edit = Driver::Control(panel, kEditId);
  REQUIRE_MESSAGE(driver.Click(edit), driver.Failure());
  // Keys go to the focus: type only once the click has put it in the field.
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return FocusOf(driver.HostThreadId()) == edit; }),
                  driver.Failure());
  REQUIRE_MESSAGE(driver.TypeText("scan 42"), driver.Failure());
  CHECK_MESSAGE(driver.WaitUntil([&] { return Driver::Text(edit) == "scan 42"; }),
                driver.Failure());
  REQUIRE_MESSAGE(driver.PressKey(VK_HOME), driver.Failure());
  REQUIRE_MESSAGE(driver.PressKey(VK_DELETE), driver.Failure());
  CHECK_MESSAGE(driver.WaitUntil([&] { return Driver::Text(edit) == "can 42"; }), driver.Failure());

  // Posting returns at once. The window closes on the host thread, and WaitForEnd then sees
  // RunPanel return.
  PostMessageW(panel, WM_CLOSE, 0, 0);
  CHECK_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("an unexpected message box fails the wait with its text") {
  Driver driver;
  REQUIRE(driver.Start([](HostSession&) {
    MessageBoxW(nullptr, L"Something went wrong.", L"Vornaquill", MB_OK | MB_ICONSTOP);
  }));
  // The box belongs to no expected step, so the wait reports it as a failure even though the host
  // function itself would finish normally.
  CHECK_FALSE(driver.WaitForEnd());
  CHECK(driver.Failure() == "unexpected message box: Something went wrong.");
  // The box was answered, so the run goes on to its end.
  CHECK_MESSAGE(driver.WaitForEnd(), driver.Failure());

  SUBCASE("an expected one is answered and read") {
    Driver second;
    REQUIRE(second.Start(
        [](HostSession&) { MessageBoxW(nullptr, L"Replace the file?", L"Vornaquill", MB_YESNO); }));
    // Asking for the box makes it expected: it is answered with No and its text is returned, so
    // the wait for the end succeeds.
    CHECK(second.WaitForMessageBox(Driver::Milliseconds::zero(), IDNO) == "Replace the file?");
    CHECK_MESSAGE(second.WaitForEnd(), second.Failure());
  }
}

TEST_CASE("Cancel in the plug-in's window ends the start with result 1 and no image") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  // The window must be visible as well as of the right class, so that the command is not sent
  // before it is shown.
  HWND window = driver.WaitForWindow(
      [](HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  // The outcome is read only after WaitForEnd, when the host run is over.
  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  CHECK(outcome.failedResult == vq::kResultCancelled);
  CHECK(outcome.images.empty());
  // Guards the two indexed reads below. The order matters: Prepare succeeds first, then Start
  // carries the cancel.
  REQUIRE(outcome.calls.size() >= 2);
  CHECK(outcome.calls[0].selector == static_cast<std::int16_t>(vq::AcquireSelector::Prepare));
  CHECK(outcome.calls[0].result == vq::kResultSuccess);
  CHECK(outcome.calls[1].selector == static_cast<std::int16_t>(vq::AcquireSelector::Start));
  CHECK(outcome.calls[1].result == vq::kResultCancelled);
}

TEST_CASE("each driver has a settings folder of its own, named in the environment") {
  // Declared outside the block so that the path outlives the driver and can be checked afterwards.
  std::filesystem::path first;
  {
    Driver driver;
    first = driver.SettingsRoot();
    CHECK(std::filesystem::is_directory(first));
    wchar_t value[MAX_PATH * 2] = {};
    // The environment is shared by the whole process, so the variable is read before a second
    // driver exists. A result of 0 would mean that it is not set.
    REQUIRE(GetEnvironmentVariableW(vq::testhost::kSettingsRootVariable, value, MAX_PATH * 2) > 0);
    CHECK(std::filesystem::path(value) == first);
    Driver other;
    CHECK(other.SettingsRoot() != first);
  }
  // The driver's destructor has run at the closing brace and must have removed its folder.
  CHECK_FALSE(std::filesystem::exists(first));
}

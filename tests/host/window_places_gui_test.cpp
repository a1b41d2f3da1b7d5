// Where the windows stand after the host is started again: the user moves the main window,
// the scan-control window and the floating densitometer, zooms into the picture and closes;
// the next start shows every window where it was left, at its size, and the picture zoomed
// as it was.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <string>

#include "host/resource_ids.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;
using namespace std::chrono_literals;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

struct Windows {
  HWND main = nullptr;
  HWND scan = nullptr;
  HWND densitometer = nullptr;
};

// The first start's windows, once the sample picture is shown and read.
Windows StartAndFindWindows(Driver& driver) {
  Windows w;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  w.main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(w.main != nullptr, driver.Failure());
  w.densitometer = driver.WaitForWindow(
      [](HWND h) { return Driver::Text(h) == "Densitometer" && IsWindowVisible(h); });
  REQUIRE_MESSAGE(w.densitometer != nullptr, driver.Failure());
  w.scan = driver.WaitForWindow([&](HWND h) {
    return GetWindow(h, GW_OWNER) == w.main && Driver::Control(h, IDC_SCAN_TABS) != nullptr;
  });
  REQUIRE_MESSAGE(w.scan != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  return w;
}

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Moves the window as a drag of its caption ends: the window learns its new place from
// the system. (Without a window manager on the test display the caption takes no drags.)
void MoveBy(Driver& driver, HWND window, int dx, int dy) {
  const RECT before = WindowRect(window);
  SetWindowPos(window, nullptr, before.left + dx, before.top + dy, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  REQUIRE(driver.WaitUntil([&] {
    const RECT now = WindowRect(window);
    return now.left == before.left + dx && now.top == before.top + dy;
  }));
}

void CheckAt(HWND window, const RECT& expected) {
  const RECT now = WindowRect(window);
  CHECK_MESSAGE(now.left == expected.left, Driver::Text(window));
  CHECK_MESSAGE(now.top == expected.top, Driver::Text(window));
}

}  // namespace

TEST_CASE("every window comes back where the user left it after the host is started again") {
  Driver driver;
  RECT main{};
  RECT scan{};
  RECT densitometer{};
  std::string zoom;
  {
    const Windows w = StartAndFindWindows(driver);
    MoveBy(driver, w.scan, 40, 60);
    MoveBy(driver, w.densitometer, 90, 70);
    MoveBy(driver, w.main, 50, 30);
    // The scan-control window's zoom button zooms in one step; the zoom button of the main
    // window names the new scale.
    const std::string whole = Driver::Text(Driver::Control(w.main, IDC_MAIN_ZOOM));
    REQUIRE(driver.Click(Driver::Control(w.scan, IDC_SCAN_TOOL_ZOOM)));
    REQUIRE_MESSAGE(driver.WaitUntil([&] {
      return Driver::Text(Driver::Control(w.main, IDC_MAIN_ZOOM)) != whole;
    }),
                    whole);
    REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
    zoom = Driver::Text(Driver::Control(w.main, IDC_MAIN_ZOOM));
    main = WindowRect(w.main);
    scan = WindowRect(w.scan);
    densitometer = WindowRect(w.densitometer);
    REQUIRE(driver.Command(w.main, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  }
  const Windows w = StartAndFindWindows(driver);
  CheckAt(w.scan, scan);
  CheckAt(w.densitometer, densitometer);
  CheckAt(w.main, main);
  const RECT now = WindowRect(w.main);
  CHECK(now.right - now.left == main.right - main.left);
  CHECK(now.bottom - now.top == main.bottom - main.top);
  CHECK(driver.WaitUntil(
      [&] { return Driver::Text(Driver::Control(w.main, IDC_MAIN_ZOOM)) == zoom; }));
  REQUIRE(driver.Command(w.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

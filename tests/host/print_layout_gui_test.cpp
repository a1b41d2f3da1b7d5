// The print layout opened from the light table under the stand-in host, with real input:
// the page window and the panel come up with one page, "+" adds a page that the
// page-number strip shows and switches to, a picture of the layout is selected on the
// page, removed and brought back with undo (and removed again: undo redoes), and closing
// and opening again restores the layout.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/app_folders.h"
#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "host/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "pipeline/store_names.h"
#include "print/layout_undo_store.h"
#include "print/resource_ids.h"
#include "testhost/driver.h"
#include "host/print_layout_windows.h"

namespace {

using namespace vq::testhost;
using namespace std::chrono_literals;

COLORREF PixelOf(HWND control, POINT client) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(control);
  return GetPixel(dc.Get(), client.x, client.y);
}

// The page-number strip's box of a page (from 1): the current page's box is dark.
constexpr int kStripArrow = 12;
constexpr int kStripStep = 21;
POINT StripBox(HWND strip, int page) {
  RECT r{};
  GetClientRect(strip, &r);
  return {kStripArrow + (page - 1) * kStripStep + 4, r.bottom / 2 - 6};
}
bool IsCurrentBox(HWND strip, int page) {
  const COLORREF c = PixelOf(strip, StripBox(strip, page));
  return GetRValue(c) < 128 && GetGValue(c) < 128;
}

// The plug-in's version text, which a stored layout must carry to be restored.
std::string PluginVersionText() {
  const std::string path = vq::testhost::DefaultPluginPath().string();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  REQUIRE(size > 0);
  std::vector<char> data(size);
  REQUIRE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
  const auto value = [&](const char* name) {
    char* text = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\080904b0\\") + name;
    if (!VerQueryValueA(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length)) {
      return std::string();
    }
    return std::string(text, strnlen(text, length));
  };
  return value("FileDescription") + " v" + value("FileVersion");
}

// A layout of two pages with one picture box on page 1, left in the undo slot as closing
// the print layout leaves it.
void SeedLayout(const std::filesystem::path& picture) {
  const vq::UniqueResourceFile store = OpenPluginPreferences();
  REQUIRE(static_cast<bool>(store));
  vq::LayoutState state;
  state.layout.versionText = PluginVersionText();
  state.layout.pageCount = 2;
  state.layout.currentPage = 1;
  vq::PlacedImageState item;
  item.uniqueId = 1;
  item.page = 1;
  item.base.isPicture = 1;
  item.base.path = picture.string();
  item.originId = picture.string();
  item.positionMm = {20, 20, 120, 90};
  state.layout.items.push_back(item);
  REQUIRE(vq::SaveLayoutSnapshot(store.Get(), state, true));
}

// Whether the page view shows the picture at the middle of the seeded box (80 x 65 mm on
// an A4 page shown whole): the page there is white without it.
bool PictureShown(HWND view) {
  RECT r{};
  GetClientRect(view, &r);
  const POINT middle{static_cast<LONG>(r.right * 80 / 210), static_cast<LONG>(r.bottom * 65 / 297)};
  return PixelOf(view, middle) != RGB(255, 255, 255);
}

// Every child of the window lies inside its client area.
void CheckInside(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    CAPTURE(GetDlgCtrlID(child));
    CHECK(r.left >= 0);
    CHECK(r.top >= 0);
    CHECK(r.right <= client.right);
    CHECK(r.bottom <= client.bottom);
  }
}

void CheckOnScreen(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // The window manager may set the frame a pixel beyond the work area.
  constexpr int kFrameSlack = 2;
  CHECK(r.left >= work.left - kFrameSlack);
  CHECK(r.top >= work.top - kFrameSlack);
  CHECK(r.right <= work.right + kFrameSlack);
  CHECK(r.bottom <= work.bottom + kFrameSlack);
}

void Close(Driver& driver, const OpenLayout& layout, HWND table) {
  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(layout.page) && IsWindowVisible(table); }));
}

}  // namespace

TEST_CASE("the print layout opens from the light table with one page; a new page is shown") {
  Driver driver;
  HWND table = StartLightTable(driver);
  const OpenLayout layout = OpenPrintLayout(driver, table);
  HWND strip = Driver::Control(layout.page, IDC_PRINT_PAGE_STRIP);
  SaveScreen("print_layout_open");
  CHECK_FALSE(IsWindowVisible(table));
  CHECK(IsCurrentBox(strip, 1));
  CHECK_FALSE(IsCurrentBox(strip, 2));
  CheckInside(layout.page);
  CheckInside(layout.panel);
  CheckOnScreen(layout.page);
  CheckOnScreen(layout.panel);
  // "+" gives page 2; the strip shows both and switches back.
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_PAGE_ADD)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 2) && !IsCurrentBox(strip, 1); }));
  REQUIRE(driver.ClickAt(strip, StripBox(strip, 1)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 1) && !IsCurrentBox(strip, 2); }));
  SaveScreen("print_layout_two_pages");
  // Ctrl+W closes like "Quit".
  REQUIRE(driver.PressKey('W', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(layout.page) && IsWindowVisible(table); }));
}

TEST_CASE("a stored layout comes back; a picture is removed, undone and redone, and kept") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::WriteJpeg8(folder / "a.jpg", 400, 300, 3, false);
  SeedLayout(folder / "a.jpg");
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND strip = Driver::Control(layout.page, IDC_PRINT_PAGE_STRIP);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  SaveScreen("print_layout_picture");
  CHECK(IsCurrentBox(strip, 1));
  REQUIRE(driver.ClickAt(strip, StripBox(strip, 2)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 2) && !PictureShown(view); }));
  REQUIRE(driver.ClickAt(strip, StripBox(strip, 1)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 1) && PictureShown(view); }));

  RECT r{};
  GetClientRect(view, &r);
  REQUIRE(driver.ClickAt(view, {r.right * 80 / 210, r.bottom * 65 / 297}));
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_REMOVE)));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view); }));
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view); }));
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  Close(driver, layout, table);

  // Opened again, the picture is still there.
  layout = OpenPrintLayout(driver, table);
  view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  CHECK(driver.WaitUntil([&] { return PictureShown(view); }));
  Close(driver, layout, table);
}

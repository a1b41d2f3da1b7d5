// The light table under the stand-in host, with real input: the browser button shows the
// thumbnails of the current image's folder, a double click opens a thumbnail's image in the
// main window turned as its EXIF data says, the menus sort and resize, the layout and a
// preset come back after the host is started again, and closing while the reader works
// ends the run at once.
#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/settings_root.h"
#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "host/dialog_checks.h"
#include "host/resource_ids.h"
#include "jobs/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "raw/dng_fixture.h"
#include "testhost/driver.h"
#include "host/screen_capture.h"

namespace {

using vq::test::ChooseFromMenu;
using vq::test::SaveScreen;
using vq::testhost::Driver;
using namespace std::chrono_literals;

constexpr const char* kCacheFile = "QZthumbs(Quibo).thdb";
// The first cells of the overview at the 64-pixel size: ten pixels inside the frame, one
// pitch apart; the thumbnail box lies below the type band.
constexpr int kFirstCellX = 12;
constexpr int kPitch = 84;
constexpr int kThumbTop = 12 + 11 + 5;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }
bool IsLightTable(HWND w) {
  return Driver::Text(w).rfind("Light Table", 0) == 0 && IsWindowVisible(w);
}

// Three pictures of different shapes and sizes (their pixels are twice as high as wide);
// "b" stands on its side in its EXIF data.
std::filesystem::path WritePictures(const std::filesystem::path& root, int extra = 0) {
  const std::filesystem::path folder = root / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::WriteJpeg8(folder / "a.jpg", 240, 60, 3, false);
  const vq::test::JpegMarkerBlock turned[] = {vq::test::ExifOrientationSegment(6)};
  vq::test::WriteJpeg8(folder / "b.jpg", 300, 60, 3, false, turned);
  vq::test::WriteJpeg8(folder / "c.jpg", 400, 400, 3, false);
  for (int i = 0; i < extra; ++i) {
    vq::test::WriteJpeg8(folder / ("many" + std::to_string(1000 + i) + ".jpg"), 1600, 1200, 3,
                         false);
  }
  return folder;
}

COLORREF PixelOf(HWND control, POINT client) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(control);
  return GetPixel(dc.Get(), client.x, client.y);
}

// Whether the thumbnail box of the n-th cell (from 0) shows a picture at its top: a square
// picture fills the box, a wide one leaves its top empty.
COLORREF CellTop(HWND overview, int n) {
  return PixelOf(overview, {kFirstCellX + n * kPitch + 32, kThumbTop + 4});
}

// The background of the n-th cell (from 0) at the 128-pixel size, beside its thumbnail.
constexpr int kLargePitch = 128 + 10 + 10;
COLORREF CellBackground(HWND overview, int n) {
  return PixelOf(overview, {kFirstCellX + n * kLargePitch + 2, kThumbTop + 60});
}

HWND StartWithPicture(Driver& driver, const std::filesystem::path& picture) {
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  REQUIRE(driver.DropFile(main, picture));
  REQUIRE(driver.WaitUntil(
      [&] { return Driver::Text(main).find(picture.filename().string()) != std::string::npos; },
      20s));
  REQUIRE(driver.WaitUntilIdle(20s));
  return main;
}

HWND OpenLightTable(Driver& driver, HWND main) {
  REQUIRE(driver.Command(main, IDC_MAIN_BROWSER));
  HWND table = driver.WaitForWindow(IsLightTable, 10s);
  REQUIRE_MESSAGE(table != nullptr, driver.Failure());
  return table;
}

std::size_t ThreadCount() {
  const vq::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  std::size_t count = 0;
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
       more = Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  return count;
}

// Every visible control lies inside the window, and the two toolbars do not meet.
void CheckNothingClipped(HWND table) {
  RECT client{};
  GetClientRect(table, &client);
  for (HWND child = GetWindow(table, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, table, reinterpret_cast<POINT*>(&r), 2);
    CAPTURE(GetDlgCtrlID(child));
    CHECK(r.left >= 0);
    CHECK(r.top >= 0);
    CHECK(r.right <= client.right);
    CHECK(r.bottom <= client.bottom);
  }
  RECT left{}, right{};
  GetWindowRect(Driver::Control(table, IDC_LIGHT_TABLE_LEFT_TOOLBAR), &left);
  GetWindowRect(Driver::Control(table, IDC_LIGHT_TABLE_RIGHT_TOOLBAR), &right);
  CHECK(left.right < right.left);
  CHECK(left.right - left.left > 13 * 26);
}

// A Ctrl press of a new user tells that the shortcuts changed, until told not to again.
void DismissShortcutNote(Driver& driver) {
  REQUIRE(driver.PressKey(VK_CONTROL));
  HWND note =
      driver.WaitForWindow([](HWND w) { return Driver::Text(w) == "Note" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(note != nullptr, driver.Failure());
  HWND never = Driver::ChildWithText(note, "Do not show this message again");
  REQUIRE(never != nullptr);
  REQUIRE(driver.Click(never));
  REQUIRE(
      driver.WaitUntil([never] { return SendMessageA(never, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  REQUIRE(driver.Command(note, IDOK));
  REQUIRE(driver.WaitUntil([note] { return !IsWindow(note); }));
}

}  // namespace

TEST_CASE("the browser shows the folder's thumbnails and a double click opens one, turned") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  HWND table = OpenLightTable(driver, main);
  HWND overview = Driver::Control(table, IDC_LIGHT_TABLE_OVERVIEW);
  const bool cached =
      driver.WaitUntil([&] { return std::filesystem::exists(folder / kCacheFile); }, 15s);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    MESSAGE(entry.path().filename().string());
  }
  REQUIRE(cached);
  CHECK((GetFileAttributesA((folder / kCacheFile).string().c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0);
  // "c", square, fills its box to the top; "a", wide, does not.
  REQUIRE(driver.WaitUntil([&] { return CellTop(overview, 2) != CellTop(overview, 0); }, 10s));
  SaveScreen("light_table");
  CHECK_FALSE(IsWindowVisible(main));
  CheckNothingClipped(table);
  // At 1024 x 768 everything still has its place.
  SetWindowPos(table, nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  SaveScreen("light_table_1024");
  CheckNothingClipped(table);
  // Dragged smaller than its minimum, the frame keeps the edge that is not dragged.
  RECT small{500, 400, 560, 440};
  SendMessageA(table, WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&small));
  CHECK(small.right == 560);
  CHECK(small.top == 400);  // the top is not dragged: the height grows downwards
  CHECK(560 - small.left > 13 * 26 + 4 * 26);
  CHECK(small.bottom - small.top > 300);
  RECT corner{500, 400, 560, 440};
  SendMessageA(table, WM_SIZING, WMSZ_TOPLEFT, reinterpret_cast<LPARAM>(&corner));
  CHECK(corner.right == 560);
  CHECK(corner.bottom == 440);
  CHECK(corner.top < 400);

  // A click selects "a"; the right arrow moves the selection on to "b".
  const auto background = [&](int n) {
    return PixelOf(overview, {kFirstCellX + n * kPitch + 2, kThumbTop + 30});
  };
  REQUIRE(driver.ClickAt(overview, {kFirstCellX + 32, kThumbTop + 32}));
  REQUIRE(driver.WaitUntil([&] { return background(0) != background(1); }));
  const COLORREF selected = background(0);
  REQUIRE(driver.PressKey(VK_RIGHT));
  // Esc leaves the light table where it is.
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return background(1) == selected && background(0) != selected; }),
      driver.Failure());

  CHECK(IsWindowVisible(table));

  // The IPTC button edits the selected picture's data.
  REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_IPTC));
  HWND editor = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "IPTC parameters" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(editor != nullptr, driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(editor, IDC_IPTC_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(editor); }, 10s));

  // The second thumbnail, "b", is opened: the light table steps aside and the main window
  // reads it, standing upright as its EXIF data says.
  REQUIRE(driver.ClickAt(overview, {kFirstCellX + kPitch + 32, kThumbTop + 32}, false, 2));
  REQUIRE_MESSAGE(driver.WaitUntil(
                      [&] {
                        return !IsWindowVisible(table) && IsWindowVisible(main) &&
                               Driver::Text(main).find("b.jpg") != std::string::npos;
                      },
                      20s),
                  driver.Failure());
  REQUIRE(driver.WaitUntilIdle(20s));
  std::this_thread::sleep_for(1s);
  SaveScreen("opened_in_main_window");
  // The main window takes the picture's shape: upright, it is higher than wide.
  RECT client{};
  GetClientRect(Driver::Control(main, IDC_MAIN_PREVIEW), &client);
  CHECK(client.bottom > client.right);

  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("sorting and sizing follow the menus, and the layout and a preset come back") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  int draggedTop = 0;
  {
    HWND main = StartWithPicture(driver, folder / "a.jpg");
    HWND table = OpenLightTable(driver, main);
    HWND overview = Driver::Control(table, IDC_LIGHT_TABLE_OVERVIEW);
    REQUIRE(driver.WaitUntil([&] { return CellTop(overview, 2) != CellTop(overview, 0); }, 15s));
    std::this_thread::sleep_for(500ms);
    const COLORREF tallTop = CellTop(overview, 2);
    // By size the largest file, "c", comes first: its box is filled to the top.
    ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_SORT, 2);
    const bool sorted = driver.WaitUntil([&] { return CellTop(overview, 0) == tallTop; }, 10s);
    SaveScreen("sorted_by_size");
    REQUIRE_MESSAGE(sorted, driver.Failure());

    // The Presets tab: "Overview only" hides the album and the bar, "Overview & Album" brings
    // both back.
    HWND tabs = Driver::Control(table, IDC_LIGHT_TABLE_TABS);
    RECT tab{};
    REQUIRE(TabCtrl_GetItemRect(tabs, 2, &tab));
    REQUIRE(driver.ClickAt(tabs, {(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}));
    HWND presets = Driver::Control(table, IDC_LIGHT_TABLE_PRESETS);
    REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(presets); }));
    HWND album = Driver::Control(table, IDC_LIGHT_TABLE_ALBUM);
    const auto choosePreset = [&](int index) {
      RECT item{};
      REQUIRE(SendMessageA(presets, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) !=
              LB_ERR);
      REQUIRE(driver.ClickAt(presets, {item.left + 20, (item.top + item.bottom) / 2}));
    };
    choosePreset(0);
    REQUIRE(driver.WaitUntil([&] {
      return !IsWindowVisible(album) &&
             !IsWindowVisible(Driver::Control(table, IDC_LIGHT_TABLE_SEPARATOR));
    }));
    std::this_thread::sleep_for(700ms);
    SaveScreen("overview_only");
    choosePreset(2);
    REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(album); }));
    REQUIRE(driver.WaitUntilIdle(5s));
    std::this_thread::sleep_for(700ms);
    SaveScreen("overview_and_album");
    // The album's button hides the album and shows it again.
    REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_SHOW_ALBUM));
    REQUIRE(driver.WaitUntil([&] { return !IsWindowVisible(album); }));
    REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_SHOW_ALBUM));
    REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(album); }));
    REQUIRE(driver.WaitUntilIdle(5s));
    // At 128 pixels "c" reaches below where its 64-pixel box ended.
    const POINT below{kFirstCellX + 5 + 64, kThumbTop + 64 + 20};
    const COLORREF before = PixelOf(overview, below);
    ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_THUMBNAIL_SIZE, 4);
    REQUIRE(driver.WaitUntil([&] { return PixelOf(overview, below) != before; }, 10s));
    SaveScreen("size_128");
    // The second thumbnail, "b", is selected with a click.
    REQUIRE(driver.ClickAt(overview, {kFirstCellX + kLargePitch + 64, kThumbTop + 64}));
    REQUIRE(driver.WaitUntil(
        [&] { return CellBackground(overview, 1) != CellBackground(overview, 0); }));

    // The bar between the grids follows the mouse down by 120 pixels.
    HWND bar = Driver::Control(table, IDC_LIGHT_TABLE_SEPARATOR);
    RECT barRect{};
    GetWindowRect(bar, &barRect);
    const POINT grip{(barRect.left + barRect.right) / 2, (barRect.top + barRect.bottom) / 2};
    REQUIRE(driver.DragThroughScreen({grip, {grip.x, grip.y + 60}, {grip.x, grip.y + 120}}, 150ms));
    REQUIRE(driver.WaitUntil([&] {
      RECT moved{};
      GetWindowRect(bar, &moved);
      return moved.top >= barRect.top + 100;
    }));
    RECT draggedBar{};
    GetWindowRect(bar, &draggedBar);
    draggedTop = draggedBar.top;

    // A preset of this layout, under the name proposed.
    REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_PRESET_ADD));
    HWND prompt = driver.WaitForWindow(
        [&](HWND w) {
          return w != table && Driver::ClassName(w) == "#32770" && IsWindowVisible(w) &&
                 Driver::Text(w).find("Vornaquill") == std::string::npos;
        },
        5s);
    REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
    REQUIRE(driver.PressKey(VK_RETURN));
    REQUIRE(driver.WaitUntil([&] { return SendMessageA(presets, LB_GETCOUNT, 0, 0) == 7; }));
    SaveScreen("presets");
    REQUIRE(driver.Command(main, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  }
  {
    HWND main = StartWithPicture(driver, folder / "b.jpg");
    HWND table = OpenLightTable(driver, main);
    HWND overview = Driver::Control(table, IDC_LIGHT_TABLE_OVERVIEW);
    HWND presets = Driver::Control(table, IDC_LIGHT_TABLE_PRESETS);
    // The Presets tab, the preset and the stored layout's size are back, and the stored
    // preset is the one marked.
    REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(presets); }, 10s));
    CHECK(SendMessageA(presets, LB_GETCOUNT, 0, 0) == 7);
    REQUIRE(driver.WaitUntil([&] { return SendMessageA(presets, LB_GETCURSEL, 0, 0) == 6; }, 5s));
    const COLORREF inFirstCell = PixelOf(overview, {kFirstCellX + 100, kThumbTop + 100});
    CHECK(inFirstCell != PixelOf(overview, {kFirstCellX + 100, 3}));
    // The bar stands where it was left.
    RECT barRect{};
    GetWindowRect(Driver::Control(table, IDC_LIGHT_TABLE_SEPARATOR), &barRect);
    CHECK(std::abs(barRect.top - draggedTop) <= 2);
    // "b" is selected again: its cell stands out from the others.
    REQUIRE(driver.WaitUntil(
        [&] { return CellBackground(overview, 1) != CellBackground(overview, 0); }, 5s));
    CHECK(CellBackground(overview, 0) == CellBackground(overview, 2));
    SaveScreen("restarted");
    REQUIRE(driver.Command(main, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  }
}

TEST_CASE("the plug-in starts on the light table unless the options say otherwise") {
  vq::testhost::DriverOptions options;
  options.openLightTableAtStart = true;
  Driver driver(options);
  {
    REQUIRE_MESSAGE(driver.Start(), driver.Failure());
    HWND table = driver.WaitForWindow(IsLightTable, 20s);
    REQUIRE_MESSAGE(table != nullptr, driver.Failure());
    REQUIRE(driver.WaitUntilIdle(10s));
    std::this_thread::sleep_for(500ms);
    SaveScreen("light_table_at_start");
    // The main window has stepped aside for it.
    CHECK(driver.FindHostThreadWindow(IsMainWindow) == nullptr);
    CHECK(GetForegroundWindow() == table);
    REQUIRE(driver.Command(table, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  }
  REQUIRE(vq::test::StoreOption(driver.SettingsRoot(), "General_Open_PXB_Start", "0"));
  {
    REQUIRE_MESSAGE(driver.Start(), driver.Failure());
    HWND main = driver.WaitForWindow(IsMainWindow, 20s);
    REQUIRE_MESSAGE(main != nullptr, driver.Failure());
    REQUIRE(driver.WaitUntilIdle(10s));
    std::this_thread::sleep_for(1s);
    SaveScreen("main_window_at_start");
    CHECK(driver.FindHostThreadWindow(IsLightTable) == nullptr);
    CHECK(IsWindowVisible(main));
    // The browser button still opens it.
    HWND table = OpenLightTable(driver, main);
    CHECK(table != nullptr);
    REQUIRE(driver.Command(table, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  }
}

TEST_CASE("closing the main window while the reader works ends the run and leaves no thread") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot(), 40);
  const std::size_t threadsBefore = ThreadCount();
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  HWND table = OpenLightTable(driver, main);
  REQUIRE(table != nullptr);
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.Command(table, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(10s), driver.Failure());
  // The host thread and every worker have gone.
  REQUIRE(driver.WaitUntil([&] { return ThreadCount() <= threadsBefore; }, 5s));
}

TEST_CASE("the chosen picture shows full screen; the arrows step round the folder, Esc leaves") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  HWND table = OpenLightTable(driver, main);
  HWND overview = Driver::Control(table, IDC_LIGHT_TABLE_OVERVIEW);
  REQUIRE(driver.WaitUntil([&] { return CellTop(overview, 2) != CellTop(overview, 0); }, 15s));
  const auto background = [&](int n) {
    return PixelOf(overview, {kFirstCellX + n * kPitch + 2, kThumbTop + 30});
  };
  // "c", the last picture, is chosen.
  REQUIRE(driver.ClickAt(overview, {kFirstCellX + 2 * kPitch + 32, kThumbTop + 32}));
  REQUIRE(driver.WaitUntil([&] { return background(2) != background(0); }));
  const COLORREF selected = background(2);
  const auto isView = [](HWND w) {
    return Driver::ClassName(w) == "FullScreenWindow" && IsWindowVisible(w);
  };
  // The pictures' pixels are twice as high as wide: "c" stands 800 high in the middle of the
  // screen, "a" only 120, so 200 above the middle shows "c" but not "a".
  const auto probe = [&](HWND view) {
    RECT r{};
    GetClientRect(view, &r);
    return std::pair{PixelOf(view, {4, 4}), PixelOf(view, {r.right / 2, r.bottom / 2 - 200})};
  };

  DismissShortcutNote(driver);
  // The preview menu's "fit to screen", the fifth entry after the separator is passed over.
  REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_PREVIEW_MENU));
  std::this_thread::sleep_for(500ms);
  for (int i = 0; i < 5; ++i) REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.PressKey(VK_RETURN));
  HWND view = driver.WaitForWindow(isView, 10s);
  REQUIRE_MESSAGE(view != nullptr, driver.Failure());
  RECT screen{};
  GetWindowRect(view, &screen);
  CHECK(screen.left == 0);
  CHECK(screen.top == 0);
  CHECK(screen.right == GetSystemMetrics(SM_CXSCREEN));
  CHECK(screen.bottom == GetSystemMetrics(SM_CYSCREEN));
  REQUIRE(driver.WaitUntil([&] { return probe(view).first != probe(view).second; }, 5s));
  SaveScreen("full_screen_c");
  const COLORREF plain = probe(view).first;
  // Right on the last picture goes round to the first, "a".
  REQUIRE(driver.PressKey(VK_RIGHT));
  REQUIRE(driver.WaitUntil([&] { return probe(view).second == plain; }, 5s));
  SaveScreen("full_screen_a");
  // Ctrl+6 makes the background black, Ctrl+5 white.
  REQUIRE(driver.PressKey('6', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return probe(view).first == RGB(0, 0, 0); }, 5s));
  REQUIRE(driver.PressKey('5', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return probe(view).first == RGB(255, 255, 255); }, 5s));
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(view); }, 5s));
  // The picture shown last is the chosen one now.
  REQUIRE(driver.WaitUntil([&] { return background(0) == selected && background(2) != selected; }));

  // Ctrl+Shift+F opens the view again at the size chosen last; Left goes round to "c".
  REQUIRE(driver.PressKey('F', {VK_CONTROL, VK_SHIFT}));
  view = driver.WaitForWindow(isView, 10s);
  REQUIRE_MESSAGE(view != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return probe(view).second == probe(view).first; }, 5s));
  REQUIRE(driver.PressKey(VK_LEFT));
  REQUIRE(driver.WaitUntil([&] { return probe(view).second != probe(view).first; }, 5s));
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(view); }, 5s));
  REQUIRE(driver.WaitUntil([&] { return background(2) == selected && background(0) != selected; }));
  SaveScreen("full_screen_left");
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("the preview takes the album's place, shows the chosen picture and gives it back") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  HWND table = OpenLightTable(driver, main);
  HWND overview = Driver::Control(table, IDC_LIGHT_TABLE_OVERVIEW);
  HWND place = Driver::Control(table, IDC_LIGHT_TABLE_ALBUM);
  REQUIRE(driver.WaitUntil([&] { return CellTop(overview, 2) != CellTop(overview, 0); }, 15s));
  RECT client{};
  GetClientRect(place, &client);
  // With its pixels squared "c" stands up to 512 pixels high in the middle, "a" lies only
  // half as high: above "a" and inside "c" lies this point.
  const int side = std::min<int>({client.right - 8, client.bottom - 8, 512});
  REQUIRE(side > 300);
  const POINT above{client.right / 2, client.bottom / 2 - side / 2 + 10};
  const POINT middle{client.right / 2, client.bottom / 2};
  const POINT corner{2, 2};
  const COLORREF black = RGB(0, 0, 0);
  REQUIRE(PixelOf(place, corner) == RGB(255, 255, 255));  // the album's own background

  // The preview menu's black background, then "in album" (entries counted from the top).
  ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_PREVIEW_MENU, 8);
  ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_PREVIEW_MENU, 3);
  // With nothing chosen it shows the first picture, "a".
  REQUIRE(driver.WaitUntil([&] { return PixelOf(place, corner) == black; }, 5s));
  CHECK(PixelOf(place, middle) != black);
  CHECK(PixelOf(place, above) == black);
  SaveScreen("preview_in_album_a");
  // Choosing "c" in the overview shows it there.
  REQUIRE(driver.ClickAt(overview, {kFirstCellX + 2 * kPitch + 32, kThumbTop + 32}));
  REQUIRE(driver.WaitUntil([&] { return PixelOf(place, above) != black; }, 5s));
  CHECK(PixelOf(place, middle) != black);
  SaveScreen("preview_in_album_c");
  CheckNothingClipped(table);
  // A new background shows at once.
  ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_PREVIEW_MENU, 9);
  REQUIRE(driver.WaitUntil([&] { return PixelOf(place, corner) != black; }, 5s));
  const COLORREF grey = PixelOf(place, corner);
  CHECK(GetRValue(grey) == GetGValue(grey));
  CHECK(GetRValue(grey) > 100);
  CHECK(GetRValue(grey) < 160);
  ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_PREVIEW_MENU, 8);
  REQUIRE(driver.WaitUntil([&] { return PixelOf(place, corner) == black; }, 5s));
  // Off again: the album is back in its place.
  ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_PREVIEW_MENU, 1);
  REQUIRE(driver.WaitUntil([&] { return PixelOf(place, corner) == RGB(255, 255, 255); }, 5s));
  // In the overview's place the preview stands on its background, and the thumbnails come
  // back when it goes.
  ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_PREVIEW_MENU, 2);
  REQUIRE(driver.WaitUntil([&] { return PixelOf(overview, corner) == black; }, 5s));
  SaveScreen("preview_in_overview");
  ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_PREVIEW_MENU, 1);
  REQUIRE(driver.WaitUntil([&] { return CellTop(overview, 2) != CellTop(overview, 0); }, 10s));
  CHECK(PixelOf(overview, corner) != black);
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// Enumeration: the first visible tooltip window into the HWND at `out`.
BOOL CALLBACK TakeVisibleTip(HWND w, LPARAM out) {
  if (Driver::ClassName(w) == "tooltips_class32" && IsWindowVisible(w)) {
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
  }
  return TRUE;
}

TEST_CASE("the navigator tips a cut-off name, selects rows by a band and moves them by keys") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  const std::string longName = "a picture whose name is much longer than the navigator is wide.jpg";
  vq::test::WriteJpeg8(folder / longName, 40, 30, 3, false);
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  HWND table = OpenLightTable(driver, main);
  HWND navigator = Driver::Control(table, IDC_LIGHT_TABLE_BROWSER);
  // Rows by name: the long one, a.jpg, b.jpg, c.jpg; a row's name starts 40 pixels in.
  const auto rowText = [](int n) { return POINT{44, 2 + 20 * n + 3}; };
  const COLORREF lit = GetSysColor(COLOR_HIGHLIGHT);
  const auto isLit = [&](int n) { return PixelOf(navigator, rowText(n)) == lit; };
  // The last row's icon is drawn once the rows are listed.
  REQUIRE(driver.WaitUntil(
      [&] {
        return PixelOf(navigator, {29, 2 + 20 * 3 + 10}) != RGB(255, 255, 255);
      },
      10s));
  REQUIRE(driver.WaitUntilIdle(10s));

  // Resting on the cut-off name shows it whole beside the row.
  POINT over{120, 2 + 10};
  ClientToScreen(navigator, &over);
  const auto tip = [&] {
    HWND found = nullptr;
    EnumThreadWindows(GetWindowThreadProcessId(table, nullptr), TakeVisibleTip,
                      reinterpret_cast<LPARAM>(&found));
    return found;
  };
  std::string shown;
  const bool tipped = driver.WaitUntil(
      [&] {
        SetCursorPos(over.x, over.y);
        HWND w = tip();
        shown = w != nullptr ? Driver::Text(w) : std::string("(none)");
        return shown == longName;
      },
      10s);
  CAPTURE(shown);
  REQUIRE(tipped);
  // It stays while the pointer rests there, over the row's name.
  std::this_thread::sleep_for(500ms);
  HWND shownTip = tip();
  REQUIRE(shownTip != nullptr);
  RECT tipRect{};
  GetWindowRect(shownTip, &tipRect);
  RECT row{40, 2, 40, 22};
  MapWindowPoints(navigator, nullptr, reinterpret_cast<POINT*>(&row), 2);
  CAPTURE(tipRect.left);
  CAPTURE(tipRect.top);
  CHECK(tipRect.right - tipRect.left > 100);
  CHECK(std::abs(tipRect.left - row.left) <= 4);
  CHECK(std::abs(tipRect.top - row.top) <= 4);
  // On the screen it shows in the tips' colour.
  CHECK(PixelOf(nullptr, {tipRect.left + 3, tipRect.top + 3}) == GetSysColor(COLOR_INFOBK));
  SaveScreen("navigator_tip");

  // A band drawn from below the rows up to the second selects the last three.
  REQUIRE(driver.Drag(navigator, {150, 2 + 20 * 6}, {30, 2 + 20 + 10}, 150ms));
  REQUIRE(driver.WaitUntil([&] { return isLit(1) && isLit(2) && isLit(3); }, 5s));
  CHECK_FALSE(isLit(0));
  SaveScreen("navigator_band");
  // With no picture chosen in the grids, Up goes to the row above the band's alone, Down
  // moves on, and with Shift the selection grows.
  DismissShortcutNote(driver);
  REQUIRE(driver.PressKey(VK_UP));
  REQUIRE(driver.WaitUntil([&] { return isLit(0) && !isLit(1) && !isLit(3); }, 5s));
  REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.WaitUntil([&] { return !isLit(0) && isLit(1); }, 5s));
  REQUIRE(driver.PressKey(VK_DOWN, {VK_SHIFT}));
  REQUIRE(driver.WaitUntil([&] { return isLit(1) && isLit(2); }, 5s));

  // The expander's tick is a sound of the plug-in's own.
  const char* plugin = std::getenv("VQ_PLUGIN");
  REQUIRE(plugin != nullptr);
  const vq::UniqueModule module(LoadLibraryExA(plugin, nullptr, LOAD_LIBRARY_AS_DATAFILE));
  REQUIRE(module);
  HRSRC wave = FindResourceA(module.Get(), MAKEINTRESOURCEA(IDR_LT_EXPANDER_SOUND), "WAVE");
  REQUIRE(wave != nullptr);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(module.Get(), wave)));
  REQUIRE(bytes != nullptr);
  CHECK(std::string(bytes, 4) == "RIFF");
  CHECK(std::string(bytes + 8, 4) == "WAVE");
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("a folder kept among the favourites comes back from the navigator's combo box") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  std::filesystem::create_directories(folder / "Sub");
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  HWND table = OpenLightTable(driver, main);
  HWND combo = Driver::Control(table, IDC_LIGHT_TABLE_FOLDERS);
  HWND navigator = Driver::Control(table, IDC_LIGHT_TABLE_BROWSER);
  const auto endsWith = [&](const std::string& tail) {
    const std::string text = Driver::Text(combo);
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  };
  REQUIRE(driver.WaitUntil([&] { return endsWith("Pictures"); }, 10s));
  REQUIRE(driver.WaitUntilIdle(10s));
  const auto count = [&] { return static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0)); };
  const int entries = count();
  const int root = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
  // Below the root's entry: a blank line, then "Add navigator root folder to favorites".
  REQUIRE(Driver::ChooseEntry(combo, root + 2));
  // The favourite joins the list below a second blank line, and the root stays chosen.
  REQUIRE(driver.WaitUntil([&] { return count() == entries + 2; }, 5s));
  CHECK(endsWith("Pictures"));
  // Rows: a.jpg, b.jpg, c.jpg, Sub, the separator, the favourite (its icon drawn).
  REQUIRE(driver.WaitUntil(
      [&] {
        return PixelOf(navigator, {29, 2 + 20 * 5 + 10}) != RGB(255, 255, 255);
      },
      5s));
  SaveScreen("navigator_favourite");
  // The list open: the ancestors with their icons, the lines and the greyed commands.
  RECT field{};
  GetClientRect(combo, &field);
  REQUIRE(driver.ClickAt(combo, {field.right - 8, field.bottom / 2}));
  REQUIRE(driver.WaitUntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 5s));
  std::this_thread::sleep_for(300ms);
  SaveScreen("navigator_combo");
  REQUIRE(driver.ClickAt(combo, {field.right - 8, field.bottom / 2}));
  REQUIRE(driver.WaitUntil([&] { return SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 5s));
  // A double click opens "Sub" as the root; the favourite brings "Pictures" back.
  REQUIRE(driver.ClickAt(navigator, {60, 2 + 20 * 3 + 10}, false, 2));
  REQUIRE(driver.WaitUntil([&] { return endsWith("Sub"); }, 5s));
  REQUIRE(Driver::ChooseEntry(combo, count() - 1));
  REQUIRE(driver.WaitUntil([&] { return endsWith("Pictures"); }, 5s));
  // The first entry, the desktop, becomes the root: the drives lead the rows.
  REQUIRE(Driver::ChooseEntry(combo, 0));
  REQUIRE(driver.WaitUntil(
      [&] { return SendMessageA(combo, CB_GETCURSEL, 0, 0) == 0 && !endsWith("Pictures"); }, 5s));
  REQUIRE(driver.WaitUntilIdle(10s));
  SaveScreen("navigator_desktop");
  REQUIRE(Driver::ChooseEntry(combo, count() - 1));
  REQUIRE(driver.WaitUntil([&] { return endsWith("Pictures"); }, 5s));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// The light table's folder in the user's pictures, unless the options name another.
std::filesystem::path LightTableRoot() {
  char pictures[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, 0, pictures))) return {};
  return std::filesystem::path(pictures) / "Vornaquill";
}

TEST_CASE("the search finds pictures below the folder by name and by caption") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  std::filesystem::create_directories(folder / "Trips");
  const vq::test::JpegMarkerBlock caption[] = {vq::test::IptcCaptionSegment("Harbour at dawn")};
  vq::test::WriteJpeg8(folder / "Trips" / "d.jpg", 200, 100, 3, false, caption);
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  HWND table = OpenLightTable(driver, main);
  REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_SEARCH));
  HWND search = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Search" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(search != nullptr, driver.Failure());
  HWND results = GetDlgItem(search, IDC_SEARCH_RESULTS);
  const auto lines = [&] {
    std::vector<std::string> found;
    const auto count = SendMessageA(results, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[512] = {};
      SendMessageA(results, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      found.emplace_back(text);
    }
    return found;
  };
  // Both texts empty: every picture, those of the folder before those of "Trips".
  REQUIRE(driver.Click(GetDlgItem(search, IDC_SEARCH_START)));
  REQUIRE(driver.WaitUntil([&] { return lines().size() == 4; }, 10s));
  CHECK(lines() == std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg\tHarbour at dawn"});
  // By name: "ends with" "C.JPG".
  REQUIRE(Driver::ChooseEntry(GetDlgItem(search, IDC_SEARCH_NAME_MATCH), 2));
  REQUIRE(driver.ReplaceText(GetDlgItem(search, IDC_SEARCH_NAME_TEXT), "C.JPG"));
  REQUIRE(driver.Click(GetDlgItem(search, IDC_SEARCH_START)));
  REQUIRE(driver.WaitUntil([&] { return lines() == std::vector<std::string>{"c.jpg"}; }, 10s));
  // By caption: "contains" "harbour", the name left empty.
  REQUIRE(driver.ReplaceText(GetDlgItem(search, IDC_SEARCH_NAME_TEXT), ""));
  REQUIRE(driver.PressKey(VK_DELETE));
  REQUIRE(driver.ReplaceText(GetDlgItem(search, IDC_SEARCH_COMMENT_TEXT), "harbour"));
  REQUIRE(driver.PressKey(VK_RETURN));  // Enter searches
  REQUIRE(driver.WaitUntil(
      [&] { return lines() == std::vector<std::string>{"d.jpg\tHarbour at dawn"}; }, 10s));
  // A click on it shows where it lies, from the drive down, and its preview.
  RECT first{};
  SendMessageA(results, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  REQUIRE(driver.ClickAt(results, {first.left + 10, (first.top + first.bottom) / 2}));
  HWND location = GetDlgItem(search, IDC_SEARCH_RESULT_FOLDER);
  REQUIRE(driver.WaitUntil([&] { return SendMessageA(location, LB_GETCOUNT, 0, 0) > 2; }, 5s));
  const auto count = SendMessageA(location, LB_GETCOUNT, 0, 0);
  char last[512] = {};
  SendMessageA(location, LB_GETTEXT, count - 1, reinterpret_cast<LPARAM>(last));
  CHECK(std::string(last) == std::string(static_cast<std::size_t>(count - 1) * 2, ' ') + "d.jpg");
  CHECK(SendDlgItemMessageA(search, IDC_SEARCH_PREVIEW, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0);
  std::this_thread::sleep_for(500ms);
  SaveScreen("search");

  // A found file dragged onto the album behind the dialog is copied into the album.
  const std::filesystem::path albums = LightTableRoot() / "Albums";
  const auto copied = [&]() -> std::filesystem::path {
    std::error_code error;
    for (const auto& album : std::filesystem::directory_iterator(albums, error)) {
      if (std::filesystem::exists(album.path() / "d.jpg")) return album.path() / "d.jpg";
    }
    return {};
  };
  const bool wasThere = !copied().empty();
  HWND album = Driver::Control(table, IDC_LIGHT_TABLE_ALBUM);
  RECT albumRect{};
  GetClientRect(album, &albumRect);
  POINT to{albumRect.right / 2, albumRect.bottom / 2};
  ClientToScreen(album, &to);
  // Dragged from the list's point onto the album: true once the copy stands, which then goes
  // again (the album is shared with other runs) once the album's worker has taken it in.
  const auto dragToAlbum = [&](HWND list, POINT from, const char* shot) {
    ClientToScreen(list, &from);
    std::vector<POINT> path{from, {from.x + 6, from.y + 6}};
    for (int i = 1; i <= 8; ++i)
      path.push_back({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
    for (int i = 0; i < 4; ++i) path.push_back(to);
    bool dropped = false;
    for (int attempt = 0; attempt < 3 && !dropped; ++attempt) {
      REQUIRE(driver.DragThroughScreen(path, 60ms));
      dropped = driver.WaitUntil([&] { return !copied().empty(); }, 5s);
    }
    SaveScreen(shot);
    REQUIRE(driver.WaitUntilIdle(10s));
    std::this_thread::sleep_for(1500ms);
    REQUIRE(driver.WaitUntilIdle(10s));
    if (dropped) {
      std::error_code error;
      std::filesystem::remove(copied(), error);
    }
    return dropped;
  };
  if (!wasThere) {
    CHECK(
        dragToAlbum(results, {first.left + 10, (first.top + first.bottom) / 2}, "search_dropped"));
    // The file's own line, the last of the location list, drags the same way.
    RECT fileLine{};
    SendMessageA(location, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                 reinterpret_cast<LPARAM>(&fileLine));
    CHECK(dragToAlbum(location, {fileLine.left + 20, (fileLine.top + fileLine.bottom) / 2},
                      "search_location_dropped"));
  }

  // The folder chooser offers the albums below it: "all Albums" searches the albums folder.
  REQUIRE(driver.WaitUntilIdle(10s));
  REQUIRE(driver.Command(search, IDC_SEARCH_BROWSE));
  HWND chooser = nullptr;
  HWND inAlbum = nullptr;
  REQUIRE(driver.WaitUntil(
      [&] {
        chooser = driver.WaitForWindow(
            [&](HWND w) {
              return w != search && w != table && Driver::ClassName(w) == "#32770" &&
                     IsWindowVisible(w) && GetWindow(w, GW_OWNER) == search;
            },
            1s);
        inAlbum = chooser != nullptr ? Driver::ChildWithText(chooser, "Search in Album:") : nullptr;
        return inAlbum != nullptr;
      },
      10s));
  if (IsWindowEnabled(inAlbum)) {
    REQUIRE(driver.Click(inAlbum));
    REQUIRE(driver.WaitUntil(
        [&] { return SendMessageA(inAlbum, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 5s));
    // Checked, it lets the album be chosen.
    HWND albumList = GetDlgItem(GetParent(inAlbum), IDC_LT_SEARCH_ALBUM);
    REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(albumList) != FALSE; }, 5s));
    CHECK(Driver::Text(albumList) == "all Albums");
    SaveScreen("search_album_choice");
    REQUIRE(driver.Command(chooser, IDOK));
    REQUIRE(driver.WaitUntil([&] { return !IsWindow(chooser); }, 5s));
    const std::string albums = (LightTableRoot() / "Albums").string();
    REQUIRE(driver.WaitUntil(
        [&] {
          return lstrcmpiA(Driver::Text(GetDlgItem(search, IDC_SEARCH_FOLDER)).c_str(),
                           albums.c_str()) == 0;
        },
        5s));
  } else {
    // Without albums there is nothing to choose.
    MESSAGE("no albums: the album choice stays disabled");
    REQUIRE(driver.Command(chooser, IDCANCEL));
    REQUIRE(driver.WaitUntil([&] { return !IsWindow(chooser); }, 5s));
  }
  REQUIRE(driver.Click(GetDlgItem(search, IDC_SEARCH_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(search); }, 5s));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// The album's camera-raw cache button in its title band, in the album's client coordinates.
constexpr POINT kAlbumCacheButton{20, 14};

TEST_CASE(
    "an album of camera raw files gets its cache entries while the window goes on answering") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  // The light table's folder under the test's own settings root, named by the options that a
  // first start stores: the user's pictures folder is shared by the tests that run meanwhile.
  {
    HWND main = StartWithPicture(driver, folder / "a.jpg");
    REQUIRE(driver.Command(main, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  }
  const std::filesystem::path base = driver.SettingsRoot() / "Light table";
  std::filesystem::create_directories(base);
  REQUIRE(vq::test::StoreOption(driver.SettingsRoot(), "Special_Album_Folder", base.string()));
  const std::filesystem::path root = base / "Vornaquill";
  const std::filesystem::path shots = root / "Albums" / "Raw shots";
  std::filesystem::create_directories(shots);
  const std::vector<std::uint8_t> dng =
      vq::test::WriteTestDng(vq::test::GradientLinear(1600, 1200, 16));
  for (const char* name : {"r1.dng", "r2.dng", "r3.dng"}) vq::test::WriteBytes(shots / name, dng);
  // The entries the builder writes.
  const auto entries = [&] {
    std::size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root / "Cache", error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_regular_file()) ++count;
    }
    return count;
  };
  // A first visit reads the album's thumbnails, which decodes its camera raw files; their
  // entries go afterwards, while the thumbnails stay in the album's thumbnail cache.
  {
    HWND main = StartWithPicture(driver, folder / "a.jpg");
    (void)OpenLightTable(driver, main);
    REQUIRE_MESSAGE(driver.WaitUntil([&] { return entries() == 3; }, 30s), driver.Failure());
    REQUIRE(driver.WaitUntilIdle(10s));
    REQUIRE(driver.Command(main, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
    std::filesystem::remove_all(root / "Cache");
  }
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  HWND table = OpenLightTable(driver, main);
  // The album's files are counted: its cache button offers their conversion, and nothing is
  // decoded until it is pressed.
  HWND album = Driver::Control(table, IDC_LIGHT_TABLE_ALBUM);
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(1500ms);
  CHECK(entries() == 0);
  SaveScreen("album_cache_offered");
  REQUIRE(driver.ClickAt(album, kAlbumCacheButton));
  // While the builder decodes, the window answers at once.
  for (int i = 0; i < 10 && entries() < 3; ++i) {
    DWORD_PTR answer = 0;
    CHECK(SendMessageTimeoutA(table, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &answer) != 0);
    std::this_thread::sleep_for(100ms);
  }
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return entries() == 3; }, 30s), driver.Failure());
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  SaveScreen("album_cache_converted");
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("the EXIF information steps through the selected pictures") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  // "d" names its camera's maker in its main directory.
  const vq::test::JpegMarkerBlock maker[] = {
      {0xE1, {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42,  0,   8,   0, 0, 0, 1, 0,
              0x0F, 0x01, 2,   0,   4, 0, 0,   0,   'C', 'a', 'm', 0, 0, 0, 0, 0}}};
  vq::test::WriteJpeg8(folder / "d.jpg", 300, 200, 3, false, maker);
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  HWND table = OpenLightTable(driver, main);
  HWND overview = Driver::Control(table, IDC_LIGHT_TABLE_OVERVIEW);
  REQUIRE(driver.WaitUntil([&] { return CellTop(overview, 2) != CellTop(overview, 0); }, 15s));
  const auto background = [&](int n) {
    return PixelOf(overview, {kFirstCellX + n * kPitch + 2, kThumbTop + 30});
  };
  DismissShortcutNote(driver);
  // The window the note gave the focus back to may take a first click for its activation.
  for (int press = 0; press < 2 && background(0) == background(1); ++press) {
    REQUIRE(driver.ClickAt(overview, {kFirstCellX + 32, kThumbTop + 32}));
    (void)driver.WaitUntil([&] { return background(0) != background(1); }, 3s);
  }
  REQUIRE(background(0) != background(1));
  REQUIRE(
      driver.ClickHolding(overview, {kFirstCellX + 3 * kPitch + 32, kThumbTop + 32}, {VK_CONTROL}));
  REQUIRE(driver.WaitUntilIdle(5s));
  SaveScreen("exif_selection");
  REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_EXIF));
  HWND info = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Exif Info" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(info != nullptr, driver.Failure());
  // The pane draws each field as a coloured band over its background: "a" has none, "d" one.
  HWND rows = GetDlgItem(info, IDC_EXIF_ROWS);
  RECT pane{};
  GetClientRect(rows, &pane);
  const auto paneBackground = [&] { return PixelOf(rows, {pane.right - 5, pane.bottom - 5}); };
  constexpr POINT kFirstRow{14, 15};  // inside the edge, the margin and the row's text inset
  const POINT secondRow{kFirstRow.x, kFirstRow.y + 12};
  CHECK(Driver::Text(GetDlgItem(info, IDC_EXIF_POSITION)) == "#1/#2");
  CHECK(Driver::Text(GetDlgItem(info, IDC_EXIF_PATH)).find("a.jpg") != std::string::npos);
  CHECK(PixelOf(rows, kFirstRow) == paneBackground());
  // The spin's upper arrow steps to "d", whose maker shows.
  HWND spin = GetDlgItem(info, IDC_EXIF_SPIN);
  RECT r{};
  GetClientRect(spin, &r);
  REQUIRE(driver.ClickAt(spin, {r.right / 2, r.bottom / 4}));
  REQUIRE(driver.WaitUntil(
      [&] { return Driver::Text(GetDlgItem(info, IDC_EXIF_POSITION)) == "#2/#2"; }, 5s));
  CHECK(Driver::Text(GetDlgItem(info, IDC_EXIF_PATH)).find("d.jpg") != std::string::npos);
  REQUIRE(driver.WaitUntil([&] { return PixelOf(rows, kFirstRow) != paneBackground(); }, 5s));
  CHECK(PixelOf(rows, secondRow) == paneBackground());
  // The last picture stays the last.
  REQUIRE(driver.ClickAt(spin, {r.right / 2, r.bottom / 4}));
  std::this_thread::sleep_for(300ms);
  CHECK(Driver::Text(GetDlgItem(info, IDC_EXIF_POSITION)) == "#2/#2");
  SaveScreen("exif_info");
  // The main window's Ctrl+W closes it.
  REQUIRE(driver.PressKey('W', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(info); }, 5s));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("a folder read with a damaged picture says so once, at the end of its reading") {
  Driver driver;
  const std::filesystem::path folder = WritePictures(driver.SettingsRoot());
  vq::test::WriteBytes(folder / "broken.jpg", std::vector<std::uint8_t>(600, 0x5a));
  HWND main = StartWithPicture(driver, folder / "a.jpg");
  (void)OpenLightTable(driver, main);
  const std::optional<std::string> alert = driver.WaitForMessageBox(20s, IDOK);
  REQUIRE_MESSAGE(alert, driver.Failure());
  CHECK(alert->find("An error occurred at the start of the image processing.") !=
        std::string::npos);
  // Once a run: no second alert follows for the same reading.
  CHECK_FALSE(driver.WaitForMessageBox(3s, IDOK));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

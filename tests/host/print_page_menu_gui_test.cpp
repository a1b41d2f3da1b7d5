// The page's right-button menu under the stand-in host with real input: what it greys on
// an empty page, the entries that change the page (each taken back by one undo), "Delete
// all pages" asking once; and the page's pictures matched to the display, through the
// default profile where a file carries none.
#include <doctest/doctest.h>
#include <lcms2.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "print/page/page_menu.h"
#include "print/resource_ids.h"
#include "testhost/driver.h"
#include "host/installed_profile.h"
#include "host/print_layout_windows.h"

namespace {

using namespace vq::testhost;
using namespace std::chrono_literals;

COLORREF PixelAt(HWND view, double xMm, double yMm) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(view);
  const POINT p = AtMm(view, xMm, yMm);
  return GetPixel(dc.Get(), p.x, p.y);
}

bool InkAt(HWND view, double xMm, double yMm) {
  return PixelAt(view, xMm, yMm) != RGB(255, 255, 255);
}

// The thin line of a horizontal guide near a height of the paper, where the page is empty.
bool GuideNear(HWND view, double xMm, double yMm) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(view);
  const POINT p = AtMm(view, xMm, yMm);
  for (int dy = -4; dy <= 4; ++dy) {
    if (GetPixel(dc.Get(), p.x, p.y + dy) != RGB(255, 255, 255)) return true;
  }
  return false;
}

// A picture with its top-left corner there is framed in the selection colour.
bool SelectedAt(HWND view, double xMm, double yMm) {
  return PixelAt(view, xMm, yMm) == RGB(0, 84, 227);
}

// The mean brightness around a point of the paper.
double LevelAt(HWND view, double xMm, double yMm) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(view);
  const POINT p = AtMm(view, xMm, yMm);
  double sum = 0;
  int count = 0;
  for (int dy = -6; dy <= 6; dy += 3) {
    for (int dx = -6; dx <= 6; dx += 3) {
      const COLORREF c = GetPixel(dc.Get(), p.x + dx, p.y + dy);
      sum += (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3.0;
      ++count;
    }
  }
  return sum / count;
}

struct ShownPageMenu {
  HWND window = nullptr;
  HMENU menu = nullptr;
};

// A right click on the page view at paper millimetres; the menu it opened.
ShownPageMenu OpenPageMenu(Driver& driver, HWND view, double xMm, double yMm) {
  REQUIRE(driver.ClickAt(view, AtMm(view, xMm, yMm), true));
  ShownPageMenu shown;
  REQUIRE(driver.WaitUntil([&] { return (shown.window = ShownMenu()) != nullptr; }));
  shown.menu = reinterpret_cast<HMENU>(SendMessageA(shown.window, MN_GETHMENU, 0, 0));
  REQUIRE(shown.menu != nullptr);
  return shown;
}

// The entries at these positions (from 1) can be chosen, and no others but separators.
std::vector<int> EnabledPositions(HMENU menu) {
  std::vector<int> enabled;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if ((state & (MF_GRAYED | MF_SEPARATOR)) == 0) enabled.push_back(i + 1);
  }
  return enabled;
}

std::string EntryText(HMENU menu, int position) {
  char text[256] = {};
  GetMenuStringA(menu, static_cast<UINT>(position - 1), text, sizeof text, MF_BYPOSITION);
  return text;
}

// A click on the entry at `position` (from 1) of the shown menu; the menu closes and, unless
// a question is awaited, its command is done.
void Choose(Driver& driver, const ShownPageMenu& shown, int position, bool asks = false) {
  RECT r{};
  REQUIRE(GetMenuItemRect(shown.window, shown.menu, static_cast<UINT>(position - 1), &r));
  REQUIRE(driver.ClickAtScreen({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  REQUIRE(driver.WaitUntil([] { return ShownMenu() == nullptr; }));
  if (!asks) REQUIRE(driver.WaitUntilIdle(5s));
}

// The shown menu closed with Escape, its tracking over.
void Dismiss(Driver& driver) {
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntil([] { return ShownMenu() == nullptr; }));
  REQUIRE(driver.WaitUntilIdle(5s));
}

void ChooseAt(Driver& driver, HWND view, int position, double xMm = 180, double yMm = 280) {
  Choose(driver, OpenPageMenu(driver, view, xMm, yMm), position);
}

// The page-number strip's box of a page (from 1), and whether it shows one there.
POINT StripBox(HWND strip, int page) {
  RECT r{};
  GetClientRect(strip, &r);
  return {12 + (page - 1) * 21 + 4, r.bottom / 2 - 6};
}
bool StripHasPage(HWND strip, int page) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(strip);
  const POINT box = StripBox(strip, page);
  return GetPixel(dc.Get(), box.x, box.y) != GetSysColor(COLOR_BTNFACE);
}

void Undo(Driver& driver) {
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntilIdle(5s));
}

// Menu positions (from 1).
constexpr int kDeleteSelected = 4, kInsertPage = 7, kDeleteAllPages = 9, kRotate = 11,
              kTextOfSeveral = 20, kTextBoxes = 22, kTemplates = 23, kGrid = 24, kGuides = 25,
              kSnap = 28;

}  // namespace

TEST_CASE("the page's menu greys what cannot be done and changes the page; undo gives it back") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    vq::test::WriteJpeg8(folder / name, 400, 300, 3, false);
  // Page 1: a large picture at the top, a small one at the bottom right and a guide across
  // the empty middle; pages 2 and 3 a picture each.
  SaveSeededLayout({SeededPicture(folder / "a.jpg", 1, {20, 20, 120, 90}, 1),
                    SeededPicture(folder / "b.jpg", 1, {130, 200, 60, 45}, 2),
                    SeededPicture(folder / "c.jpg", 2, {20, 20, 120, 90}, 3),
                    SeededPicture(folder / "c.jpg", 3, {20, 20, 120, 90}, 4)},
                   3, nullptr, {{1, 1, 1, 160.0}});
  HWND table = StartLightTable(driver);
  const OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  HWND strip = Driver::Control(layout.page, IDC_PRINT_PAGE_STRIP);
  REQUIRE(driver.WaitUntil([&] { return InkAt(view, 80, 65) && InkAt(view, 160, 222); }));
  CHECK(GuideNear(view, 100, 160));

  // Nothing selected: the entries on selected pictures are greyed; the others that need
  // items, pages or guides are not.
  ShownPageMenu shown = OpenPageMenu(driver, view, 180, 280);
  REQUIRE(GetMenuItemCount(shown.menu) == static_cast<int>(vq::kPageMenuEntryCount));
  CHECK(EntryText(shown.menu, 1) == "Select all thumbnails on this page.");
  CHECK(EntryText(shown.menu, kGuides) == "Hide guides");
  CHECK(EntryText(shown.menu, kSnap) == "Disable SnapToGrid");
  CHECK(EnabledPositions(shown.menu) ==
        std::vector<int>{1, 3, 5, 7, 8, 9, 20, 22, 23, 24, 25, 26, 27, 28});
  std::this_thread::sleep_for(500ms);
  SaveScreen("print_page_menu");
  std::this_thread::sleep_for(1500ms);  // the picture is taken while the menu is open
  // "Select all" selects this page's pictures, not those of the other pages.
  Choose(driver, shown, 1);
  REQUIRE(driver.WaitUntil([&] { return SelectedAt(view, 20, 20) && SelectedAt(view, 130, 200); }));
  REQUIRE(driver.ClickAt(strip, StripBox(strip, 2)));
  REQUIRE(driver.WaitUntil([&] { return InkAt(view, 80, 65) && !InkAt(view, 160, 222); }));
  CHECK_FALSE(SelectedAt(view, 20, 20));
  REQUIRE(driver.ClickAt(strip, StripBox(strip, 1)));
  REQUIRE(driver.WaitUntil([&] { return InkAt(view, 160, 222); }));

  // The large picture selected: deleting the selection takes it alone; undo brings it back.
  REQUIRE(driver.ClickAt(view, AtMm(view, 80, 65)));
  REQUIRE(driver.WaitUntil([&] { return SelectedAt(view, 20, 20); }));
  shown = OpenPageMenu(driver, view, 180, 280);
  CHECK(EnabledPositions(shown.menu).size() == 23);  // all but the separators
  Choose(driver, shown, kDeleteSelected);
  REQUIRE(driver.WaitUntil([&] { return !InkAt(view, 80, 65); }));
  CHECK(InkAt(view, 160, 222));
  Undo(driver);
  REQUIRE(driver.WaitUntil([&] { return InkAt(view, 80, 65); }));

  // Turned clockwise the 120 x 90 mm picture stands 120 mm high; undo lays it down again.
  REQUIRE(driver.ClickAt(view, AtMm(view, 80, 65)));
  REQUIRE(driver.WaitUntil([&] { return SelectedAt(view, 20, 20); }));
  CHECK_FALSE(InkAt(view, 80, 118));
  ChooseAt(driver, view, kRotate);
  REQUIRE(driver.WaitUntil([&] { return InkAt(view, 80, 118); }));
  Undo(driver);
  REQUIRE(driver.WaitUntil([&] { return !InkAt(view, 80, 118); }));

  // A page inserted after page 1 gives four pages; undo, three.
  CHECK_FALSE(StripHasPage(strip, 4));
  ChooseAt(driver, view, kInsertPage);
  REQUIRE(driver.WaitUntil([&] { return StripHasPage(strip, 4) && !InkAt(view, 80, 65); }));
  Undo(driver);
  REQUIRE(driver.WaitUntil([&] { return !StripHasPage(strip, 4) && InkAt(view, 80, 65); }));

  // The guides hidden, then shown again by undo; snapping off needs no undo and says so.
  ChooseAt(driver, view, kGuides);
  REQUIRE(driver.WaitUntil([&] { return !GuideNear(view, 100, 160); }));
  shown = OpenPageMenu(driver, view, 180, 280);
  CHECK(EntryText(shown.menu, kGuides) == "Show guides");
  Choose(driver, shown, kSnap);
  Undo(driver);
  REQUIRE(driver.WaitUntil([&] { return GuideNear(view, 100, 160); }));
  shown = OpenPageMenu(driver, view, 180, 280);
  CHECK(EntryText(shown.menu, kSnap) == "Enable SnapToGrid");

  // Every page holds pictures: "Delete all pages" asks once, and one empty page is left.
  Choose(driver, shown, kDeleteAllPages, true);
  const auto question = driver.WaitForMessageBox(10s, IDYES);
  REQUIRE(question);
  CHECK(question->find("There are images on this page") != std::string::npos);
  CHECK_FALSE(driver.WaitForMessageBox(2s, IDNO));
  REQUIRE(driver.WaitUntil([&] { return !InkAt(view, 80, 65) && !InkAt(view, 160, 222); }));
  CHECK(StripHasPage(strip, 1));
  CHECK_FALSE(StripHasPage(strip, 2));
  CHECK_FALSE(GuideNear(view, 100, 160));  // its guide went with it
  // One page and no items: only inserting a page, the text of several pictures, the four
  // layers and snapping remain.
  shown = OpenPageMenu(driver, view, 180, 280);
  CHECK(EnabledPositions(shown.menu) == std::vector<int>{kInsertPage, kTextOfSeveral, kTextBoxes,
                                                         kTemplates, kGrid, kGuides, kSnap});
  std::this_thread::sleep_for(500ms);
  SaveScreen("print_page_menu_empty");
  std::this_thread::sleep_for(1500ms);
  Dismiss(driver);
  Undo(driver);
  REQUIRE(driver.WaitUntil([&] { return StripHasPage(strip, 3) && InkAt(view, 80, 65); }));
  CHECK(InkAt(view, 160, 222));

  // The text over several pictures: the image-text dialog, beside the picture clicked.
  Choose(driver, OpenPageMenu(driver, view, 160, 222), kTextOfSeveral, true);
  HWND dialog = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Image Text" && IsWindowVisible(w); }, 10s);
  REQUIRE(dialog != nullptr);
  SaveScreen("print_page_menu_image_text");
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_IMAGE_TEXT_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));

  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(layout.page) && IsWindowVisible(table); }));
}

TEST_CASE(
    "the page's pictures are matched to the display, through the default profile when a "
    "file carries none") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::TiffLayout grey;
  grey.width = 300;
  grey.height = 200;
  const std::vector<std::uint8_t> linearBytes =
      TestProfileBytes("VQ Linear Light", cmsSigDisplayClass, 1.0);
  vq::test::WriteTiff(folder / "plain.tif", grey);
  vq::test::WriteTiff(folder / "tagged.tif", grey, linearBytes);
  SeedSettings(folder);  // no default profile
  SaveSeededLayout({SeededPicture(folder / "plain.tif", 1, {20, 20, 90, 60}, 1),
                    SeededPicture(folder / "tagged.tif", 1, {20, 120, 90, 60}, 2)},
                   1);
  const InstalledProfile linear("VQ Linear Light", "vq-test-linear.icc", cmsSigDisplayClass, 1.0);

  HWND table = StartLightTable(driver);
  const OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return InkAt(view, 65, 50) && InkAt(view, 65, 150); }));
  // The same pixels: the one carrying a linear-light profile shows brighter.
  const double plain = LevelAt(view, 65, 50);
  CHECK(LevelAt(view, 65, 150) > plain + 15);

  HWND panel = layout.panel;
  HWND tabs = Driver::Control(panel, IDC_PRINT_PANEL_TABS);
  REQUIRE(ClickTab(driver, tabs, 2));
  HWND defaults = Driver::Control(panel, IDC_PRINT_PANEL_DEFAULT_PROFILE);
  REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(defaults); }));
  REQUIRE(Driver::ChooseEntry(defaults, Driver::ComboIndex(defaults, "VQ Linear Light")));
  // Now the plain one goes through the default too and shows as the tagged one does.
  REQUIRE(driver.WaitUntil([&] { return LevelAt(view, 65, 50) > plain + 15; }));
  CHECK(LevelAt(view, 65, 50) == doctest::Approx(LevelAt(view, 65, 150)).epsilon(0.05));
  SaveScreen("print_page_default_profile");
  REQUIRE(ClickTab(driver, tabs, 0));

  REQUIRE(driver.Click(Driver::Control(panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(layout.page) && IsWindowVisible(table); }));
}

// The print layout opened from the light table under the stand-in host, with real input:
// the page window and the panel come up with one page, "+" adds a page that the
// page-number strip shows and switches to, a picture of the layout is selected on the
// page, removed and brought back with undo (and removed again: undo redoes), and closing
// and opening again restores the layout.
#include <doctest/doctest.h>
#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "ui/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "pipeline/store_names.h"
#include "print/layout_undo_store.h"
#include "print/page/grid_guides.h"
#include "print/resource_ids.h"
#include "print/text/plain_rich_text.h"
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

// The layout's first item, a picture on page 1.
vq::PlacedImageState PictureItem(const std::filesystem::path& picture, vq::RectD mm) {
  vq::PlacedImageState item;
  item.uniqueId = 1;
  item.page = 1;
  item.base.isPicture = 1;
  item.base.path = picture.string();
  item.originId = picture.string();
  item.positionMm = mm;
  return item;
}

void SeedLayout(const std::filesystem::path& picture, std::int16_t pages = 2) {
  if (picture.empty()) {
    SaveSeededLayout({}, pages);
    return;
  }
  SaveSeededLayout({PictureItem(picture, {20, 20, 120, 90})}, pages);
}

// Whether the page view shows a picture at a point of the paper (millimetres on an A4 page
// shown whole): the page there is white without one. The seeded box's middle by default.
bool PictureShown(HWND view, double xMm = 80, double yMm = 65) {
  RECT r{};
  GetClientRect(view, &r);
  const POINT at{static_cast<LONG>(r.right * xMm / 210), static_cast<LONG>(r.bottom * yMm / 297)};
  return PixelOf(view, at) != RGB(255, 255, 255);
}

// The client point of the page view at a point of the paper (an A4 page shown whole).
POINT PaperPoint(HWND view, double xMm, double yMm) {
  RECT r{};
  GetClientRect(view, &r);
  return {static_cast<LONG>(std::lround(r.right * xMm / 210)),
          static_cast<LONG>(std::lround(r.bottom * yMm / 297))};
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
  // Only the right and bottom edges size the window; a narrower page area is lower too.
  RECT now{};
  GetWindowRect(layout.page, &now);
  RECT left = now;
  left.left -= 50;
  SendMessageA(layout.page, WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&left));
  CHECK(EqualRect(&left, &now));
  RECT right = now;
  right.right -= 120;
  SendMessageA(layout.page, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&right));
  CHECK(right.right == now.right - 120);
  CHECK(right.bottom < now.bottom - 120);  // an upright page loses more height than width
  // "+" gives page 2; the strip shows both and switches back.
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_PAGE_ADD)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 2) && !IsCurrentBox(strip, 1); }));
  REQUIRE(driver.ClickAt(strip, StripBox(strip, 1)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 1) && !IsCurrentBox(strip, 2); }));
  SaveScreen("print_layout_two_pages");
  // The zoom button's menu: 100 % shows the page at its size, which the vertical bar scrolls.
  HWND zoom = Driver::Control(layout.page, IDC_PRINT_PAGE_ZOOM);
  const std::string fullPage = Driver::Text(zoom);
  REQUIRE(driver.Click(zoom));
  HWND menu = nullptr;
  REQUIRE(driver.WaitUntil([&] { return (menu = FindWindowA("#32768", nullptr)) != nullptr; }));
  std::this_thread::sleep_for(300ms);
  // "Full Page", then the steps from the one below the whole page's zoom (which depends on the
  // screen's size) up: the "100%" row is clicked where the menu shows it.
  const HMENU rows = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
  const auto rowText = [rows](int row) {
    char text[64] = {};
    GetMenuStringA(rows, static_cast<UINT>(row), text, sizeof text, MF_BYPOSITION);
    return std::string(text);
  };
  const int rowCount = GetMenuItemCount(rows);
  REQUIRE(rowCount >= 3);
  CHECK(rowText(0) == "Full Page");
  int oneToOne = 1;
  while (oneToOne < rowCount && rowText(oneToOne) != "100%") ++oneToOne;
  REQUIRE(oneToOne < rowCount);
  CHECK(oneToOne >= 2);  // a step below 100 % comes first
  RECT row{};
  REQUIRE(GetMenuItemRect(nullptr, rows, static_cast<UINT>(oneToOne), &row));
  REQUIRE(driver.ClickAtScreen({(row.left + row.right) / 2, (row.top + row.bottom) / 2}));
  const bool zoomed = driver.WaitUntil([&] { return Driver::Text(zoom) == "100%"; });
  REQUIRE(zoomed);
  CHECK(fullPage != "100%");
  SCROLLINFO bar{sizeof bar, SIF_ALL};
  REQUIRE(GetScrollInfo(Driver::Control(layout.page, IDC_PRINT_PAGE_VSCROLL), SB_CTL, &bar));
  CHECK(bar.nMax + 1 > static_cast<int>(bar.nPage));
  SaveScreen("print_layout_zoomed");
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
  // "-" on a page with a picture asks first; No keeps the page.
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_PAGE_DELETE)));
  const auto question = driver.WaitForMessageBox(10s, IDNO);
  REQUIRE(question);
  CHECK(question->find("There are images on this page") != std::string::npos);
  REQUIRE(driver.WaitUntilIdle(5s));
  CHECK(PictureShown(view));
  // The empty page 2 goes without a question; the strip shows one box.
  REQUIRE(driver.ClickAt(strip, StripBox(strip, 2)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 2); }));
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_PAGE_DELETE)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 1) && PictureShown(view); }));
  CHECK(PixelOf(strip, StripBox(strip, 2)) == GetSysColor(COLOR_BTNFACE));

  RECT r{};
  GetClientRect(view, &r);
  // A click on the page's empty part selects nothing; Ctrl+A then selects the page's items,
  // framed in the selection colour at the picture's corner.
  const POINT corner{static_cast<LONG>(r.right * 20 / 210), static_cast<LONG>(r.bottom * 20 / 297)};
  REQUIRE(driver.ClickAt(view, {r.right * 180 / 210, r.bottom * 250 / 297}));
  REQUIRE(driver.WaitUntilIdle(5s));
  const COLORREF unselected = PixelOf(view, corner);
  REQUIRE(driver.PressKey('A', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return PixelOf(view, corner) == RGB(0, 84, 227); }));
  CHECK(unselected != RGB(0, 84, 227));
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_REMOVE)));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view); }));
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view); }));
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  // Turned a quarter, the 120 x 90 mm picture stands 120 mm high about its middle.
  REQUIRE(driver.ClickAt(view, {r.right * 80 / 210, r.bottom * 65 / 297}));
  CHECK_FALSE(PictureShown(view, 80, 118));
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_ROTATE)));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view, 80, 118); }));
  CHECK_FALSE(PictureShown(view, 30, 65));
  SaveScreen("print_layout_turned");
  // The panel's Undo brings the removed picture back and, pressed again, keeps it.
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_REMOVE)));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view, 80, 118); }));
  HWND undo = Driver::Control(layout.panel, IDC_PRINT_PANEL_UNDO);
  REQUIRE(driver.Click(undo));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view, 80, 118); }));
  REQUIRE(driver.Click(undo));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  CHECK(PictureShown(view, 80, 118));
  // Sized for a 1024 x 768 screen beside the panel, nothing leaves the window.
  RECT panel{};
  GetWindowRect(layout.panel, &panel);
  SetWindowPos(layout.page, nullptr, panel.right, 0, 1024 - panel.right, 740, SWP_NOZORDER);
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  CheckInside(layout.page);
  SaveScreen("print_layout_1024");
  Close(driver, layout, table);

  // Opened again, the turned picture is still there.
  layout = OpenPrintLayout(driver, table);
  view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  CHECK(driver.WaitUntil([&] { return PictureShown(view, 80, 118); }));
  Close(driver, layout, table);
}

TEST_CASE("the page-number strip scrolls while its arrow is held and goes to the page clicked") {
  Driver driver;
  SeedLayout({}, 60);
  HWND table = StartLightTable(driver);
  const OpenLayout layout = OpenPrintLayout(driver, table);
  HWND strip = Driver::Control(layout.page, IDC_PRINT_PAGE_STRIP);
  RECT r{};
  GetClientRect(strip, &r);
  const int middle = r.bottom / 2;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  CHECK(IsCurrentBox(strip, 1));
  CHECK(PixelOf(strip, {7, middle}) == face);  // no left arrow at the start
  // The right arrow follows the last box that fits.
  const int capacity = (r.right - 2 * kStripArrow) / kStripStep;
  REQUIRE(capacity < 60);
  const POINT right{kStripArrow + capacity * kStripStep + 1 + 5, middle};
  CHECK(PixelOf(strip, right) != face);
  // Held for a while on the arrow, the row moves on by more than one page.
  REQUIRE(driver.Drag(strip, right, {right.x, right.y + 1}, 600ms));
  REQUIRE(driver.WaitUntilIdle(5s));
  CHECK(PixelOf(strip, {7, middle}) != face);  // the left arrow now
  CHECK_FALSE(IsCurrentBox(strip, 1));         // page 1 scrolled out of the row
  CHECK_FALSE(IsCurrentBox(strip, 2));
  // The first box shown is now another page: a click makes it current.
  REQUIRE(driver.ClickAt(strip, StripBox(strip, 1)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 1); }));
  SaveScreen("print_layout_strip_scrolled");
  Close(driver, layout, table);
}

namespace {

// Whether anything is drawn in a band of the paper (millimetres on an A4 page shown whole).
bool InkIn(HWND view, double leftMm, double topMm, double rightMm, double bottomMm) {
  RECT r{};
  GetClientRect(view, &r);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(view);
  const auto x = [&](double mm) { return static_cast<int>(r.right * mm / 210); };
  const auto y = [&](double mm) { return static_cast<int>(r.bottom * mm / 297); };
  for (int py = y(topMm); py <= y(bottomMm); ++py)
    for (int px = x(leftMm); px <= x(rightMm); ++px)
      if (GetPixel(dc.Get(), px, py) != RGB(255, 255, 255)) return true;
  return false;
}

bool IsFrameDialog(HWND w) {
  return Driver::Text(w) == "Image frame settings" && IsWindowVisible(w);
}

}  // namespace

TEST_CASE(
    "captions show their file's name, text boxes their rich text, and the frame tool adds a "
    "border") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::WriteJpeg8(folder / "harbour.jpg", 400, 300, 3, false);
  {
    std::vector<vq::PlacedImageState> items;
    vq::PlacedImageState picture;
    picture.uniqueId = 1;
    picture.page = 1;
    picture.base.isPicture = 1;
    picture.base.path = (folder / "harbour.jpg").string();
    picture.originId = picture.base.path;
    picture.positionMm = {20, 20, 120, 90};
    picture.blocks[0].plainText = "<%fileName>";
    picture.blocks[0].font.size = 14;
    items.push_back(picture);
    vq::PlacedImageState box;
    box.uniqueId = 2;
    box.page = 1;
    box.freeText = 1;
    box.positionMm = {20, 150, 100, 40};
    vq::TextFont bold;
    bold.size = 20;
    bold.style = vq::kTextFontBold;
    box.blocks[0].SetRichText(
        vq::PlainTextAsRichText("Bold words", bold, vq::TextAlignment::kLeft));
    items.push_back(box);
    SaveSeededLayout(items, 1);
  }
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  CHECK(InkIn(view, 50, 112, 110, 118));  // the caption under the picture
  CHECK(InkIn(view, 25, 155, 95, 165));   // the text box's words
  CHECK_FALSE(InkIn(view, 60, 18.2, 100, 19.2));

  RECT r{};
  GetClientRect(view, &r);
  REQUIRE(driver.ClickAt(view, {r.right * 80 / 210, r.bottom * 65 / 297}));
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_FRAME)));
  HWND dialog = driver.WaitForWindow(IsFrameDialog, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CheckInside(dialog);
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_PRINT_FRAME_ENABLE)));
  REQUIRE(driver.ReplaceText(Driver::Control(dialog, IDC_PRINT_FRAME_WIDTH), "50"));
  REQUIRE(driver.WaitUntil([&] { return InkIn(view, 60, 18.2, 100, 19.2); }));
  SaveScreen("print_frame_dialog");
  REQUIRE(driver.Click(Driver::Control(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  SaveScreen("print_texts_and_frame");
  Close(driver, layout, table);

  // Opened again, the border and the texts are still there.
  layout = OpenPrintLayout(driver, table);
  view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  CHECK(InkIn(view, 60, 18.2, 100, 19.2));
  CHECK(InkIn(view, 25, 155, 95, 165));
  Close(driver, layout, table);
}

TEST_CASE("a text box drawn with the text tool is typed in place and made bold; it is kept") {
  Driver driver;
  SaveSeededLayout({}, 1);
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  RECT r{};
  GetClientRect(view, &r);
  const auto at = [&](double xMm, double yMm) {
    return POINT{static_cast<LONG>(std::lround(r.right * xMm / 210)),
                 static_cast<LONG>(std::lround(r.bottom * yMm / 297))};
  };
  // The text tool's menu: its last entry arms the tool, and a band drawn on the page makes
  // the box. A band of 5 pixels or less makes none.
  const auto armTextBoxTool = [&] {
    REQUIRE(driver.ClickAt(Driver::Control(layout.page, IDC_PRINT_PAGE_TEXT_EDIT), {7, 7}));
    std::this_thread::sleep_for(500ms);
    REQUIRE(driver.PressKey(VK_UP));
    REQUIRE(driver.PressKey(VK_RETURN));
    REQUIRE(driver.WaitUntilIdle(5s));
  };
  armTextBoxTool();
  REQUIRE(driver.Drag(view, at(20, 150), {at(20, 150).x + 4, at(20, 150).y + 30}, 60ms));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  CHECK(driver.FindHostThreadWindow([](HWND w) {
    return Driver::ClassName(w) == "RichEdit20W" && IsWindowVisible(w);
  }) == nullptr);
  armTextBoxTool();
  REQUIRE(driver.Drag(view, at(20, 150), at(120, 190), 60ms));
  HWND editor = driver.WaitForWindow(
      [](HWND w) { return Driver::ClassName(w) == "RichEdit20W" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(editor != nullptr, driver.Failure());
  HWND bar = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Textsettings" && IsWindowVisible(w); }, 5s);
  REQUIRE(bar != nullptr);
  CheckOnScreen(bar);
  CheckInside(bar);
  REQUIRE(driver.ClickAt(editor, {20, 10}));
  REQUIRE(driver.TypeText("Harbour at dawn"));
  REQUIRE(driver.WaitUntil([&] { return GetWindowTextLengthW(editor) == 15; }));
  REQUIRE(driver.PressKey(VK_HOME, {VK_SHIFT, VK_CONTROL}));
  REQUIRE(driver.Click(Driver::Control(bar, IDC_PRINT_TEXT_BOLD)));
  REQUIRE(driver.WaitUntil(
      [&] { return IsDlgButtonChecked(bar, IDC_PRINT_TEXT_BOLD) == BST_CHECKED; }));
  SaveScreen("print_text_editing");
  // A click on the page away from the box ends the edit: the page shows the text. The bar's
  // button gives the focus back to the editor first.
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.ClickAt(view, {r.right * 150 / 210, r.bottom * 60 / 297}));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(editor) && !IsWindow(bar); }));
  REQUIRE(driver.WaitUntil([&] { return InkIn(view, 25, 151, 100, 158); }));
  SaveScreen("print_text_edited");
  Close(driver, layout, table);

  layout = OpenPrintLayout(driver, table);
  view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  CHECK(driver.WaitUntil([&] { return InkIn(view, 25, 151, 100, 158); }));
  // Edited again, the text is bold where the caret stands.
  REQUIRE(driver.ClickAt(view, {r.right * 60 / 210, r.bottom * 170 / 297}));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.Command(layout.page, IDM_PRINT_EDIT_IMAGE_TEXT));
  bar = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Textsettings" && IsWindowVisible(w); }, 5s);
  REQUIRE(bar != nullptr);
  CHECK(IsDlgButtonChecked(bar, IDC_PRINT_TEXT_BOLD) == BST_CHECKED);
  Close(driver, layout, table);
}

namespace {

// The layout opened on a seeded layout of `pages` pages whose first page holds a picture
// of 400 x 300 pixels, shown on the page.
struct PictureLayout {
  HWND table = nullptr;
  OpenLayout layout;
  HWND view = nullptr;
};

// A 400 x 300 picture in the settings' "Pictures" folder.
std::filesystem::path WritePicture(Driver& driver) {
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::WriteJpeg8(folder / "a.jpg", 400, 300, 3, false);
  return folder / "a.jpg";
}

PictureLayout OpenWithPicture(Driver& driver, std::int16_t pages) {
  SeedLayout(WritePicture(driver), pages);
  PictureLayout opened;
  opened.table = StartLightTable(driver);
  opened.layout = OpenPrintLayout(driver, opened.table);
  opened.view = Driver::Control(opened.layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(opened.view); }));
  return opened;
}

}  // namespace

TEST_CASE("a picture is moved and resized with the pointer; one undo takes back the resize") {
  Driver driver;
  const auto [table, layout, view] = OpenWithPicture(driver, 1);
  RECT r{};
  GetClientRect(view, &r);
  const auto at = [&](double xMm, double yMm) {
    return POINT{static_cast<LONG>(std::lround(r.right * xMm / 210)),
                 static_cast<LONG>(std::lround(r.bottom * yMm / 297))};
  };
  // The body drags the picture by 40 x 55 mm: it then covers 60..180 x 75..165 mm.
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.Drag(view, at(80, 65), at(120, 120), 60ms));
  // While the drag ends the picture shows at both places; then only at the new one.
  CHECK(driver.WaitUntil(
      [&] { return PictureShown(view, 170, 160) && !PictureShown(view, 30, 30); }));
  // The bottom-right corner pulled in keeps the picture's proportion: 100 x 75 mm.
  REQUIRE(driver.Drag(view, at(180, 165), at(150, 150), 60ms));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view, 170, 158); }));
  CHECK(PictureShown(view, 155, 145));
  CHECK_FALSE(PictureShown(view, 100, 155));
  SaveScreen("print_layout_resized");
  // The whole resize was one gesture: one undo brings back its start.
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view, 170, 158); }));
  CHECK(PictureShown(view, 70, 80));
  Close(driver, layout, table);
}

TEST_CASE(
    "a guide dragged from the top ruler stays on the page and a dragged picture snaps to it") {
  Driver driver;
  const auto [table, layout, view] = OpenWithPicture(driver, 1);
  HWND ruler = Driver::Control(layout.page, IDC_PRINT_PAGE_HORIZONTAL_RULER);
  RECT r{};
  GetClientRect(view, &r);
  const double ppm = r.bottom / 297.0;
  const auto at = [&](double xMm, double yMm) {
    return POINT{static_cast<LONG>(std::lround(xMm * ppm)),
                 static_cast<LONG>(std::lround(yMm * ppm))};
  };
  // From the ruler down to 200 mm on the paper.
  POINT target = at(190, 200);
  MapWindowPoints(view, ruler, &target, 1);
  RECT rr{};
  GetClientRect(ruler, &rr);
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.Drag(ruler, {target.x, rr.bottom / 2}, target, 60ms));
  const POINT onGuide = at(190, 200);
  REQUIRE(driver.WaitUntil([&] { return PixelOf(view, onGuide) == RGB(0, 255, 255); }));
  SaveScreen("print_layout_guide");
  // Rows found on the column through the picture: the guide's, and the picture's last.
  const LONG column = at(80, 0).x;
  const auto lastRowWhere = [&](auto pick, LONG below) {
    for (LONG y = below - 1; y >= 0; --y) {
      if (pick(PixelOf(view, {column, y}))) return y;
    }
    return LONG{-1};
  };
  const auto isGuide = [](COLORREF c) { return c == RGB(0, 255, 255); };
  const auto isPicture = [](COLORREF c) {
    return c != RGB(0, 255, 255) && c != RGB(255, 255, 255);
  };
  // The guide is the page's only cyan row; the picture's last row is the first one above
  // the guide that is neither white nor cyan.
  const LONG guideRow = lastRowWhere(isGuide, r.bottom);
  const auto pictureBottom = [&] { return lastRowWhere(isPicture, guideRow + 3); };
  const LONG bottomBefore = pictureBottom();
  REQUIRE(guideRow > bottomBefore + 20);
  // Dragged to end 3 pixels short of the guide, the picture's edge snaps onto it.
  const LONG by = guideRow - bottomBefore - 3;
  const POINT from = at(80, 65);
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.Drag(view, from, {from.x, from.y + by}, 60ms));
  REQUIRE(driver.WaitUntil([&] { return pictureBottom() > bottomBefore + 10; }));
  // Unselected again, the picture shows no selection frame around its edge.
  REQUIRE(driver.ClickAt(view, at(180, 280)));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  const LONG bottomAfter = pictureBottom();
  CHECK(bottomAfter >= guideRow - 1);
  CHECK(bottomAfter <= guideRow + 1);
  // Dragged back onto the ruler, the guide goes; undo brings it back.
  const POINT onLine{at(190, 0).x, guideRow};
  REQUIRE(driver.Drag(view, onLine, {onLine.x, -8}, 60ms));
  REQUIRE(driver.WaitUntil([&] { return lastRowWhere(isGuide, r.bottom) < 0; }));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return lastRowWhere(isGuide, r.bottom) == guideRow; }));
  Close(driver, layout, table);
}

namespace {

// The pixels of the page view in a rectangle of the paper (millimetres on an A4 page shown
// whole), row by row.
std::vector<std::uint32_t> PagePixels(HWND view, double leftMm, double topMm, double rightMm,
                                      double bottomMm) {
  RECT r{};
  GetClientRect(view, &r);
  const double ppm = r.bottom / 297.0;
  const int left = static_cast<int>(leftMm * ppm), top = static_cast<int>(topMm * ppm);
  const int width = static_cast<int>((rightMm - leftMm) * ppm),
            height = static_cast<int>((bottomMm - topMm) * ppm);
  const vq::UniqueWindowDc screen = vq::TakeWindowDc(view);
  const vq::UniqueCreatedDc memory(CreateCompatibleDC(screen.Get()));
  vq::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  {
    const vq::UniqueSelection selection = vq::SelectInto(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), left, top, SRCCOPY);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  GetDIBits(memory.Get(), bitmap.Get(), 0, height, pixels.data(), &info, DIB_RGB_COLORS);
  for (std::uint32_t& p : pixels) p &= 0xffffff;
  return pixels;
}

// The pixels that are not white there.
int InkedPixels(HWND view, double leftMm, double topMm, double rightMm, double bottomMm) {
  const std::vector<std::uint32_t> pixels = PagePixels(view, leftMm, topMm, rightMm, bottomMm);
  return static_cast<int>(
      std::count_if(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0xffffff; }));
}

HWND OpenGridDialog(Driver& driver, HWND panel) {
  REQUIRE(ClickTab(driver, Driver::Control(panel, IDC_PRINT_PANEL_TABS), 2));
  HWND settings = Driver::Control(panel, IDC_PRINT_PANEL_GRID_SETTINGS);
  REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(settings) != FALSE; }));
  REQUIRE(IsWindowEnabled(settings));
  REQUIRE(driver.Click(settings));
  HWND dialog = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Grid Settings" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle(5s));
  return dialog;
}

}  // namespace

namespace {

// The pointer moved onto a client point with real input, as a hand moves it there.
void PointAt(HWND window, POINT client) {
  POINT screen = client;
  ClientToScreen(window, &screen);
  SetCursorPos(screen.x - 2, screen.y);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = 2;
  move.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &move, sizeof move);
}

HCURSOR CursorShown() {
  CURSORINFO info{sizeof info};
  return GetCursorInfo(&info) ? info.hCursor : nullptr;
}

bool IsCurrentPage(HWND strip, int page, int count) {
  for (int box = 1; box <= count; ++box) {
    if (IsCurrentBox(strip, box) != (box == page)) return false;
  }
  return true;
}

}  // namespace

TEST_CASE(
    "the page spin goes to its page inside the pages; the pointer shows the layout's cursors") {
  Driver driver;
  const auto [table, layout, view] = OpenWithPicture(driver, 3);
  HWND strip = Driver::Control(layout.page, IDC_PRINT_PAGE_STRIP);
  // The window and its page buttons show their own pictures, not blanks.
  CHECK(SendMessageA(layout.page, WM_GETICON, ICON_SMALL, 0) != 0);
  for (const int button : {IDC_PRINT_PAGE_PAGE_ADD, IDC_PRINT_PAGE_PAGE_DELETE}) {
    CAPTURE(button);
    CHECK(SendMessageA(Driver::Control(layout.page, button), BM_GETIMAGE, IMAGE_ICON, 0) != 0);
  }

  // The hidden spin's position is kept inside the pages: above the count the last page,
  // below 1 the first.
  HWND spin = Driver::Control(layout.page, IDC_PRINT_PAGE_PAGE_SELECT);
  const auto spinTo = [&](short position) {
    PostMessageA(layout.page, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(position)),
                 reinterpret_cast<LPARAM>(spin));
  };
  REQUIRE(IsCurrentPage(strip, 1, 3));
  spinTo(9);
  CHECK(driver.WaitUntil([&] { return IsCurrentPage(strip, 3, 3); }));
  spinTo(2);
  CHECK(driver.WaitUntil([&] { return IsCurrentPage(strip, 2, 3); }));
  spinTo(-4);
  CHECK(driver.WaitUntil([&] { return IsCurrentPage(strip, 1, 3); }));

  // Over the picture the layout's move cursor, over the page beside it the arrow.
  RECT r{};
  GetClientRect(view, &r);
  const auto at = [&](double xMm, double yMm) {
    return POINT{static_cast<LONG>(std::lround(r.right * xMm / 210)),
                 static_cast<LONG>(std::lround(r.bottom * yMm / 297))};
  };
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  REQUIRE(driver.WaitUntilIdle(5s));
  PointAt(view, at(160, 200));
  CHECK(driver.WaitUntil([&] { return CursorShown() == arrow; }));
  PointAt(view, at(70, 55));
  CHECK(driver.WaitUntil([&] {
    const HCURSOR shown = CursorShown();
    return shown != nullptr && shown != arrow && shown != LoadCursorA(nullptr, IDC_SIZEALL);
  }));
  // Resting there, the pointer's tip tells of the picture.
  std::this_thread::sleep_for(1500ms);
  SaveScreen("print_layout_item_tip");
  Close(driver, layout, table);
}

TEST_CASE("a file dropped by the shell or dragged from the panel's browser lands where let go") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::WriteJpeg8(folder / "a.jpg", 400, 300, 3, false);
  SeedLayout({}, 1);
  SeedSettings(folder);
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  HWND browser = Driver::Control(layout.panel, IDC_PRINT_PANEL_BROWSER);
  RECT r{};
  GetClientRect(view, &r);
  const double ppm = r.bottom / 297.0;
  const auto at = [&](double xMm, double yMm) {
    return POINT{static_cast<LONG>(std::lround(xMm * ppm)),
                 static_cast<LONG>(std::lround(yMm * ppm))};
  };
  // The shell drops the file at the middle of the page window: the upright picture
  // (10 x 15 cm) starts there, not at the printable area's corner where the add button
  // would put it.
  RECT pr{};
  GetClientRect(layout.page, &pr);
  POINT middle{pr.right / 2, pr.bottom / 2};
  MapWindowPoints(layout.page, view, &middle, 1);
  const double mx = middle.x / ppm, my = middle.y / ppm;
  REQUIRE(mx > 110);
  REQUIRE(mx + 30 < 210);
  REQUIRE(my + 100 < 297);
  REQUIRE(driver.DropFile(layout.page, folder / "a.jpg"));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view, mx + 30, my + 100); }));
  CHECK(PictureShown(view, mx + 4, my + 4));
  CHECK_FALSE(PictureShown(view, mx - 4, my + 60));
  CHECK_FALSE(PictureShown(view, 20, 60));
  SaveScreen("print_layout_shell_drop");
  // The browser's file row let go at 40 x 10 mm.
  POINT to = at(40, 10);
  MapWindowPoints(view, browser, &to, 1);
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.Drag(browser, {60, 8}, to, 60ms));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view, 130, 140); }));
  CHECK(PictureShown(view, 70, 40));
  CHECK_FALSE(PictureShown(view, 20, 60));
  CHECK_FALSE(PictureShown(view, 60, 165));
  SaveScreen("print_layout_browser_drop");
  Close(driver, layout, table);
}

TEST_CASE("a picture dragged onto page 2 of the strip moves to that page") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::WriteJpeg8(folder / "a.jpg", 400, 300, 3, false);
  SeedLayout(folder / "a.jpg", 2);
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  HWND strip = Driver::Control(layout.page, IDC_PRINT_PAGE_STRIP);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  RECT r{};
  GetClientRect(view, &r);
  const POINT from{r.right * 80 / 210, r.bottom * 65 / 297};
  POINT to = StripBox(strip, 2);
  to.x += 4;
  to.y += 4;
  MapWindowPoints(strip, view, &to, 1);
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.Drag(view, from, to, 60ms));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view); }));
  CHECK(IsCurrentBox(strip, 1));
  REQUIRE(driver.ClickAt(strip, StripBox(strip, 2)));
  REQUIRE(driver.WaitUntil([&] { return IsCurrentBox(strip, 2); }));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  SaveScreen("print_layout_moved_to_page_2");
  Close(driver, layout, table);
}

TEST_CASE("Shift resizes a picture about its centre; an unlocked resize stops at the paper") {
  Driver driver;
  vq::PlacedImageState picture = PictureItem(WritePicture(driver), {20, 20, 120, 90});
  // A cropped picture keeps no proportion: its resize is held inside the paper.
  vq::PlacedImageState cropped = picture;
  cropped.uniqueId = 2;
  cropped.cropMode = 1;
  cropped.positionMm = {20, 170, 100, 60};
  SaveSeededLayout({picture, cropped}, 1);
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  RECT r{};
  GetClientRect(view, &r);
  const double ppm = r.bottom / 297.0;
  const auto screenAt = [&](double xMm, double yMm) {
    POINT p{static_cast<LONG>(std::lround(xMm * ppm)), static_cast<LONG>(std::lround(yMm * ppm))};
    ClientToScreen(view, &p);
    return p;
  };
  const auto field = [&](int id) {
    return std::atof(Driver::Text(Driver::Control(layout.panel, id)).c_str());
  };
  // The bottom-right corner pulled in by 20 mm with Shift: the top-left comes in as far,
  // 80 x 60 mm about the same centre (80, 65).
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.PointAt(view, {r.right / 2, r.bottom / 2}));
  std::vector<POINT> path;
  for (int step = 0; step <= 8; ++step)
    path.push_back(screenAt(140 - 2.5 * step, 110 - 1.875 * step));
  REQUIRE(driver.DragThroughScreen(path, 60ms, {VK_SHIFT}));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view, 30, 30); }));
  CHECK(PictureShown(view, 44, 39));
  CHECK(PictureShown(view, 116, 91));
  CHECK_FALSE(PictureShown(view, 125, 100));
  REQUIRE(driver.WaitUntil([&] { return field(IDC_PRINT_PANEL_WIDTH) > 0; }));
  CHECK(field(IDC_PRINT_PANEL_WIDTH) == doctest::Approx(8.0).epsilon(0.02));
  CHECK(field(IDC_PRINT_PANEL_HEIGHT) == doctest::Approx(6.0).epsilon(0.02));
  SaveScreen("print_layout_shift_resize");
  // The cropped picture's right edge dragged far past the paper stops at its edge.
  RECT page{};
  GetWindowRect(layout.page, &page);
  const POINT edge = screenAt(120, 200);
  path.clear();
  for (int step = 0; step <= 8; ++step) {
    path.push_back({edge.x + (page.right - 5 - edge.x) * step / 8, edge.y});
  }
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.DragThroughScreen(path, 60ms));
  REQUIRE(driver.WaitUntil([&] { return field(IDC_PRINT_PANEL_WIDTH) > 15; }));
  CHECK(field(IDC_PRINT_PANEL_WIDTH) == doctest::Approx(19.0).epsilon(0.01));
  CHECK(field(IDC_PRINT_PANEL_HEIGHT) == doctest::Approx(6.0).epsilon(0.01));
  SaveScreen("print_layout_clamped_resize");
  Close(driver, layout, table);
}

TEST_CASE("a picture dragged over an empty template slot goes into it; Ctrl+Alt+arrow jumps it") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::WriteJpeg8(folder / "a.jpg", 400, 300, 3, false);
  vq::PlacedImageState slot;
  slot.uniqueId = 1;
  slot.page = 1;
  slot.templateSlot = 1;
  slot.positionMm = {110, 150, 80, 120};
  vq::PlacedImageState picture;
  picture.uniqueId = 2;
  picture.page = 1;
  picture.base.isPicture = 1;
  picture.base.path = (folder / "a.jpg").string();
  picture.originId = picture.base.path;
  picture.positionMm = {20, 20, 60, 90};
  SaveSeededLayout({slot, picture}, 1);
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view, 50, 65); }));
  RECT r{};
  GetClientRect(view, &r);
  const auto at = [&](double xMm, double yMm) {
    return POINT{static_cast<LONG>(std::lround(r.right * xMm / 210)),
                 static_cast<LONG>(std::lround(r.bottom * yMm / 297))};
  };
  // The slot's middle before the drop, however an empty slot is drawn.
  const COLORREF empty = PixelOf(view, at(150, 210));
  // Grabbed at its middle and let go over the slot's lower part: the picture's top-left
  // would lie below the slot, but it fills the slot instead.
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.Drag(view, at(50, 65), at(170, 250), 60ms));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view, 50, 65); }));
  CHECK(PixelOf(view, at(150, 210)) != empty);
  CHECK(PictureShown(view, 150, 160));
  CHECK_FALSE(PictureShown(view, 150, 285));
  SaveScreen("print_layout_into_slot");
  // One undo puts the picture back where it was.
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view, 50, 65); }));
  // Ctrl+Alt+Right jumps the selected picture to the printable area's right edge.
  REQUIRE(driver.ClickAt(view, at(50, 65)));
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.PressKey(VK_RIGHT, {VK_CONTROL, VK_MENU}));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view, 50, 65); }));
  CHECK(PictureShown(view, 200, 65));
  CHECK(PictureShown(view, 150, 65));
  Close(driver, layout, table);
}
TEST_CASE("the grid dialog shows the grid on the page while it changes; Cancel takes it back") {
  Driver driver;
  const vq::PrintGrid grid = vq::DefaultLayoutGrid();
  SaveSeededLayout({}, 1, &grid);
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  const auto gridInk = [&] { return InkedPixels(view, 60, 60, 140, 140); };
  REQUIRE(gridInk() == 0);

  // The pointer's place on the paper is marked on the top ruler by one inverted column.
  HWND ruler = Driver::Control(layout.page, IDC_PRINT_PAGE_HORIZONTAL_RULER);
  RECT rr{};
  GetClientRect(ruler, &rr);
  const auto rulerRow = [&] {
    std::vector<COLORREF> row;
    for (LONG x = 0; x < rr.right; ++x) row.push_back(PixelOf(ruler, {x, rr.bottom / 2}));
    return row;
  };
  const auto changedColumns = [&](const std::vector<COLORREF>& before) {
    std::vector<LONG> columns;
    const std::vector<COLORREF> now = rulerRow();
    for (LONG x = 0; x < rr.right; ++x) {
      if (now[x] != before[x]) {
        CHECK(now[x] == (before[x] ^ 0xffffff));
        columns.push_back(x);
      }
    }
    return columns;
  };
  RECT vr{};
  GetClientRect(view, &vr);
  const std::vector<COLORREF> unmarked = rulerRow();
  const POINT onPaper{vr.right / 2, vr.bottom * 2 / 3};
  REQUIRE(driver.ClickAt(view, onPaper));
  REQUIRE(driver.WaitUntil([&] { return changedColumns(unmarked).size() == 1; }));
  CHECK(std::abs(changedColumns(unmarked)[0] - onPaper.x) <= 4);
  REQUIRE(driver.ClickAt(view, {vr.right / 4, vr.bottom * 2 / 3}));
  REQUIRE(driver.WaitUntil([&] {
    const auto columns = changedColumns(unmarked);
    return columns.size() == 1 && std::abs(columns[0] - vr.right / 4) <= 4;
  }));

  HWND dialog = OpenGridDialog(driver, layout.panel);
  CheckOnScreen(dialog);
  CheckInside(dialog);
  CHECK(Driver::Text(Driver::Control(dialog, IDC_GRID_HORIZONTAL)) == "1.0");
  CHECK(Driver::Text(Driver::Control(dialog, IDC_GRID_HORIZONTAL_UNIT)) == "cm");
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRID_SHOW)));
  // A 1 cm grid: 8 x 8 points or more in an 80 mm square, seen before OK.
  REQUIRE(driver.WaitUntil([&] { return gridInk() >= 64; }));
  const int oneCentimetre = gridInk();
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRID_PER_UNIT)));
  CHECK(driver.WaitUntil([&] {
    return Driver::Text(Driver::Control(dialog, IDC_GRID_VERTICAL_UNIT)) == "grids per cm";
  }));
  // One grid point per centimetre is the same grid; typing "1000" is shown as 999.9 only
  // after a pause, with the page keeping the last accepted grid meanwhile.
  HWND horizontal = Driver::Control(dialog, IDC_GRID_HORIZONTAL);
  REQUIRE(driver.ReplaceText(horizontal, "2"));
  // Two points per centimetre across: twice the columns.
  REQUIRE(driver.WaitUntil([&] { return gridInk() >= 2 * oneCentimetre - 16; }));
  REQUIRE(driver.ReplaceText(horizontal, "1000"));
  std::this_thread::sleep_for(500ms);
  CHECK(Driver::Text(horizontal) == "1000");
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(horizontal) == "999.9"; }, 5s));
  DWORD start = 0, end = 0;
  SendMessageA(horizontal, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  CHECK(start == 0);
  CHECK(end == 5);
  SaveScreen("print_grid_dialog");
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRID_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.WaitUntil([&] { return gridInk() == 0; }));

  // Shown and kept with OK; F7 then hides it with the guides.
  dialog = OpenGridDialog(driver, layout.panel);
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRID_SHOW)));
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRID_OK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.WaitUntil([&] { return gridInk() == oneCentimetre; }));
  SaveScreen("print_grid_shown");
  Close(driver, layout, table);
}

TEST_CASE("the format bar's Meta menu puts an element's token at the caret of a caption") {
  Driver driver;
  const auto [table, layout, view] = OpenWithPicture(driver, 1);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  RECT r{};
  GetClientRect(view, &r);
  REQUIRE(driver.ClickAt(view, {r.right * 80 / 210, r.bottom * 65 / 297}));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.Command(layout.page, IDM_PRINT_EDIT_IMAGE_TEXT));
  HWND editor = driver.WaitForWindow(
      [](HWND w) { return Driver::ClassName(w) == "RichEdit20W" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(editor != nullptr, driver.Failure());
  HWND bar = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Textsettings" && IsWindowVisible(w); }, 5s);
  REQUIRE(bar != nullptr);
  // The bar lies over the page window's bottom row, not over the picture or its caption.
  RECT barRect{}, picture{}, row{};
  GetWindowRect(bar, &barRect);
  GetWindowRect(editor, &picture);
  picture.top = PaperPoint(view, 20, 20).y;
  POINT pictureTop{0, picture.top};
  ClientToScreen(view, &pictureTop);
  picture.top = pictureTop.y;
  GetWindowRect(Driver::Control(layout.page, IDC_PRINT_PAGE_LOGO), &row);
  RECT overlap{};
  CHECK_FALSE(IntersectRect(&overlap, &barRect, &picture));
  CHECK(barRect.left == row.left);
  CHECK(barRect.bottom == row.bottom);
  HWND meta = Driver::Control(bar, IDC_PRINT_TEXT_META);
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(meta) != FALSE; }));
  // The first entry is the file name; the last submenu's first entry the IPTC caption.
  const auto choose = [&](std::initializer_list<WORD> keys) {
    REQUIRE(driver.Click(meta));
    std::this_thread::sleep_for(500ms);
    for (const WORD key : keys) REQUIRE(driver.PressKey(key));
    REQUIRE(driver.PressKey(VK_RETURN));
  };
  choose({VK_DOWN});
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(editor) == "<%fileName>"; }));
  choose({VK_UP, VK_RIGHT});
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(editor) == "<%fileName><%iCapt>"; }));
  SaveScreen("print_text_meta");
  // The colour dialog colours the selection while it is open; its Cancel keeps that.
  REQUIRE(driver.PressKey(VK_HOME, {VK_SHIFT, VK_CONTROL}));
  REQUIRE(driver.Click(Driver::Control(bar, IDC_PRINT_TEXT_COLOUR)));
  HWND colours = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Color" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(colours != nullptr, driver.Failure());
  REQUIRE(driver.ReplaceText(Driver::Control(colours, 706), "200"));
  REQUIRE(driver.ReplaceText(Driver::Control(colours, 707), "0"));
  REQUIRE(driver.ReplaceText(Driver::Control(colours, 708), "0"));
  const auto selectionColour = [&] {
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    SendMessageW(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    return format.crTextColor;
  };
  REQUIRE(driver.WaitUntil([&] { return selectionColour() == RGB(200, 0, 0); }));
  REQUIRE(IsWindow(colours));
  SaveScreen("print_text_colour");
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(colours); }));
  CHECK(selectionColour() == RGB(200, 0, 0));
  // Ending the edit shows the file's name under the picture.
  REQUIRE(driver.ClickAt(view, {r.right * 150 / 210, r.bottom * 250 / 297}));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(editor); }));
  CHECK(driver.WaitUntil([&] { return InkIn(view, 60, 112, 100, 118); }));
  Close(driver, layout, table);
}

TEST_CASE("the image-text dialog puts a notice over the page's pictures; Cancel takes it back") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  std::vector<vq::PlacedImageState> items;
  for (const int i : {0, 1}) {
    const std::filesystem::path file = folder / (i == 0 ? "a.jpg" : "b.jpg");
    vq::test::WriteJpeg8(file, 400, 300, 3, false);
    vq::PlacedImageState item;
    item.uniqueId = static_cast<std::uint32_t>(i + 1);
    item.page = 1;
    item.base.isPicture = 1;
    item.base.path = file.string();
    item.originId = item.base.path;
    item.positionMm = {20, 20.0 + 140 * i, 120, 90};
    items.push_back(item);
  }
  SaveSeededLayout(items, 1);
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  REQUIRE(driver.WaitUntilIdle(5s));
  // The lower part of each picture, where a text over it goes.
  const auto lowerPart = [&](int i) {
    return PagePixels(view, 25, 80.0 + 140 * i, 135, 108.0 + 140 * i);
  };
  const auto plain0 = lowerPart(0), plain1 = lowerPart(1);

  REQUIRE(driver.Command(layout.page, IDM_PRINT_EDIT_COPYRIGHT));
  HWND dialog = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Image Text" && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CheckOnScreen(dialog);
  CheckInside(dialog);
  HWND scope = Driver::Control(dialog, IDC_IMAGE_TEXT_SCOPE);
  CHECK(Driver::Text(scope) == "All thumbnails on this page");
  CHECK(Driver::Text(Driver::Control(dialog, IDC_IMAGE_TEXT_FONT_TEXT)) ==
        "Arial; 8; Normal; RGB(0/0/0)");
  HWND text = Driver::Control(dialog, IDC_IMAGE_TEXT_TEXT);
  REQUIRE(driver.ReplaceText(text, "(c) <%FILENAME>"));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(text) == "(c) <%FILENAME>"; }));
  // Both pictures show it while the dialog is open.
  REQUIRE(driver.WaitUntil([&] { return lowerPart(0) != plain0 && lowerPart(1) != plain1; }));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  SaveScreen("print_image_text_dialog");
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_IMAGE_TEXT_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.WaitUntil([&] { return lowerPart(0) == plain0 && lowerPart(1) == plain1; }));

  // Only the selected picture gets it with OK, and keeps it after reopening.
  REQUIRE(driver.ClickAt(view, {0, 0}));
  RECT r{};
  GetClientRect(view, &r);
  REQUIRE(driver.ClickAt(view, {r.right * 80 / 210, r.bottom * 50 / 297}));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.Command(layout.page, IDM_PRINT_EDIT_COPYRIGHT));
  dialog = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Image Text" && IsWindowVisible(w); }, 10s);
  REQUIRE(dialog != nullptr);
  REQUIRE(Driver::ChooseEntry(scope = Driver::Control(dialog, IDC_IMAGE_TEXT_SCOPE), 1));
  REQUIRE(driver.ReplaceText(Driver::Control(dialog, IDC_IMAGE_TEXT_TEXT), "(c) <%FILENAME>"));
  REQUIRE(driver.WaitUntil([&] { return lowerPart(0) != plain0; }));
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_IMAGE_TEXT_OK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.ClickAt(view, {r.right * 190 / 210, r.bottom * 5 / 297}));  // unselected
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  const auto noticed = lowerPart(0);
  CHECK(noticed != plain0);
  CHECK(lowerPart(1) == plain1);
  Close(driver, layout, table);
  layout = OpenPrintLayout(driver, table);
  view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view); }));
  CHECK(driver.WaitUntil([&] { return lowerPart(0) == noticed; }));
  Close(driver, layout, table);
}

TEST_CASE("an image-text preset is saved under a name, found again, and not replaced on No") {
  Driver driver;
  const auto [table, layout, view] = OpenWithPicture(driver, 1);
  const auto openDialog = [&] {
    REQUIRE(driver.Command(layout.page, IDM_PRINT_EDIT_COPYRIGHT));
    HWND dialog = driver.WaitForWindow(
        [](HWND w) { return Driver::Text(w) == "Image Text" && IsWindowVisible(w); }, 10s);
    REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
    return dialog;
  };
  const auto saveAs = [&](HWND dialog, const std::string& name) {
    REQUIRE(Driver::ChooseEntry(Driver::Control(dialog, IDC_IMAGE_TEXT_PRESETS), 0));
    HWND prompt = driver.WaitForWindow(
        [](HWND w) { return Driver::Text(w) == "Name" && IsWindowVisible(w); }, 10s);
    REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
    const std::string proposed = Driver::Text(Driver::Control(prompt, 1108));
    CAPTURE(proposed);
    CHECK(proposed.rfind("Image Text_", 0) == 0);
    REQUIRE(driver.ReplaceText(Driver::Control(prompt, 1108), name));
    REQUIRE(driver.WaitUntil([&] { return Driver::Text(Driver::Control(prompt, 1108)) == name; }));
    REQUIRE(driver.PressKey(VK_RETURN));
  };
  HWND dialog = openDialog();
  HWND presets = Driver::Control(dialog, IDC_IMAGE_TEXT_PRESETS);
  HWND text = Driver::Control(dialog, IDC_IMAGE_TEXT_TEXT);
  REQUIRE(driver.ReplaceText(text, "Studio North"));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(text) == "Studio North"; }));
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_IMAGE_TEXT_TOP)));
  REQUIRE(driver.WaitUntil(
      [&] { return IsDlgButtonChecked(dialog, IDC_IMAGE_TEXT_TOP) == BST_CHECKED; }));
  saveAs(dialog, "Studio");
  // The list holds it and shows it as the settings' own.
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(presets) == "Studio"; }));
  CHECK(SendMessageA(presets, CB_GETCOUNT, 0, 0) == 4);
  // Other settings under the same name: No keeps the stored preset.
  REQUIRE(driver.ReplaceText(text, "Other"));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(text) == "Other"; }));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(presets) == "Save..."; }));
  saveAs(dialog, "Studio");
  const auto question = driver.WaitForMessageBox(10s, IDNO);
  REQUIRE(question.has_value());
  CHECK(question->find("same name") != std::string::npos);
  REQUIRE(driver.WaitUntilIdle(5s));
  CHECK(SendMessageA(presets, CB_GETCOUNT, 0, 0) == 4);
  // Chosen, the preset brings back its text and placement.
  REQUIRE(Driver::ChooseEntry(presets, 3));
  std::this_thread::sleep_for(1s);
  CAPTURE(Driver::Text(Driver::Control(dialog, IDC_IMAGE_TEXT_TEXT)));
  CAPTURE(Driver::Text(presets));
  REQUIRE(driver.WaitUntil([&] {
    return Driver::Text(Driver::Control(dialog, IDC_IMAGE_TEXT_TEXT)) == "Studio North";
  }));
  CHECK(IsDlgButtonChecked(dialog, IDC_IMAGE_TEXT_TOP) == BST_CHECKED);
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_IMAGE_TEXT_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  Close(driver, layout, table);
}

TEST_CASE("Shift pans a cropped picture in its frame, held inside it; undo takes the pan back") {
  Driver driver;
  // The frame, 80 x 60 mm at (40, 40), shows the middle of a picture twice its size.
  vq::PlacedImageState item = PictureItem(WritePicture(driver), {40, 40, 80, 60});
  item.cropMode = 1;
  item.base.itemRect = {100, 100, 200, 175};
  item.base.pictureRect = {50, 62, 250, 212};
  SaveSeededLayout({item}, 1);
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.WaitUntil([&] { return PictureShown(view, 80, 70); }));
  RECT r{};
  GetClientRect(view, &r);
  const double ppm = r.bottom / 297.0;
  const auto at = [&](double xMm, double yMm) {
    return POINT{static_cast<LONG>(std::lround(xMm * ppm)),
                 static_cast<LONG>(std::lround(yMm * ppm))};
  };
  const auto alike = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 16 &&
           std::abs(GetGValue(a) - GetGValue(b)) <= 16 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 16;
  };
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  // The picture is cut at the frame: beside it the page is white.
  CHECK_FALSE(PictureShown(view, 37, 70));
  CHECK_FALSE(PictureShown(view, 123, 70));
  std::vector<COLORREF> before;
  for (int x = 50; x <= 110; x += 10) before.push_back(PixelOf(view, at(x, 70)));
  const auto panShift = [&](double byMm) {
    REQUIRE(driver.WaitUntilIdle(5s));
    REQUIRE(driver.DragHolding(view, at(60, 70), at(60 + byMm, 70), {VK_SHIFT}, 60ms));
  };
  // 10 mm to the right: what lay 10 mm left now shows here; the frame stays.
  panShift(10);
  REQUIRE(driver.WaitUntil([&] { return alike(PixelOf(view, at(70, 70)), before[1]); }));
  for (std::size_t i = 0; i + 1 < before.size(); ++i) {
    CAPTURE(i);
    CHECK(alike(PixelOf(view, at(60 + 10 * static_cast<double>(i), 70)), before[i]));
  }
  // The frame did not move: its right edge is where it was.
  CHECK_FALSE(PictureShown(view, 37, 70));
  CHECK(PictureShown(view, 118, 70));
  CHECK_FALSE(PictureShown(view, 123, 70));
  SaveScreen("print_layout_crop_pan");
  // One undo brings the picture back where it was.
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return alike(PixelOf(view, at(60, 70)), before[1]); }));
  CHECK(alike(PixelOf(view, at(80, 70)), before[3]));
  // The frame's right edge pulled in by 20 mm cuts the picture there: what stays in the
  // frame is not squeezed.
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.Drag(view, at(120, 70), at(100, 70), 60ms));
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view, 110, 70); }));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  SaveScreen("print_layout_crop_resize");
  // The picture's place is kept in the view's pixels: a pixel of rounding either way.
  const auto alikeNear = [&](POINT p, COLORREF expected) {
    for (LONG dx = -2; dx <= 2; ++dx)
      if (alike(PixelOf(view, {p.x + dx, p.y}), expected)) return true;
    return false;
  };
  CHECK(alikeNear(at(80, 70), before[3]));
  CHECK(alikeNear(at(60, 70), before[1]));
  // Far to the right the picture stops with its left edge on the frame's: nothing white
  // shows inside the frame.
  panShift(70);
  REQUIRE(driver.WaitUntil([&] { return !alike(PixelOf(view, at(60, 70)), before[1]); }));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  SaveScreen("print_layout_crop_pan_far");
  CHECK(PictureShown(view, 41, 70));
  CHECK(PictureShown(view, 41, 45));
  CHECK(PictureShown(view, 41, 98));
  CHECK_FALSE(PictureShown(view, 37, 70));
  CHECK_FALSE(PictureShown(view, 123, 70));
  Close(driver, layout, table);
}

TEST_CASE("with guides hidden a press on a ruler makes no guide") {
  Driver driver;
  vq::PrintGrid grid = vq::DefaultLayoutGrid();
  grid.guidesActive = 0;
  SaveSeededLayout({}, 1, &grid);
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  HWND ruler = Driver::Control(layout.page, IDC_PRINT_PAGE_HORIZONTAL_RULER);
  RECT r{};
  GetClientRect(view, &r);
  POINT target{r.right / 2, r.bottom * 2 / 3};
  const POINT onPage = target;
  MapWindowPoints(view, ruler, &target, 1);
  RECT rr{};
  GetClientRect(ruler, &rr);
  REQUIRE(driver.WaitUntilIdle(5s));
  REQUIRE(driver.Drag(ruler, {target.x, rr.bottom / 2}, target, 60ms));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(500ms);
  // No guide line anywhere on the column dragged through.
  for (LONG y = 0; y < r.bottom; ++y) {
    if (PixelOf(view, {onPage.x, y}) == RGB(0, 255, 255)) {
      FAIL("a guide was made at row " << y);
      break;
    }
  }
  Close(driver, layout, table);
}

TEST_CASE("the image-text dialog closes as Cancel with Ctrl+W and as OK with the keypad's Enter") {
  Driver driver;
  const auto [table, layout, view] = OpenWithPicture(driver, 1);
  // The seeded picture's lower part, where the notice goes.
  const auto lowerPart = [&] { return PagePixels(view, 25, 80, 135, 108); };
  REQUIRE(driver.WaitUntilIdle(5s));
  const auto plain = lowerPart();
  const auto openWithText = [&](const std::string& notice) {
    REQUIRE(driver.Command(layout.page, IDM_PRINT_EDIT_COPYRIGHT));
    HWND dialog = driver.WaitForWindow(
        [](HWND w) { return Driver::Text(w) == "Image Text" && IsWindowVisible(w); }, 10s);
    REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
    HWND text = Driver::Control(dialog, IDC_IMAGE_TEXT_TEXT);
    REQUIRE(driver.ReplaceText(text, notice));
    REQUIRE(driver.WaitUntil([&] { return lowerPart() != plain; }));
    REQUIRE(driver.WaitUntilIdle(5s));
    return dialog;
  };
  HWND dialog = openWithText("(c) Ctrl W");
  REQUIRE(driver.PressKey('W', {VK_CONTROL}));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.WaitUntil([&] { return lowerPart() == plain; }));
  // The main keyboard's Enter starts a new line in the text; the keypad's ends with OK.
  dialog = openWithText("(c) keypad");
  HWND text = Driver::Control(dialog, IDC_IMAGE_TEXT_TEXT);
  REQUIRE(driver.PressKey(VK_RETURN));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(text).find("\r\n") != std::string::npos; }));
  CHECK(IsWindowVisible(dialog));
  REQUIRE(driver.PressKeypadEnter());
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.WaitUntilIdle(5s));
  std::this_thread::sleep_for(300ms);
  CHECK(lowerPart() != plain);
  Close(driver, layout, table);
}

TEST_CASE("a picture dragged over the page is shown as a picture where it would land") {
  Driver driver;
  const auto [table, layout, view] = OpenWithPicture(driver, 1);
  REQUIRE(driver.WaitUntilIdle(5s));
  CHECK_FALSE(PictureShown(view, 80, 200));
  // Held 115 mm lower, the picture's landing place (135..225 mm) shows it, while it still
  // lies where it was.
  REQUIRE(driver.DragAndHold(view, PaperPoint(view, 80, 65), PaperPoint(view, 80, 180), 60ms));
  const bool shown = driver.WaitUntil([&] { return PictureShown(view, 80, 200); }, 10s);
  CHECK(PictureShown(view, 80, 65));
  SaveScreen("print_layout_drag_image");
  REQUIRE(driver.ReleaseButton());
  CHECK(shown);
  // Let go, it lies there alone.
  REQUIRE(driver.WaitUntil([&] { return !PictureShown(view, 80, 65); }));
  CHECK(PictureShown(view, 80, 200));
  Close(driver, layout, table);
}

TEST_CASE("the page window's about button shows the about box; its help button answers") {
  Driver driver;
  HWND table = StartLightTable(driver);
  OpenLayout layout = OpenPrintLayout(driver, table);
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_ABOUT)));
  HWND about = driver.WaitForWindow(
      [&](HWND w) {
        return IsWindowVisible(w) && GetWindow(w, GW_OWNER) == layout.page &&
               GetDlgItem(w, IDC_ABOUT_VERSION) != nullptr;
      },
      5s);
  REQUIRE_MESSAGE(about != nullptr, driver.Failure());
  REQUIRE(driver.ClickAt(about, {20, 20}));  // a click anywhere closes it
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(about) || !IsWindowVisible(about); }));
  // No guide is installed here: the help button says where to get the print layout's.
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_HELP_MENU)));
  HWND missing = driver.WaitForWindow(
      [](HWND w) {
        return IsWindowVisible(w) && GetDlgItem(w, IDC_LINK_MESSAGE_SECOND_CAPTION) != nullptr;
      },
      5s);
  REQUIRE_MESSAGE(missing != nullptr, driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(missing, IDC_LINK_MESSAGE_OK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(missing); }));
  Close(driver, layout, table);
}

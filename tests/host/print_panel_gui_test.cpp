// The print layout's panel under the stand-in host with real input, a private spooler's two
// printers behind it: a file chosen in the source browser and placed lies at the top left
// of the printable area, 15 cm long; selected, the panel shows its size and resolution, and
// dragging the resolution slider resizes it; a printer chosen in the print dialog gives the
// page its paper.
#include <doctest/doctest.h>
#include <lcms2.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app_folders.h"
#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "pipeline/store_names.h"
#include "print/panels/print_layout_settings.h"
#include "print/resource_ids.h"
#include "ui/file_dialog_ids.h"
#include "testhost/driver.h"
#include "host/installed_profile.h"
#include "host/print_layout_windows.h"
#include "host/installed_profile.h"
#include "formats/sample_images.h"

namespace {

using namespace vq::testhost;
using namespace std::chrono_literals;

bool IsPrintDialog(HWND w) {
  return Driver::ClassName(w) == "#32770" && Driver::Text(w) == "Print" && IsWindowVisible(w);
}

std::string Queue(int n) {
  const char* list = std::getenv("VQ_PRINT_QUEUES");
  REQUIRE_MESSAGE(list != nullptr, "run under scripts/with-print-spooler");
  std::istringstream in(list);
  std::string name;
  for (int i = 0; i <= n; ++i) in >> name;
  return name;
}

// A point of the page view at paper millimetres, the page shown whole.
POINT AtMm(HWND view, double x, double y, double paperWidth, double paperHeight) {
  RECT r{};
  GetClientRect(view, &r);
  return {static_cast<LONG>(r.right * x / paperWidth),
          static_cast<LONG>(r.bottom * y / paperHeight)};
}

bool Painted(HWND view, POINT p) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(view);
  return GetPixel(dc.Get(), p.x, p.y) != RGB(255, 255, 255);
}

double Field(HWND panel, int id) {
  return std::atof(Driver::Text(Driver::Control(panel, id)).c_str());
}

// Hands `take` the colour of every third pixel of the part of the control's client area.
template <class Take>
void SamplePixels(HWND control, const RECT& part, Take take) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(control);
  for (LONG y = part.top; y < part.bottom; y += 3)
    for (LONG x = part.left; x < part.right; x += 3) take(GetPixel(dc.Get(), x, y));
}

// The number of different colours in the control's client area, sampled on a grid.
std::size_t Colours(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  std::vector<COLORREF> seen;
  SamplePixels(control, {2, 2, r.right - 2, r.bottom - 2}, [&](COLORREF c) {
    if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  });
  return seen.size();
}

// The mean brightness of the middle of the control's client area, where a preview shows its
// picture.
double MiddleLevel(HWND control) {
  RECT r{};
  GetClientRect(control, &r);
  const LONG x = r.right / 2, y = r.bottom / 2;
  double sum = 0;
  int count = 0;
  SamplePixels(control, {x - 12, y - 12, x + 12, y + 12}, [&](COLORREF c) {
    sum += (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3.0;
    ++count;
  });
  return count > 0 ? sum / count : 0;
}

// Whether the row of the source strip at `y` is lit (chosen or marked) behind its name.
bool RowLit(HWND browser, int y) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(browser);
  for (int x = 30; x < 80; ++x)
    if (GetPixel(dc.Get(), x, y) == GetSysColor(COLOR_HIGHLIGHT)) return true;
  return false;
}

// Whether the source list has a row for the folder level of that name (rows are indented).
bool HasLevelRow(HWND combo, const std::string& name) {
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[256] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    std::string row = text;
    row.erase(0, row.find_first_not_of(' '));
    if (row == name) return true;
  }
  return false;
}

// How many points of a coarse grid over the page view are painted.
int PaintedPoints(HWND view) {
  int painted = 0;
  for (int y = 2; y < 297; y += 4)
    for (int x = 2; x < 210; x += 4) painted += Painted(view, AtMm(view, x, y, 210, 297)) ? 1 : 0;
  return painted;
}

std::string ChosenRow(HWND combo) {
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at < 0) return {};
  char text[256] = {};
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return text;
}

// A click on row `row` (from 0) of the popup menu's `rows` rows.
bool ChooseMenuRow(Driver& driver, HWND menu, int row, int rows) {
  RECT r{};
  GetWindowRect(menu, &r);
  const int height = (r.bottom - r.top - 4) / rows;
  return driver.ClickAtScreen({r.left + 20, r.top + 2 + height * row + height / 2});
}

// The windows and panel controls the source tests use, of a layout just opened.
struct SourceControls {
  HWND page, panel, view, sources, browser, preview;
};
SourceControls ControlsOf(const OpenLayout& layout) {
  return {layout.page,
          layout.panel,
          Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS),
          Driver::Control(layout.panel, IDC_PRINT_PANEL_BROWSER_TYPE),
          Driver::Control(layout.panel, IDC_PRINT_PANEL_BROWSER),
          Driver::Control(layout.panel, IDC_PRINT_PANEL_PREVIEW)};
}

double ViewProportion(HWND view) {
  RECT r{};
  GetClientRect(view, &r);
  return static_cast<double>(r.right) / r.bottom;
}

}  // namespace

TEST_CASE(
    "a chosen file is placed, measured and resized; the print dialog's printer sets the paper") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::TiffLayout picture;
  picture.width = 1500;
  picture.height = 500;  // its pixels twice as high as wide: 1500 x 1000 square ones
  picture.rowsPerStrip = 64;
  vq::test::WriteTiff(folder / "a.tif", picture);
  SeedSettings(folder);

  HWND table = StartLightTable(driver);
  const OpenLayout layout = OpenPrintLayout(driver, table);
  HWND page = layout.page;
  HWND panel = layout.panel;
  HWND view = Driver::Control(page, IDC_PRINT_PAGE_CANVAS);
  HWND printers = Driver::Control(panel, IDC_PRINT_PANEL_PRINTERS);
  CHECK(Driver::Text(printers) == Queue(0));
  SaveScreen("print_panel_open");

  // The file, chosen and placed: top left of the A4 queue's printable area, 15 x 10 cm.
  HWND browser = Driver::Control(panel, IDC_PRINT_PANEL_BROWSER);
  REQUIRE(driver.ClickAt(browser, {60, 8}));
  std::this_thread::sleep_for(300ms);
  SaveScreen("print_panel_chosen");
  REQUIRE(driver.Click(Driver::Control(page, IDC_PRINT_PAGE_PLACE)));
  const bool painted =
      driver.WaitUntil([&] { return Painted(view, AtMm(view, 140, 90, 210, 297)); });
  SaveScreen("print_panel_placed_page");
  REQUIRE(painted);
  CHECK(Painted(view, AtMm(view, 5, 5, 210, 297)));
  CHECK_FALSE(Painted(view, AtMm(view, 160, 50, 210, 297)));
  CHECK_FALSE(Painted(view, AtMm(view, 75, 110, 210, 297)));
  REQUIRE(driver.ClickAt(view, AtMm(view, 75, 50, 210, 297)));
  REQUIRE(driver.WaitUntil([&] { return Field(panel, IDC_PRINT_PANEL_WIDTH) > 0; }));
  CHECK(Field(panel, IDC_PRINT_PANEL_WIDTH) == doctest::Approx(15.0));
  CHECK(Field(panel, IDC_PRINT_PANEL_HEIGHT) == doctest::Approx(10.0));
  CHECK(Field(panel, IDC_PRINT_PANEL_PIXEL_WIDTH) == 1500);
  CHECK(Field(panel, IDC_PRINT_PANEL_PIXEL_HEIGHT) == 1000);
  CHECK(Field(panel, IDC_PRINT_PANEL_RESOLUTION) == 254);  // 1500 pixels over 150 mm
  SaveScreen("print_panel_placed");

  // The slider's knob dragged to the right: a higher resolution, a smaller picture.
  HWND slider = Driver::Control(panel, IDC_PRINT_PANEL_SLIDER);
  RECT s{};
  GetClientRect(slider, &s);
  const int usable = s.right - 7;
  // 254 dpi lies between 150 (25 %) and 400 (75 %).
  const int knob = static_cast<int>(std::lround(usable * (25 + 50 * (254 - 150) / 250.0) / 100));
  REQUIRE(driver.Drag(slider, {knob + 3, s.bottom / 2}, {knob + 3 + 12, s.bottom / 2}, 100ms));
  const bool dragged =
      driver.WaitUntil([&] { return Field(panel, IDC_PRINT_PANEL_RESOLUTION) > 270; });
  SaveScreen("print_panel_slider");
  REQUIRE(dragged);
  const double dpi = Field(panel, IDC_PRINT_PANEL_RESOLUTION);
  CHECK(Field(panel, IDC_PRINT_PANEL_WIDTH) == doctest::Approx(1500 * 2.54 / dpi).epsilon(0.02));
  // Smaller about the same centre.
  CHECK_FALSE(Painted(view, AtMm(view, 146, 97, 210, 297)));
  CHECK_FALSE(Painted(view, AtMm(view, 4, 3, 210, 297)));
  CHECK(Painted(view, AtMm(view, 75, 50, 210, 297)));

  // A typed resolution is applied after a pause; a typed width keeps the proportion.
  REQUIRE(driver.ReplaceText(Driver::Control(panel, IDC_PRINT_PANEL_RESOLUTION), "300"));
  REQUIRE(driver.WaitUntil(
      [&] { return Field(panel, IDC_PRINT_PANEL_WIDTH) == doctest::Approx(12.7); }));
  CHECK(Field(panel, IDC_PRINT_PANEL_HEIGHT) == doctest::Approx(8.5));
  REQUIRE(driver.ReplaceText(Driver::Control(panel, IDC_PRINT_PANEL_WIDTH), "12"));
  REQUIRE(driver.WaitUntil(
      [&] { return Field(panel, IDC_PRINT_PANEL_HEIGHT) == doctest::Approx(8.0); }));
  REQUIRE(driver.WaitUntil([&] { return Field(panel, IDC_PRINT_PANEL_RESOLUTION) == 318; }));
  SaveScreen("print_panel_typed");

  // The page full: the question, and "New" places the picture on a new page.
  HWND question = nullptr;
  for (int placed = 0; placed < 4 && question == nullptr; ++placed) {
    REQUIRE(driver.Click(Driver::Control(page, IDC_PRINT_PAGE_PLACE)));
    question = driver.WaitForWindow(
        [&](HWND w) { return IsWindowVisible(w) && Driver::ChildWithText(w, "Overlap"); }, 2s);
  }
  REQUIRE_MESSAGE(question != nullptr, "no question when the page was full");
  SaveScreen("print_panel_question");
  REQUIRE(driver.Click(Driver::ChildWithText(question, "New")));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(question); }));
  REQUIRE(driver.WaitUntil([&] { return Painted(view, AtMm(view, 140, 90, 210, 297)); }));
  CHECK_FALSE(Painted(view, AtMm(view, 140, 110, 210, 297)));
  REQUIRE(driver.WaitUntilIdle(5s));
  SaveScreen("print_panel_new_page");

  // The new page's picture selected: centred, turned and fitted to the printable area.
  REQUIRE(driver.ClickAt(view, AtMm(view, 75, 50, 210, 297)));
  REQUIRE(driver.WaitUntil([&] { return Field(panel, IDC_PRINT_PANEL_WIDTH) == 15.0; }));
  REQUIRE(driver.Click(Driver::Control(page, IDC_PRINT_PAGE_CENTRE)));
  REQUIRE(driver.WaitUntil([&] { return !Painted(view, AtMm(view, 10, 10, 210, 297)); }));
  CHECK(Painted(view, AtMm(view, 105, 148, 210, 297)));
  // Turned about its centre: 10 cm across and 15 cm down on the page.
  CHECK(Painted(view, AtMm(view, 40, 148, 210, 297)));
  REQUIRE(driver.Click(Driver::Control(page, IDC_PRINT_PAGE_ROTATE)));
  REQUIRE(driver.WaitUntil([&] { return !Painted(view, AtMm(view, 40, 148, 210, 297)); }));
  CHECK(Painted(view, AtMm(view, 105, 215, 210, 297)));
  REQUIRE(driver.Click(Driver::Control(page, IDC_PRINT_PAGE_FIT)));
  REQUIRE(driver.WaitUntil(
      [&] { return Field(panel, IDC_PRINT_PANEL_WIDTH) == doctest::Approx(29.7); }));
  CHECK(Field(panel, IDC_PRINT_PANEL_HEIGHT) == doctest::Approx(19.8));
  SaveScreen("print_panel_fitted");

  // Print, the Letter queue chosen in the print dialog: the page takes its proportions.
  const double a4 = ViewProportion(view);
  CHECK(a4 == doctest::Approx(210.0 / 297).epsilon(0.02));
  REQUIRE(driver.Click(Driver::Control(panel, IDC_PRINT_PANEL_PRINT)));
  HWND dialog = driver.WaitForWindow(IsPrintDialog, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  constexpr int kPrinterList = 0x0473;
  HWND list = Driver::Control(dialog, kPrinterList);
  REQUIRE(Driver::ChooseEntry(list, Driver::ComboIndex(list, Queue(1))));
  std::this_thread::sleep_for(300ms);
  SaveScreen("print_panel_print_dialog");
  REQUIRE(driver.Click(Driver::Control(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(printers) == Queue(1); }));
  REQUIRE(driver.WaitUntil(
      [&] { return ViewProportion(view) == doctest::Approx(216.0 / 279).epsilon(0.02); }));
  SaveScreen("print_panel_letter");
  // OK printed the layout's page on that queue.
  std::string out = std::getenv("VQ_PRINT_OUT");
  std::replace(out.begin(), out.end(), '/', '\\');
  const auto printedPdf = [&] {
    for (const auto& entry : std::filesystem::directory_iterator("Z:" + out))
      if (entry.path().extension() == ".pdf" && entry.file_size() > 0) return true;
    return false;
  };
  CHECK(driver.WaitUntil(printedPdf, 60s));
  CHECK(IsWindowEnabled(panel));

  REQUIRE(driver.Click(Driver::Control(panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(page) && IsWindowVisible(table); }));
}

TEST_CASE("the source list's rows, the preview, the page's marks, the scale keys and the profile") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder);
  vq::test::TiffLayout picture;
  picture.width = 300;
  picture.height = 200;
  vq::test::WriteTiff(folder / "a.tif", picture);
  vq::test::WriteTiff(folder / "b.tif", picture);
  // Placed at their own resolution: a scale of 100 %.
  SeedSettings(folder, vq::PlacementSize::kOwnResolution);
  const InstalledProfile profile("VQ Test Printer", "vq-test-printer.icc", cmsSigOutputClass);

  HWND table = StartLightTable(driver);
  const auto [page, panel, view, sources, browser, preview] =
      ControlsOf(OpenPrintLayout(driver, table));

  // The folder's levels, then the sources; the folder chosen.
  CHECK(HasLevelRow(sources, "Pictures"));
  for (const char* row : {"View file browser", "View albums", "PXB Album (all files)",
                          "PXB Overview (all files)", "View templates", "Open file..."}) {
    CAPTURE(row);
    CHECK(Driver::ComboIndex(sources, row) > 0);
  }
  CHECK(ChosenRow(sources) == "View file browser");
  // No printer profile until one is chosen; the intents in their order.
  HWND profiles = Driver::Control(panel, IDC_PRINT_PANEL_PRINTER_PROFILE);
  CHECK(Driver::Text(profiles) == "None");
  HWND intents = Driver::Control(panel, IDC_PRINT_PANEL_INTENT);
  CHECK(SendMessageA(intents, CB_GETCOUNT, 0, 0) == 4);
  CHECK(Driver::Text(intents) == "Perceptual");
  // The profile and intent chosen; the options' working space (the prefix's Adobe RGB)
  // is there, so no warning comes. Both are shown again at the next opening (below).
  REQUIRE(IsWindowEnabled(profiles));
  REQUIRE(Driver::ChooseEntry(profiles, Driver::ComboIndex(profiles, "VQ Test Printer")));
  REQUIRE(Driver::ChooseEntry(intents, 3));
  CHECK(driver.WaitForWindow(IsMessageBox, 2s) == nullptr);

  // One file chosen: the preview shows it.
  CHECK(Colours(preview) <= 2);
  REQUIRE(driver.ClickAt(browser, {60, 8}));
  REQUIRE(driver.WaitUntil([&] { return Colours(preview) > 4; }));
  SaveScreen("print_sources_preview");

  // Placed and chosen on the page while the strip has the other file chosen: the page's
  // picture is marked in the strip beside the chosen one.
  REQUIRE(driver.Click(Driver::Control(page, IDC_PRINT_PAGE_PLACE)));
  REQUIRE(driver.WaitUntil([&] { return Painted(view, AtMm(view, 20, 20, 210, 297)); }));
  REQUIRE(driver.ClickAt(browser, {60, 28}));
  REQUIRE(driver.WaitUntil([&] { return RowLit(browser, 28) && !RowLit(browser, 8); }));
  REQUIRE(driver.ClickAt(view, AtMm(view, 20, 20, 210, 297)));
  REQUIRE(driver.WaitUntil([&] { return RowLit(browser, 8); }));
  CHECK(RowLit(browser, 28));
  SaveScreen("print_sources_marked");

  // Ctrl with plus steps the scale by ten percent, with Shift and minus back by one.
  REQUIRE(driver.WaitUntil([&] { return Field(panel, IDC_PRINT_PANEL_SCALE) > 0; }));
  const double scale = Field(panel, IDC_PRINT_PANEL_SCALE);
  CHECK(scale == 100);
  const double width = Field(panel, IDC_PRINT_PANEL_WIDTH);
  REQUIRE(driver.PressKey(VK_OEM_PLUS, {VK_CONTROL}));
  REQUIRE(driver.WaitUntil(
      [&] { return std::abs(Field(panel, IDC_PRINT_PANEL_SCALE) - (scale + 10)) <= 1; }));
  CHECK(Field(panel, IDC_PRINT_PANEL_WIDTH) > width);
  const double stepped = Field(panel, IDC_PRINT_PANEL_SCALE);
  REQUIRE(driver.PressKey(VK_OEM_MINUS, {VK_CONTROL, VK_SHIFT}));
  REQUIRE(driver.WaitUntil(
      [&] { return std::abs(Field(panel, IDC_PRINT_PANEL_SCALE) - (stepped - 1)) <= 1; }));
  SaveScreen("print_sources_scaled");

  // The separator below the folder's levels keeps the folder; "Open file..." cancelled
  // keeps it too.
  REQUIRE(Driver::ChooseEntry(sources, Driver::ComboIndex(sources, " ")));
  REQUIRE(driver.WaitUntilIdle(5s));
  CHECK(ChosenRow(sources) == "View file browser");
  CHECK(RowLit(browser, 28));
  const auto openDialog = [&] {
    REQUIRE(Driver::ChooseEntry(sources, Driver::ComboIndex(sources, "Open file...")));
    HWND open = driver.WaitForWindow(
        [](HWND w) {
          return Driver::ClassName(w) == "#32770" && IsWindowVisible(w) &&
                 Driver::Text(w) == "Name of image file:";
        },
        10s);
    REQUIRE_MESSAGE(open != nullptr, driver.Failure());
    return open;
  };
  HWND open = openDialog();
  SaveScreen("print_sources_open_file");
  REQUIRE(driver.Click(Driver::Control(open, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(open); }));
  REQUIRE(driver.WaitUntilIdle(5s));
  CHECK(ChosenRow(sources) == "View file browser");
  CHECK(RowLit(browser, 28));
  const int before = PaintedPoints(view);
  CHECK(before > 0);
  // A file chosen there is placed on the page beside the picture.
  open = openDialog();
  HWND name = Driver::Control(open, IDC_COMMON_NAME_COMBO);
  if (name == nullptr) name = Driver::Control(open, IDC_COMMON_NAME_FIELD);
  REQUIRE(name != nullptr);
  const std::filesystem::path other = folder / "b.tif";
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(other.c_str()));
  REQUIRE(driver.Command(open, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(open); }));
  REQUIRE(driver.WaitUntil([&] { return PaintedPoints(view) > before + 10; }));
  CHECK(ChosenRow(sources) == "View file browser");
  SaveScreen("print_sources_opened");

  // The list keeps its open height however often the source changes.
  const auto droppedHeight = [&] {
    RECT r{};
    SendMessageA(sources, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r.bottom - r.top;
  };
  const LONG openHeight = droppedHeight();

  // The templates: the strip lists the store's template folders.
  REQUIRE(Driver::ChooseEntry(sources, Driver::ComboIndex(sources, "View templates")));
  REQUIRE(driver.WaitUntil([&] { return ChosenRow(sources) == "View templates"; }));
  REQUIRE(driver.WaitUntilIdle(5s));
  SaveScreen("print_sources_templates");
  CHECK_FALSE(HasLevelRow(sources, "Pictures"));
  // The up button stands only beside a folder; without it the list takes the whole row.
  HWND up = Driver::Control(panel, IDC_PRINT_PANEL_BROWSER_UP);
  CHECK_FALSE(IsWindowVisible(up));
  const auto rectOf = [](HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return r;
  };
  CHECK(rectOf(sources).right == rectOf(up).right);
  REQUIRE(Driver::ChooseEntry(sources, Driver::ComboIndex(sources, "View albums")));
  REQUIRE(driver.WaitUntil([&] { return ChosenRow(sources) == "View albums"; }));
  SaveScreen("print_sources_albums");
  REQUIRE(Driver::ChooseEntry(sources, Driver::ComboIndex(sources, "View file browser")));
  REQUIRE(driver.WaitUntil([&] { return HasLevelRow(sources, "Pictures"); }));
  CHECK(IsWindowVisible(up));
  CHECK(rectOf(sources).right < rectOf(up).left);
  CHECK(droppedHeight() == openHeight);
  // The list open at its top: the folder's levels with their icons.
  REQUIRE(driver.Click(sources));
  COMBOBOXINFO info{sizeof info};
  REQUIRE(GetComboBoxInfo(sources, &info));
  SendMessageA(info.hwndList, LB_SETTOPINDEX, 0, 0);
  std::this_thread::sleep_for(500ms);
  SaveScreen("print_sources_list");
  std::this_thread::sleep_for(1500ms);
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntilIdle(5s));

  REQUIRE(driver.Click(Driver::Control(panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(page) && IsWindowVisible(table); }));

  const OpenLayout again = OpenPrintLayout(driver, table);
  CHECK(Driver::Text(Driver::Control(again.panel, IDC_PRINT_PANEL_PRINTER_PROFILE)) ==
        "VQ Test Printer");
  CHECK(Driver::Text(Driver::Control(again.panel, IDC_PRINT_PANEL_INTENT)) == "Abs. colorimetric");
  REQUIRE(driver.Click(Driver::Control(again.panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(again.page) && IsWindowVisible(table); }));
}

TEST_CASE("the source strip's menu and keys, and the preview through the default profile") {
  Driver driver;
  const std::filesystem::path folder = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(folder / "z");
  vq::test::TiffLayout picture;
  picture.width = 300;
  picture.height = 200;
  for (const char* name : {"a.tif", "b.tif", "z\\c.tif"})
    vq::test::WriteTiff(folder / name, picture);
  SeedSettings(folder, vq::PlacementSize::kOwnResolution);
  // Pictures without a profile are taken as linear light once this one is the default.
  const InstalledProfile linear("VQ Linear Light", "vq-test-linear.icc", cmsSigDisplayClass, 1.0);

  HWND table = StartLightTable(driver);
  const auto [page, panel, view, sources, browser, preview] =
      ControlsOf(OpenPrintLayout(driver, table));
  HWND up = Driver::Control(panel, IDC_PRINT_PANEL_BROWSER_UP);
  // Rows: a.tif, b.tif, the folder z.
  constexpr int kA = 8, kB = 28, kZ = 48;
  CHECK(IsWindowVisible(up));
  CHECK(IsWindowEnabled(up));

  // The menu with nothing chosen: only "all" can be chosen, and it places a and b, not the
  // folder's c.
  REQUIRE(driver.ClickAt(browser, {60, 120}, true));
  HWND menu = nullptr;
  REQUIRE(driver.WaitUntil([&] { return (menu = ShownMenu()) != nullptr; }));
  SaveScreen("print_strip_menu");
  const auto menuHandle = reinterpret_cast<HMENU>(SendMessageA(menu, 0x01E1, 0, 0));
  REQUIRE(GetMenuItemCount(menuHandle) == 2);
  CHECK((GetMenuState(menuHandle, IDM_PRINT_PLACE_SELECTED_FILES, MF_BYCOMMAND) & MF_GRAYED) != 0);
  CHECK((GetMenuState(menuHandle, IDM_PRINT_PLACE_ALL_FILES, MF_BYCOMMAND) & MF_GRAYED) == 0);
  REQUIRE(ChooseMenuRow(driver, menu, 0, 2));
  REQUIRE(driver.WaitUntil([&] { return PaintedPoints(view) > 0; }));
  REQUIRE(driver.WaitUntilIdle(5s));
  const int two = PaintedPoints(view);
  SaveScreen("print_strip_all_placed");

  // The keys: Down moves the strip's choice from the row pressed; Alt+Enter opens the chosen
  // folder and Alt+Up goes back up.
  REQUIRE(driver.ClickAt(browser, {60, kA}));
  REQUIRE(driver.WaitUntil([&] { return RowLit(browser, kA); }));
  REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.WaitUntil([&] { return RowLit(browser, kB) && !RowLit(browser, kA); }));
  REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.WaitUntil([&] { return RowLit(browser, kZ) && !RowLit(browser, kB); }));
  REQUIRE(driver.PressKey(VK_RETURN, {VK_MENU}));
  REQUIRE(driver.WaitUntil([&] { return HasLevelRow(sources, "z"); }));
  SaveScreen("print_strip_folder_opened");
  REQUIRE(driver.PressKey(VK_UP, {VK_MENU}));
  REQUIRE(driver.WaitUntil([&] { return !HasLevelRow(sources, "z"); }));
  CHECK(HasLevelRow(sources, "Pictures"));
  CHECK(PaintedPoints(view) == two);

  // One file chosen: the menu's "selected" and Alt+Right each place it once more.
  REQUIRE(driver.ClickAt(browser, {60, kB}));
  REQUIRE(driver.WaitUntil([&] { return RowLit(browser, kB); }));
  REQUIRE(driver.ClickAt(browser, {60, kB}, true));
  REQUIRE(driver.WaitUntil([&] { return (menu = ShownMenu()) != nullptr; }));
  REQUIRE(ChooseMenuRow(driver, menu, 1, 2));
  REQUIRE(driver.WaitUntil([&] { return PaintedPoints(view) > two; }));
  REQUIRE(driver.WaitUntilIdle(5s));
  const int three = PaintedPoints(view);
  REQUIRE(driver.PressKey(VK_RIGHT, {VK_MENU}));
  REQUIRE(driver.WaitUntil([&] { return PaintedPoints(view) > three; }));
  SaveScreen("print_strip_keys_placed");

  // The preview: the chosen file as it is while no default profile is kept, then brighter
  // once the linear one is the default.
  REQUIRE(driver.WaitUntil([&] { return Colours(preview) > 4; }));
  const double plain = MiddleLevel(preview);
  HWND tabs = Driver::Control(panel, IDC_PRINT_PANEL_TABS);
  REQUIRE(ClickTab(driver, tabs, 2));
  HWND defaults = Driver::Control(panel, IDC_PRINT_PANEL_DEFAULT_PROFILE);
  REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(defaults); }));
  REQUIRE(Driver::ChooseEntry(defaults, Driver::ComboIndex(defaults, "VQ Linear Light")));
  REQUIRE(ClickTab(driver, tabs, 0));
  REQUIRE(
      driver.WaitUntil([&] { return Colours(preview) > 4 && MiddleLevel(preview) > plain + 15; }));
  SaveScreen("print_strip_preview_linear");

  // With the templates shown the strip has no menu.
  REQUIRE(Driver::ChooseEntry(sources, Driver::ComboIndex(sources, "View templates")));
  REQUIRE(driver.WaitUntil([&] { return ChosenRow(sources) == "View templates"; }));
  REQUIRE(driver.ClickAt(browser, {60, 120}, true));
  CHECK_FALSE(driver.WaitUntil([] { return ShownMenu() != nullptr; }, 1s));

  REQUIRE(driver.Click(Driver::Control(panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(page) && IsWindowVisible(table); }));
}

// The print layout's templates page under the stand-in host with real input: the first
// opening writes the built-in templates; a template chosen in the tree takes the page's
// picture into its frame; a page saved as a template, a generated grid and a deleted
// template make and remove the user's files. The layout-file menu exports, loads and
// refuses bad files.
#include <doctest/doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app_folders.h"
#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "print/panels/print_layout_settings.h"
#include "print/resource_ids.h"
#include "testhost/driver.h"
#include "host/job_window_driving.h"
#include "host/print_layout_windows.h"
#include "formats/sample_images.h"

namespace {

using namespace vq::testhost;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::size_t CountTemplateFiles(const fs::path& folder) {
  std::size_t n = 0;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml") ++n;
  }
  return n;
}

std::string ItemText(HWND tree, HTREEITEM item) {
  char text[260] = {};
  TVITEMA tv{};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = text;
  tv.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  return text;
}

// The tree's item along the labels, from the root; null when there is none.
HTREEITEM FindItem(HWND tree, const std::vector<std::string>& labels) {
  HTREEITEM item = TreeView_GetRoot(tree);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    while (item != nullptr && ItemText(tree, item) != labels[i])
      item = TreeView_GetNextSibling(tree, item);
    if (item == nullptr || i + 1 == labels.size()) return item;
    item = TreeView_GetChild(tree, item);
  }
  return nullptr;
}

bool ClickItem(Driver& driver, HWND tree, HTREEITEM item) {
  TreeView_EnsureVisible(tree, item);
  RECT r{};
  if (!TreeView_GetItemRect(tree, item, &r, TRUE)) return false;
  return driver.ClickAt(tree, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

bool Painted(HWND view, double x, double y) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(view);
  const POINT p = AtMm(view, x, y);
  return GetPixel(dc.Get(), p.x, p.y) != RGB(255, 255, 255);
}

HWND WaitForQuestion(Driver& driver, const char* button) {
  return driver.WaitForWindow(
      [&](HWND w) { return IsWindowVisible(w) && Driver::ChildWithText(w, button); }, 5s);
}

// The print layout opened on a 15 x 10 cm picture placed at the top left of the printable
// area of an A4 page.
OpenLayout OpenWithPicture(Driver& driver) {
  const fs::path pictures = driver.SettingsRoot() / "Pictures";
  fs::create_directories(pictures);
  vq::test::TiffLayout picture;
  picture.width = 1500;
  picture.height = 500;  // its pixels twice as high as wide: 1500 x 1000 square ones
  picture.rowsPerStrip = 64;
  vq::test::WriteTiff(pictures / "a.tif", picture);
  {
    const vq::UniqueResourceFile store = OpenPluginPreferences();
    REQUIRE(static_cast<bool>(store));
    vq::PrintLayoutSettings settings = vq::DefaultPrintLayoutSettings(true, "");
    settings.lastFolder = pictures.string();
    REQUIRE(vq::SavePrintLayoutSettings(store.Get(), settings));
  }
  HWND table = StartLightTable(driver);
  const OpenLayout layout = OpenPrintLayout(driver, table);
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  REQUIRE(driver.ClickAt(Driver::Control(layout.panel, IDC_PRINT_PANEL_BROWSER), {60, 8}));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_PLACE)));
  const bool placed = driver.WaitUntil([&] { return Painted(view, 140, 90); });
  SaveScreen("print_templates_placed");
  REQUIRE(placed);
  return layout;
}

// The panel's templates page shown: its tree.
HWND ShowTemplates(Driver& driver, HWND panel) {
  REQUIRE(ClickTab(driver, Driver::Control(panel, IDC_PRINT_PANEL_TABS), 1));
  HWND tree = Driver::Control(panel, IDC_PRINT_PANEL_TEMPLATES);
  REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(tree) != FALSE; }));
  return tree;
}

// Which points of a 10 mm grid over the page are painted.
std::vector<bool> PagePattern(HWND view) {
  std::vector<bool> pattern;
  for (double y = 5; y < 297; y += 10)
    for (double x = 5; x < 210; x += 10) pattern.push_back(Painted(view, x, y));
  return pattern;
}

// The layout-file menu's entry `downs` rows down, its file dialog answered with `path`.
void RunLayoutFileMenu(Driver& driver, HWND page, int downs, const fs::path& path) {
  REQUIRE(driver.ClickAt(Driver::Control(page, IDC_PRINT_PAGE_LAYOUT_FILE), {7, 7}));
  std::this_thread::sleep_for(500ms);
  for (int i = 0; i < downs; ++i) REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.PressKey(VK_RETURN));
  vq::test::ChooseInFileDialog(driver, page, path);
}

}  // namespace

TEST_CASE("templates: written on first opening, chosen, made from the page and deleted") {
  Driver driver;
  const OpenLayout layout = OpenWithPicture(driver);
  HWND page = layout.page;
  HWND panel = layout.panel;
  HWND view = Driver::Control(page, IDC_PRINT_PAGE_CANVAS);
  std::string templatesFolder;
  REQUIRE(vq::GetTemplatesFolder(templatesFolder));
  const fs::path templates = templatesFolder;
  const fs::path user = templates / "Userdefined";
  CHECK(CountTemplateFiles(templates) == 26);

  HWND tree = ShowTemplates(driver, panel);
  SaveScreen("print_templates_page");
  CHECK_FALSE(IsWindowEnabled(Driver::Control(panel, IDC_PRINT_PANEL_TEMPLATE_DELETE)));

  // One frame at the bottom, 120 mm square from 45, 155: the picture fills its width.
  HTREEITEM bottom = FindItem(tree, {"Basic Layouts", "1 Image Bottom"});
  REQUIRE(bottom != nullptr);
  REQUIRE(ClickItem(driver, tree, bottom));
  REQUIRE(driver.WaitUntil([&] { return !Painted(view, 20, 20); }));
  CHECK(Painted(view, 105, 215));
  CHECK(Painted(view, 50, 215));
  CHECK_FALSE(Painted(view, 140, 90));
  CHECK_FALSE(Painted(view, 105, 160));  // the picture is 80 mm high, centred in the frame
  CHECK_FALSE(IsWindowEnabled(Driver::Control(panel, IDC_PRINT_PANEL_TEMPLATE_DELETE)));
  CHECK(IsWindowEnabled(Driver::Control(panel, IDC_PRINT_PANEL_TEMPLATE_TO_PAPER)));
  SaveScreen("print_templates_chosen");

  // The page as a template of the user's: a file of its own, chosen and deletable.
  REQUIRE(driver.Click(Driver::Control(panel, IDC_PRINT_PANEL_TEMPLATE_NEW)));
  HWND prompt = WaitForQuestion(driver, "OK");
  REQUIRE_MESSAGE(prompt != nullptr, "no name asked for");
  SaveScreen("print_templates_name");
  REQUIRE(driver.Command(prompt, IDOK));
  REQUIRE(driver.WaitUntil([&] { return CountTemplateFiles(user) == 1; }));
  CHECK(CountTemplateFiles(templates) == 27);
  REQUIRE(driver.WaitUntil(
      [&] { return IsWindowEnabled(Driver::Control(panel, IDC_PRINT_PANEL_TEMPLATE_DELETE)); }));
  REQUIRE(driver.Click(Driver::Control(panel, IDC_PRINT_PANEL_TEMPLATE_DELETE)));
  HWND question = WaitForQuestion(driver, "Yes");
  REQUIRE_MESSAGE(question != nullptr, driver.Failure());
  REQUIRE(driver.Click(Driver::ChildWithText(question, "Yes")));
  REQUIRE(driver.WaitUntil([&] { return CountTemplateFiles(user) == 0; }));
  CHECK(CountTemplateFiles(templates) == 26);

  // A 3 x 3 grid: the generated layout is saved, the picture goes into the first cell.
  REQUIRE(driver.ReplaceText(Driver::Control(panel, IDC_PRINT_PANEL_ACROSS), "3"));
  REQUIRE(driver.ReplaceText(Driver::Control(panel, IDC_PRINT_PANEL_DOWN), "3"));
  REQUIRE(driver.Click(Driver::Control(panel, IDC_PRINT_PANEL_TEMPLATE_GENERATE)));
  REQUIRE(driver.WaitUntil([&] { return fs::exists(user / "Auto Generated Layout.xml"); }));
  REQUIRE(driver.WaitUntil([&] { return !Painted(view, 105, 215); }));
  CHECK(Painted(view, 30, 40));
  REQUIRE(driver.WaitUntilIdle(5s));
  SaveScreen("print_templates_generated");
  CHECK(FindItem(tree, {"Userdefined", "Auto Generated Layout"}) != nullptr);

  // The options page in the templates page's place.
  REQUIRE(ClickTab(driver, Driver::Control(panel, IDC_PRINT_PANEL_TABS), 2));
  HWND profiles = Driver::Control(panel, IDC_PRINT_PANEL_DEFAULT_PROFILE);
  REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(profiles) != FALSE; }));
  CHECK_FALSE(IsWindowVisible(tree));
  CHECK_FALSE(IsWindowVisible(Driver::Control(panel, IDC_PRINT_PANEL_BROWSER)));
  CHECK(IsWindowEnabled(Driver::Control(panel, IDC_PRINT_PANEL_WELCOME_OPEN)));
  SaveScreen("print_templates_options");
}

TEST_CASE(
    "a layout exported with its pictures and moved loads as it was; a bad file changes "
    "nothing and says so") {
  Driver driver;
  const OpenLayout layout = OpenWithPicture(driver);
  HWND page = layout.page;
  HWND view = Driver::Control(page, IDC_PRINT_PAGE_CANVAS);
  HWND tree = ShowTemplates(driver, layout.panel);
  REQUIRE(ClickItem(driver, tree, FindItem(tree, {"Basic Layouts", "2 Images"})));
  REQUIRE(driver.WaitUntil([&] { return !Painted(view, 20, 110); }));
  REQUIRE(driver.WaitUntilIdle(5s));
  const std::vector<bool> exported = PagePattern(view);

  const fs::path root = driver.SettingsRoot();
  const fs::path first = root / "export";
  fs::create_directories(first);
  RunLayoutFileMenu(driver, page, 3, first / "layout");  // "Export", the name completed
  REQUIRE(driver.WaitUntil([&] { return fs::exists(first / "layout.xml"); }));
  std::size_t copies = 0;
  for (const auto& entry : fs::directory_iterator(first))
    copies += entry.path().filename().string().rfind("PictureExport_", 0) == 0 ? 1 : 0;
  CHECK(copies == 1);

  // Moved elsewhere, its source gone: the layout comes back from the copies.
  const fs::path moved = root / "moved";
  fs::rename(first, moved);
  fs::remove(root / "Pictures" / "a.tif");
  // Two changes: undo would return to the first of them.
  REQUIRE(ClickItem(driver, tree, FindItem(tree, {"Basic Layouts", "1 Image Bottom"})));
  REQUIRE(driver.WaitUntil([&] { return Painted(view, 105, 215) && !Painted(view, 105, 90); }));
  REQUIRE(ClickItem(driver, tree, FindItem(tree, {"Basic Layouts", "4 Images Corners"})));
  REQUIRE(driver.WaitUntil([&] { return !Painted(view, 105, 215) && !Painted(view, 105, 75); }));
  RunLayoutFileMenu(driver, page, 4, moved / "layout.xml");  // "Load"
  REQUIRE(driver.WaitUntil([&] { return PagePattern(view) == exported; }));
  SaveScreen("print_layout_file_loaded");

  // Nothing is undone across a load.
  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_UNDO)));
  std::this_thread::sleep_for(500ms);
  REQUIRE(driver.WaitUntilIdle(5s));
  CHECK(PagePattern(view) == exported);
  CHECK_FALSE(Painted(view, 105, 215));

  const struct {
    const char* name;
    const char* text;
  } bad[] = {{"damaged.xml", "<?xml version=\"1.0\"?><PrintDialog><Page><Frame"},
             {"foreign.xml", "<?xml version=\"1.0\"?><Template><Name>x</Name></Template>"}};
  for (const auto& file : bad) {
    CAPTURE(file.name);
    {
      std::ofstream out(root / file.name, std::ios::binary);
      out << file.text;
    }
    RunLayoutFileMenu(driver, page, 4, root / file.name);
    HWND alert = driver.WaitForWindow(
        [](HWND w) { return IsWindowVisible(w) && Driver::ChildWithText(w, "OK"); }, 5s);
    REQUIRE_MESSAGE(alert != nullptr, "no report of the bad file");
    SaveScreen("print_layout_file_bad");
    REQUIRE(driver.Click(Driver::ChildWithText(alert, "OK")));
    REQUIRE(driver.WaitUntil([&] { return !IsWindow(alert); }));
    CHECK(PagePattern(view) == exported);
  }
}

TEST_CASE("a picture in a slot resized for a resolution carries its slot along") {
  Driver driver;
  const OpenLayout layout = OpenWithPicture(driver);
  HWND panel = layout.panel;
  HWND view = Driver::Control(layout.page, IDC_PRINT_PAGE_CANVAS);
  const auto field = [&](int id) {
    return std::atof(Driver::Text(Driver::Control(panel, id)).c_str());
  };
  // One frame 120 mm square from 45, 155; the picture, 120 x 80 mm, fills its width.
  HWND tree = ShowTemplates(driver, panel);
  REQUIRE(ClickItem(driver, tree, FindItem(tree, {"Basic Layouts", "1 Image Bottom"})));
  REQUIRE(driver.WaitUntil([&] { return Painted(view, 105, 215) && !Painted(view, 20, 20); }));
  REQUIRE(ClickTab(driver, Driver::Control(panel, IDC_PRINT_PANEL_TABS), 0));
  REQUIRE(driver.ClickAt(view, AtMm(view, 105, 215)));
  REQUIRE(driver.WaitUntil([&] { return field(IDC_PRINT_PANEL_HEIGHT) == 8.0; }));
  CHECK(field(IDC_PRINT_PANEL_WIDTH) == 12.0);

  // Twice the resolution: half the size about the picture's centre.
  const double dpi = field(IDC_PRINT_PANEL_RESOLUTION);
  REQUIRE(dpi > 0);
  REQUIRE(driver.ReplaceText(Driver::Control(panel, IDC_PRINT_PANEL_RESOLUTION),
                             std::to_string(static_cast<int>(2 * dpi))));
  REQUIRE(driver.WaitUntil([&] { return std::abs(field(IDC_PRINT_PANEL_WIDTH) - 6.0) <= 0.1; }));
  REQUIRE(driver.WaitUntil([&] { return !Painted(view, 60, 215); }));
  SaveScreen("print_templates_partner_resized");

  // The slot followed: as wide as the picture, its height in proportion, centred on it.
  REQUIRE(driver.ClickAt(view, AtMm(view, 105, 190)));
  REQUIRE(driver.WaitUntil([&] { return std::abs(field(IDC_PRINT_PANEL_HEIGHT) - 6.0) <= 0.1; }));
  CHECK(std::abs(field(IDC_PRINT_PANEL_WIDTH) - 6.0) <= 0.1);
}

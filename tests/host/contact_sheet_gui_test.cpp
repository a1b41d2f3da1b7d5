// The light table's contact sheet of its overview, with real input: the print menu's first
// entry, the print dialog's OK, and the private printer's PDF rendered back, on which the
// folder's thumbnails lie in the cells of the grid.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "formats/sample_images.h"
#include "lighttable/resource_ids.h"
#include "print/contact_sheet_paper.h"
#include "print/spooler_pdf.h"
#include "print_layout_windows.h"
#include "testhost/driver.h"

namespace {

namespace fs = std::filesystem;
using vq::testhost::Driver;
using namespace std::chrono_literals;
using namespace vq::test;

constexpr const char* kCacheFile = "QZthumbs(Quibo).thdb";

HWND WaitForTitled(Driver& driver, const std::string& title) {
  HWND window = driver.WaitForWindow(
      [&](HWND w) { return Driver::Text(w) == title && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  return window;
}

}  // namespace

TEST_CASE("the overview's contact sheet prints its thumbnails in the grid's cells") {
  for (const fs::path& old : Pdfs()) fs::remove(old);
  Driver driver;
  // Grey pictures, dark all over: a wide one, an upright one and another wide one.
  const fs::path folder = driver.SettingsRoot() / "Pictures";
  fs::create_directories(folder);
  WriteJpeg8(folder / "a.jpg", 400, 300, 1, false);
  WriteJpeg8(folder / "b.jpg", 300, 400, 1, false);
  WriteJpeg8(folder / "c.jpg", 400, 300, 1, false);
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(vq::testhost::IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  REQUIRE(driver.DropFile(main, folder / "a.jpg"));
  REQUIRE(
      driver.WaitUntil([&] { return Driver::Text(main).find("a.jpg") != std::string::npos; }, 20s));
  REQUIRE(driver.WaitUntilIdle(20s));
  REQUIRE(driver.Command(main, IDC_MAIN_BROWSER));
  HWND table = driver.WaitForWindow(vq::testhost::IsLightTable, 10s);
  REQUIRE_MESSAGE(table != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return fs::exists(folder / kCacheFile); }, 15s));
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(1s);

  REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_PRINT));
  std::this_thread::sleep_for(500ms);
  vq::testhost::SaveScreen("contact_sheet_menu");
  REQUIRE(driver.PressKey(VK_DOWN));  // "Contact sheet of Overview"
  REQUIRE(driver.PressKey(VK_RETURN));
  HWND print = WaitForTitled(driver, "Print");
  vq::testhost::SaveScreen("contact_sheet_print_dialog");
  REQUIRE(driver.Click(GetDlgItem(print, IDOK)));

  const std::optional<fs::path> pdf = PrintedPdf();
  REQUIRE(pdf);
  CHECK(pdf->filename().string().find("ContactSheet") != std::string::npos);
  if (const char* shots = std::getenv("VQ_SCREENSHOTS")) {
    const std::string command = std::string("start /wait /unix /usr/bin/pdftoppm -png -r 50 ") +
                                Env("VQ_PRINT_OUT") + "/" + pdf->filename().string() + " " + shots +
                                "/contact_sheet_page";
    (void)std::system(command.c_str());
  }
  const std::optional<GrayPage> page = RenderBack(*pdf, 1);
  REQUIRE(page);
  const vq::UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  const PaperGrid grid(printer.Get());
  // The pictures' pixels are twice as high as wide: all three stand upright, 30 mm high and
  // centred in their squares (their stripes leave the exact edges to the pattern).
  for (int n = 0; n < 3; ++n) {
    CAPTURE(n);
    const RECT found = DarkBounds(*page, grid.Square(n));
    const RECT square = grid.Thumbnail(n, true);
    CHECK(std::abs((found.left + found.right) - (square.left + square.right)) <= 3);
    CHECK(std::abs(found.top - square.top) <= 1);
    CHECK(std::abs(found.bottom - square.bottom) <= 1);
    CHECK(found.right - found.left < 24);
  }
  CHECK(Blank(DarkBounds(*page, grid.Square(3))));
  CHECK_FALSE(Blank(DarkBounds(*page, grid.PageNumber())));
  CHECK_FALSE(RenderBack(*pdf, 2, 5).has_value());
  // The light table takes input again.
  CHECK(IsWindowEnabled(table));
}

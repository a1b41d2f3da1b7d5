// The current frame printed alone and shown full screen, from the main window with real
// input. The printer is a private one that writes PDF files; the page is rendered back and
// the picture must lie on it fitted and centred. Neither command leaves its temporary file.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "print/resource_ids.h"
#include "red_patch_picture.h"
#include "print/spooler_pdf.h"
#include "testhost/driver.h"

namespace {

namespace fs = std::filesystem;
using vq::test::Pdfs;
using vq::test::StartTool;
using vq::test::UnixToWindows;
using vq::testhost::Driver;
using namespace std::chrono_literals;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// A red picture twice as wide as high, inside a grey border of 10 pixels.
constexpr int kWidth = 320;
constexpr int kHeight = 160;
bool InRed(int x, int y) { return x >= 10 && x < kWidth - 10 && y >= 10 && y < kHeight - 10; }

HWND OpenPicture(Driver& driver) {
  const fs::path picture =
      vq::testing::WriteRedPatchPicture(driver.SettingsRoot() / "wide.psd", kWidth, kHeight, InRed);
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  REQUIRE(driver.DropFile(main, picture));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return vq::testing::Reddish(vq::testing::ShownOnPreview(preview, 0.5, 0.5));
  }),
                  driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  return main;
}

fs::path TempFolder() {
  char folder[MAX_PATH + 1] = {};
  GetTempPathA(sizeof folder, folder);
  return folder;
}

bool TempFilesGone() {
  return !fs::exists(TempFolder() / "QZ_PrintImage_Temp.raw") &&
         !fs::exists(TempFolder() / "QZ_PrintImage_Temp.tif");
}

struct Page {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  [[nodiscard]] bool Red(int x, int y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] > 150 && p[1] < 90 && p[2] < 90;
  }
};

// A whole binary PPM file; nothing while it is missing or still being written.
std::optional<Page> ReadPpm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Page page;
  if (!(in >> magic >> page.width >> page.height >> maxValue)) return std::nullopt;
  in.get();
  if (magic != "P6" || maxValue != 255 || page.width <= 0 || page.height <= 0) return std::nullopt;
  page.rgb.resize(static_cast<std::size_t>(page.width) * page.height * 3);
  if (!in.read(reinterpret_cast<char*>(page.rgb.data()),
               static_cast<std::streamsize>(page.rgb.size())))
    return std::nullopt;
  return page;
}

// The PDF's first page rendered at 40 dpi by the PDF tools.
std::optional<Page> RenderPage(Driver& driver, const fs::path& pdf) {
  const std::string unixPdf = vq::test::Env("VQ_PRINT_OUT") + "/" + pdf.filename().string();
  const std::string prefix = vq::test::Env("VQ_PRINT_OUT") + "/page";
  const fs::path ppm = UnixToWindows(prefix + ".ppm");
  fs::remove(ppm);
  if (!StartTool("Z:\\usr\\bin\\pdftoppm -r 40 -f 1 -l 1 -singlefile \"" + unixPdf + "\" \"" +
                 prefix + "\""))
    return std::nullopt;
  std::optional<Page> page;
  (void)driver.WaitUntil([&] { return (page = ReadPpm(ppm)).has_value(); }, 30s);
  return page;
}

HWND WaitForTitled(Driver& driver, const std::string& title) {
  HWND window = driver.WaitForWindow(
      [&](HWND w) { return Driver::Text(w) == title && IsWindowVisible(w); }, 10s);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  return window;
}

void Close(Driver& driver, HWND dialog, int button) {
  REQUIRE(driver.Click(GetDlgItem(dialog, button)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
}

}  // namespace

TEST_CASE("Print puts the frame on one page, fitted and centred; Cancel prints nothing") {
  // The printer's folder is this run's own: what lies there came from here.
  for (const fs::path& old : Pdfs()) fs::remove(old);
  Driver driver;
  HWND main = OpenPicture(driver);
  REQUIRE(driver.Click(Driver::Control(main, IDC_MAIN_PRINT)));
  Close(driver, WaitForTitled(driver, "Print"), IDOK);
  HWND options = WaitForTitled(driver, "Simple Print");
  // While the printer's messages may be dispatched, the other windows take no input.
  HWND scan = driver.FindHostThreadWindow(
      [](HWND w) { return Driver::Text(w).starts_with("Vornaquill v") && IsWindowVisible(w); });
  REQUIRE(scan != nullptr);
  CHECK_FALSE(IsWindowEnabled(scan));
  if (const char* pause = std::getenv("VQ_SIMPLE_PRINT_PAUSE_MS")) Sleep(std::atoi(pause));

  SUBCASE("Cancel in the choices ends the document with no page") {
    Close(driver, options, IDCANCEL);
    CHECK(driver.WaitUntilIdle());
    Sleep(3000);  // the spooler would have written by now
    CHECK(Pdfs().empty());
  }

  SUBCASE("fitted and centred, the picture spans the page's width in its middle") {
    REQUIRE(driver.Click(GetDlgItem(options, IDC_SIMPLE_PRINT_FIT)));
    REQUIRE(driver.Click(GetDlgItem(options, IDC_SIMPLE_PRINT_CENTRE)));
    Close(driver, options, IDOK);
    const std::optional<fs::path> printed = vq::test::PrintedPdf();
    REQUIRE(printed);
    const fs::path pdf = *printed;
    const std::optional<Page> page = RenderPage(driver, pdf);
    REQUIRE_MESSAGE(page, pdf.string());
    int left = page->width, right = -1, top = page->height, bottom = -1;
    for (int y = 0; y < page->height; ++y)
      for (int x = 0; x < page->width; ++x)
        if (page->Red(x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    REQUIRE(right > left);
    CAPTURE(page->width);
    CAPTURE(page->height);
    CAPTURE(left);
    CAPTURE(right);
    CAPTURE(top);
    CAPTURE(bottom);
    // The red lies 10 / 320 of the picture's width inside its edges; the picture fills the
    // width but for the one pixel per inch the fit leaves.
    const double across = (right - left + 1) / (1.0 - 20.0 / kWidth);
    CHECK(across > 0.95 * page->width);
    CHECK(across <= page->width);
    CHECK(std::abs(left - (page->width - 1 - right)) <= 2);
    CHECK(std::abs(top - (page->height - 1 - bottom)) <= 2);
    // Twice as wide as high, as the picture is.
    CHECK((right - left + 1) / double(bottom - top + 1) ==
          doctest::Approx(300.0 / 140.0).epsilon(0.05));
  }
  CHECK(TempFilesGone());
  CHECK(driver.WaitUntil([&] { return IsWindowEnabled(scan) != FALSE; }));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("the full-screen view shows the rendered frame and the file goes with it") {
  Driver driver;
  HWND main = OpenPicture(driver);
  REQUIRE(driver.Click(Driver::Control(main, IDC_MAIN_FULL_SCREEN)));
  HWND view = driver.WaitForWindow(
      [](HWND w) { return Driver::ClassName(w) == "FullScreenWindow" && IsWindowVisible(w); }, 30s);
  REQUIRE_MESSAGE(view != nullptr, driver.Failure());
  RECT client{};
  GetClientRect(view, &client);
  REQUIRE(driver.WaitUntil([&] {
    const vq::UniqueWindowDc dc = vq::TakeWindowDc(view);
    return vq::testing::Reddish(GetPixel(dc.Get(), client.right / 2, client.bottom / 2));
  }));
  // The view shows the file while it lasts.
  CHECK(fs::exists(TempFolder() / "QZ_PrintImage_Temp.tif"));
  if (const char* pause = std::getenv("VQ_FULL_SCREEN_PAUSE_MS")) Sleep(std::atoi(pause));
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(view) == FALSE || !IsWindowVisible(view); }));
  CHECK(driver.WaitUntil(TempFilesGone));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

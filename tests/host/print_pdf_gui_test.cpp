// "PDF" of the print layout under the stand-in host: with the companion library beside the
// plug-in it writes every page of the layout into the file chosen in the save dialog; from a
// folder without the library the button is off.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "formats/sample_images.h"
#include "host/print_layout_windows.h"
#include "print/pdf_render_back.h"
#include "print/resource_ids.h"
#include "testhost/driver.h"

namespace {

using namespace vq::testhost;
using namespace std::chrono_literals;

constexpr int kFileNameBox = 1148;  // the file name of the system's save dialog

// A folder of the machine beneath, which its PDF tools reach by name.
struct UnixFolder {
  std::string unix;
  std::filesystem::path windows;
  UnixFolder() {
    unix = "/tmp/vq-print-pdf-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    windows = vq::test::UnixToWindows(unix);
    std::filesystem::create_directories(windows);
  }
  ~UnixFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(windows, ignored);
  }
};

void Close(Driver& driver, const OpenLayout& layout) {
  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(layout.page); }));
}

}  // namespace

TEST_CASE("PDF writes the layout's two pages into the chosen file, each picture in its place") {
  Driver driver;
  UnixFolder out;
  const std::filesystem::path photo = out.windows / "grey.jpg";
  vq::test::WriteJpeg8(photo, 60, 40, 1, false);  // dark everywhere
  SaveSeededLayout(
      {SeededPicture(photo, 1, {20, 30, 60, 40}), SeededPicture(photo, 2, {110, 200, 60, 40})}, 2);
  const OpenLayout layout = OpenPrintLayout(driver, StartLightTable(driver));
  HWND pdf = Driver::Control(layout.panel, IDC_PRINT_PANEL_PDF);
  CHECK(IsWindowEnabled(pdf));

  REQUIRE(driver.Click(pdf));
  HWND save = driver.WaitForWindow([&](HWND w) {
    return IsWindowVisible(w) && Driver::ClassName(w) == "#32770" &&
           Driver::Control(w, kFileNameBox) != nullptr;
  });
  REQUIRE_MESSAGE(save != nullptr, driver.Failure());
  SaveScreen("print_pdf_save_dialog");
  // The extension follows the one file type offered.
  const std::string typed = (out.windows / "layout").string();
  SendMessageA(Driver::Control(save, kFileNameBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(typed.c_str()));
  REQUIRE(driver.Command(save, IDOK));
  const std::filesystem::path written = out.windows / "layout.pdf";
  REQUIRE(driver.WaitUntil([&] { return std::filesystem::exists(written); }, 60s));
  REQUIRE(driver.WaitUntilIdle(10s));
  CHECK(IsWindowEnabled(layout.panel));
  SaveScreen("print_pdf_written");

  const std::string info = vq::test::ReadPdfInfo(out.unix + "/layout.pdf");
  CAPTURE(info);
  CHECK(info.find("Pages:           2") != std::string::npos);
  CHECK(info.find("595.276 x 841.89 pts (A4)") != std::string::npos);
  const RECT expected[] = {{20, 30, 80, 70}, {110, 200, 170, 240}};
  vq::test::CheckDarkBoxesOnA4(
      [&](int page) {
        return vq::test::RenderBack(out.unix + "/layout.pdf", page,
                                    out.unix + "/back" + std::to_string(page));
      },
      expected);
  Close(driver, layout);
}

TEST_CASE("without the companion library beside the plug-in, PDF is off") {
  UnixFolder alone;
  const std::filesystem::path plugin = DefaultPluginPath();
  const std::filesystem::path copy = alone.windows / plugin.filename();
  std::filesystem::copy_file(plugin, copy);
  REQUIRE_FALSE(std::filesystem::exists(alone.windows / "vvxqd.dll"));
  DriverOptions options;
  options.plugin = copy;
  Driver driver(options);
  const OpenLayout layout = OpenPrintLayout(driver, StartLightTable(driver));
  CHECK_FALSE(IsWindowEnabled(Driver::Control(layout.panel, IDC_PRINT_PANEL_PDF)));
  CHECK(IsWindowEnabled(Driver::Control(layout.panel, IDC_PRINT_PANEL_PRINT)));
  SaveScreen("print_pdf_without_library");
  Close(driver, layout);
}

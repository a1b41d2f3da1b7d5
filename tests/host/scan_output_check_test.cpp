// The main window's Scan under the stand-in host with a picture whose output the host could
// not take: the scan is refused before it starts, with the reason, and the window stays for
// another try.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "host/resource_ids.h"
#include "job_window_driving.h"
#include "testhost/driver.h"

namespace {

using namespace std::chrono_literals;
using vq::test::IsMainWindow;
using vq::testhost::Driver;
namespace fs = std::filesystem;

// A picture `width` pixels wide and 2 high, of one grey.
fs::path WideGrey(const fs::path& path, std::uint32_t width) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * 2, 128);
  REQUIRE(vq::WriteRawTiffFile(pixels, path, width, 2, 1, width, 72, nullptr) == vq::Status::Ok());
  return path;
}

TEST_CASE(
    "Scan refuses frames too wide for the host or too large for any image, before it starts") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  struct Case {
    std::uint32_t width;
    const char* reason;
  };
  for (const Case& c : {Case{40000, "output width of one of the frames is too big"},
                        Case{70000, "image is too large"}}) {
    INFO(c.width);
    const std::string name = "wide" + std::to_string(c.width) + ".tif";
    REQUIRE(driver.DropFile(main, WideGrey(driver.SettingsRoot() / name, c.width)));
    REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(main).ends_with(name); }, 30s),
                    driver.Failure());
    REQUIRE(driver.WaitUntilIdle(30s));
    REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
    const std::optional<std::string> refused = driver.WaitForMessageBox(20s, IDOK);
    REQUIRE_MESSAGE(refused.has_value(), driver.Failure());
    CHECK(refused->find(c.reason) != std::string::npos);
    REQUIRE(driver.WaitUntilIdle());
    CHECK(IsWindow(main));
  }
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  CHECK(driver.Outcome().images.empty());
}

}  // namespace

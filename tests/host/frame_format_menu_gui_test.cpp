// The "Find Image Frames" button's menu under the stand-in host: on a scan of two photographs
// on white, "All frames" makes one frame of each at its angle, and Scan hands both over.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "pipeline/source_image.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;

// The size of the written scan, and also the scale by which preview client coordinates are turned
// into image pixels and back.
constexpr int kWidth = 720;
constexpr int kHeight = 480;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// A tilted rectangle in image pixels: centre, half sides and an angle in radians. As y grows
// downwards, a positive tilt turns it clockwise on screen.
struct Photo {
  double cx, cy, halfW, halfH, tilt;
  [[nodiscard]] bool Covers(int x, int y) const {
    // The offset from the centre is turned back by the tilt, so the test becomes a plain
    // comparison with the half sides. For the first photo, (325, 210) gives about 134 along and 12
    // across, inside 140 and 100.
    const double dx = x - cx, dy = y - cy, c = std::cos(tilt), s = std::sin(tilt);
    return std::abs(dx * c + dy * s) <= halfW && std::abs(-dx * s + dy * c) <= halfH;
  }
};
using Photos = std::vector<Photo>;

std::filesystem::path WriteFlatbedScan(const std::filesystem::path& folder, const Photos& photos) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kHeight, kWidth, 8);
  // The samples go out one whole plane after another, so the plane is the outermost loop.
  for (int plane = 0; plane < 3; ++plane) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        std::uint8_t v = 250;
        for (const Photo& p : photos) {
          // Photo samples run from 60 to 169 against a background of 250. The thresholds of 200
          // and 240 used further down rely on that gap.
          if (p.Covers(x, y)) v = static_cast<std::uint8_t>(60 + (x * (3 + plane) + y * 5) % 110);
        }
        data.push_back(v);
      }
    }
  }
  const std::filesystem::path path = folder / "flatbed.psd";
  // Binary mode matters: text mode would put a carriage return before each byte of value 10.
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

// Looks at the first photo's centre, which must be dark, and at a spot near the top edge, which
// must be light. Needing both keeps an evenly filled preview from passing as the scan.
bool ShowsPhotos(HWND preview) {
  RECT client{};
  GetClientRect(preview, &client);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
  const COLORREF inside =
      GetPixel(dc.Get(), client.right * 190 / kWidth, client.bottom * 210 / kHeight);
  const COLORREF outside = GetPixel(dc.Get(), client.right / 2, client.bottom * 10 / kHeight);
  return GetGValue(inside) < 200 && GetGValue(outside) > 200;
}

// The current frame's outline, drawn in pure red, as image pixels.
std::vector<POINT> RedOutline(HWND preview) {
  RECT client{};
  GetClientRect(preview, &client);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
  std::vector<POINT> red;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      // The scan itself holds no pure red, since its green and blue samples are at least 60.
      if (GetPixel(dc.Get(), x, y) == RGB(255, 0, 0)) {
        red.push_back({x * kWidth / client.right, y * kHeight / client.bottom});
      }
    }
  }
  return red;
}

// A main window showing the scan, the menu opened on the button and "All frames" chosen.
HWND FindAllFrames(Driver& driver, const Photos& photos) {
  // The driver must already be started. The steps depend on their order: the button is examined
  // only once the scan is painted and the host idle, so its enabled state belongs to the loaded
  // scan.
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  REQUIRE(driver.DropFile(main, WriteFlatbedScan(driver.SettingsRoot(), photos)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShowsPhotos(preview); }), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  HWND button = Driver::Control(main, IDC_MAIN_FIND_FRAMES);
  REQUIRE(button != nullptr);
  REQUIRE(IsWindowEnabled(button));
  HWND menu = nullptr;
  // Clicks up to three times, waiting three seconds for the menu after each. "#32768" is the
  // window class Windows gives to popup menus.
  for (int attempt = 0; attempt < 3 && menu == nullptr; ++attempt) {
    REQUIRE(driver.Click(button));
    menu = driver.WaitForWindow(
        [](HWND w) { return Driver::ClassName(w) == "#32768" && IsWindowVisible(w); },
        std::chrono::seconds(3));
  }
  REQUIRE_MESSAGE(menu != nullptr, driver.Failure());
  REQUIRE(driver.PressKey(VK_DOWN));  // "All frames"
  REQUIRE(driver.PressKey(VK_RETURN));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(menu) == FALSE || !IsWindowVisible(menu); }));
  REQUIRE(driver.WaitUntilIdle());
  return main;
}

}  // namespace

TEST_CASE("the frame-format menu frames each tilted photo at its angle") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  const Photos photos{{190, 210, 140, 100, 0.09}, {540, 260, 120, 90, -0.12}};
  HWND main = FindAllFrames(driver, photos);
  // The last frame found is current: the lower photo, turned the other way. Its outline runs
  // inside the photo, at the photo's angle.
  const std::vector<POINT> red = RedOutline(Driver::Control(main, IDC_MAIN_PREVIEW));
  // Also guards red[0] below against an empty list.
  REQUIRE(red.size() > 100);
  // With the second photo's negative tilt, the leftmost point is its upper left corner and the
  // topmost its upper right one. The line between them is the top edge, so its slope is the tilt.
  POINT left = red[0], top = red[0];
  for (const POINT p : red) {
    CHECK(photos[1].Covers(p.x, p.y));
    if (p.x < left.x) left = p;
    if (p.y < top.y) top = p;
  }
  CHECK(std::atan2(double(top.y - left.y), double(top.x - left.x)) ==
        doctest::Approx(photos[1].tilt).epsilon(0.25));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("Scan hands over the current frame: one photo, without the flatbed") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  const Photos photos{{190, 210, 140, 100, 0.09}, {540, 260, 120, 90, -0.12}};
  HWND main = FindAllFrames(driver, photos);
  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  // The first main window is excluded by its handle, so only a new one ends the wait.
  HWND again = driver.WaitForWindow([main](HWND w) { return w != main && IsMainWindow(w); },
                                    std::chrono::seconds(90));
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  REQUIRE(driver.Command(again, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  const auto& images = driver.Outcome().images;
  REQUIRE(images.size() == 1);
  const auto& image = images[0];
  REQUIRE(image.planes == 3);
  // The last frame found, the lower photo turned upright, less the frame inset: no white of
  // the flatbed.
  CHECK(double(image.columns) / image.rows == doctest::Approx(120.0 / 90.0).epsilon(0.05));
  int white = 0;
  // Samples are interleaved here, so starting at 1 with a step of 3 reads the green of each pixel.
  for (std::size_t i = 1; i < image.samples.size(); i += 3) white += image.samples[i] > 240;
  // Less than one pixel in a hundred may be white: for 240 by 180 pixels, fewer than 432.
  CHECK(white < static_cast<int>(image.samples.size() / 3 / 100));
}

// The light table's info pane under the stand-in host, with real input: pointing at a
// thumbnail shows the picture fitted in the pane with its sizes below, and the size menu's
// EXIF entry shows the picture's camera fields instead; pointing at the preview pane
// magnifies the picture at 1:1.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "host/dialog_checks.h"
#include "host/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "testhost/driver.h"

namespace {

using vq::test::ChooseFromMenu;
using vq::testhost::Driver;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr POINT kFirstImage{12 + 32, 12 + 11 + 5 + 32};

// An APP1 segment whose main directory names the camera's maker.
vq::test::JpegMarkerBlock MakerSegment() {
  std::vector<std::uint8_t> data = {
      'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,  // one entry
      0x0F, 0x01, 2,   0,   8, 0, 0,   0,   26, 0, 0, 0,              // Make, at 26
      0,    0,    0,   0};
  for (const char c : std::string("TestCam")) data.push_back(static_cast<std::uint8_t>(c));
  data.push_back(0);
  return {0xE1, data};
}

// Pixels of the pane's middle row that differ from the pane's background.
int DrawnPixels(HWND pane) {
  RECT client{};
  GetClientRect(pane, &client);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(pane);
  const COLORREF background = GetSysColor(COLOR_BTNFACE);
  int drawn = 0;
  for (int x = 4; x < client.right - 4; ++x)
    if (GetPixel(dc.Get().dc, x, client.bottom / 2) != background) ++drawn;
  return drawn;
}

// The pane as it is on screen into $VQ_SCREENSHOTS/<name>.bmp: a screenshot by another
// process would move the pointer's window and so clear the pane.
void SavePane(HWND pane, const char* name) {
  const char* dir = std::getenv("VQ_SCREENSHOTS");
  if (dir == nullptr) return;
  RECT r{};
  GetClientRect(pane, &r);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(pane);
  BITMAPINFOHEADER header{sizeof header, r.right, -r.bottom, 1, 24, BI_RGB};
  const int stride = (r.right * 3 + 3) & ~3;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * r.bottom);
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) {
      const COLORREF c = GetPixel(dc.Get().dc, x, y);
      std::uint8_t* p = &pixels[static_cast<std::size_t>(y) * stride + x * 3];
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  BITMAPFILEHEADER file{
      0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof header + pixels.size()), 0, 0,
      sizeof(BITMAPFILEHEADER) + sizeof header};
  std::ofstream out(std::string(dir) + "/" + name + ".bmp", std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(reinterpret_cast<const char*>(pixels.data()),
            static_cast<std::streamsize>(pixels.size()));
}

COLORREF PixelOf(HWND control, POINT client) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(control);
  return GetPixel(dc.Get().dc, client.x, client.y);
}

// Moves the pointer on the thumbnail at `at`, a pixel to and fro, until `shown`: the pane
// reads the picture when the pointer comes, and again at a later move when it could not
// (while the thumbnail's builder still had the file open, say).
bool PointUntil(Driver& driver, HWND overview, POINT at, const std::function<bool()>& shown) {
  int step = 0;
  return driver.WaitUntil(
      [&] {
        (void)driver.PointAt(overview, {at.x + (++step % 2), at.y});
        return shown();
      },
      10s);
}

// The light table opened on the 120 x 80 picture a.jpg of the folder "Shots", once its
// thumbnails are stored, and the controls the info tests look at.
struct InfoWindows {
  HWND main, table, overview, pane, sizes;
};
InfoWindows OpenOnShot(Driver& driver, const fs::path& shots,
                       std::span<const vq::test::JpegMarkerBlock> markers = {}) {
  fs::create_directories(shots);
  vq::test::WriteJpeg8(shots / "a.jpg", 120, 80, 3, false, markers);
  const auto [main, table] = vq::test::OpenLightTable(driver, shots / "a.jpg");
  REQUIRE_MESSAGE(table != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return fs::exists(shots / "QZthumbs(Quibo).thdb"); }, 15s));
  REQUIRE(driver.WaitUntilIdle(10s));
  return {main, table, Driver::Control(table, IDC_LIGHT_TABLE_OVERVIEW),
          Driver::Control(table, IDC_LIGHT_TABLE_MAGNIFIER),
          Driver::Control(table, IDC_LIGHT_TABLE_IMAGE_SIZE)};
}
}  // namespace

TEST_CASE("pointing at a thumbnail shows it in the info pane, fitted or as its EXIF fields") {
  Driver driver;
  const vq::test::JpegMarkerBlock maker[] = {MakerSegment()};
  const auto [main, table, overview, pane, sizes] =
      OpenOnShot(driver, driver.SettingsRoot() / "Shots", maker);
  CHECK(DrawnPixels(pane) == 0);

  REQUIRE_MESSAGE(PointUntil(driver, overview, kFirstImage,
                             [&] {
                               const std::string text = Driver::Text(sizes);
                               return text.starts_with("120 x ") &&
                                      text.ends_with(" Pixel (28.12 KB)");
                             }),
                  Driver::Text(sizes));
  REQUIRE(driver.WaitUntil([&] { return DrawnPixels(pane) > 100; }, 5s));
  SavePane(pane, "info_pane_fitted");
  // The magnifier at 512: the pane shows a part of the picture at the larger scale.
  REQUIRE(driver.PointAt(table, {2, 2}));
  REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_THUMBNAIL_SIZE));
  std::this_thread::sleep_for(500ms);
  for (int i = 0; i < 3; ++i) REQUIRE(driver.PressKey(VK_UP));
  REQUIRE(driver.PressKey(VK_RETURN));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.PointAt(overview, {kFirstImage.x + 10, kFirstImage.y - 10}));
  REQUIRE(driver.WaitUntil([&] { return DrawnPixels(pane) > 100; }, 5s));
  SavePane(pane, "info_pane_magnified");

  // The size menu's last entry: the EXIF text.
  REQUIRE(driver.PointAt(table, {2, 2}));
  REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_THUMBNAIL_SIZE));
  std::this_thread::sleep_for(500ms);
  REQUIRE(driver.PressKey(VK_UP));
  REQUIRE(driver.PressKey(VK_RETURN));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.PointAt(overview, {kFirstImage.x + 2, kFirstImage.y + 2}));
  // One row at the top: the maker's band across the pane.
  REQUIRE(driver.WaitUntil(
      [&] {
        const vq::UniqueWindowDc dc = vq::TakeWindowDc(pane);
        return GetPixel(dc.Get().dc, 40, 8) != GetSysColor(COLOR_BTNFACE);
      },
      10s));
  std::this_thread::sleep_for(300ms);
  vq::test::SaveScreen("info_pane_exif");

  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("a thumbnail whose picture could not be read is read again when pointed at anew") {
  Driver driver;
  const fs::path shots = driver.SettingsRoot() / "Shots";
  const auto [main, table, overview, pane, sizes] = OpenOnShot(driver, shots);
  // The file is being written again while its thumbnail stands: no picture can be read.
  std::ofstream(shots / "a.jpg", std::ios::binary) << std::string(64, 'Z');
  REQUIRE(driver.PointAt(overview, kFirstImage));
  REQUIRE_MESSAGE(driver.WaitUntilIdle(10s), driver.Failure());
  CHECK(DrawnPixels(pane) == 0);
  CHECK(Driver::Text(sizes).empty());
  // Written, the picture shows at the pointer's next move on the same thumbnail.
  vq::test::WriteJpeg8(shots / "a.jpg", 120, 80, 3, false);
  REQUIRE_MESSAGE(PointUntil(driver, overview, {kFirstImage.x + 2, kFirstImage.y},
                             [&] { return Driver::Text(sizes).starts_with("120 x "); }),
                  Driver::Text(sizes));
  CHECK(driver.WaitUntil([&] { return DrawnPixels(pane) > 100; }, 5s));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("pointing at the preview magnifies the picture's own pixels in the info pane") {
  Driver driver;
  const fs::path folder = driver.SettingsRoot() / "Pattern";
  fs::create_directories(folder);
  // Red steps by 74 a column and 22 a row; the rows stand twice once their pixels are squared.
  vq::test::WriteTiff(folder / "p.tif", {.width = 240, .height = 160});
  const auto [main, table] = vq::test::OpenLightTable(driver, folder / "p.tif");
  REQUIRE_MESSAGE(table != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle(10s));
  const HWND place = Driver::Control(table, IDC_LIGHT_TABLE_ALBUM);
  const HWND pane = Driver::Control(table, IDC_LIGHT_TABLE_MAGNIFIER);
  RECT client{};
  GetClientRect(place, &client);
  const POINT middle{client.right / 2, client.bottom / 2};
  ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_PREVIEW_MENU, 8);  // black background
  ChooseFromMenu(driver, table, IDC_LIGHT_TABLE_PREVIEW_MENU, 3);  // in the album's place
  REQUIRE(driver.WaitUntil([&] { return PixelOf(place, middle) != RGB(0, 0, 0); }, 10s));
  RECT inner{};
  GetClientRect(pane, &inner);
  const POINT centre{inner.right / 2, inner.bottom / 2};
  const auto red = [&](int dx, int dy) {
    return static_cast<int>(GetRValue(PixelOf(pane, {centre.x + dx, centre.y + dy})));
  };
  // At 1:1 each column of the pane is the next of the picture, each row the same or the next.
  const auto oneToOne = [&] {
    for (int dy = -2; dy < 2; ++dy) {
      for (int dx = -3; dx < 3; ++dx) {
        if ((red(dx + 1, dy) - red(dx, dy) + 256) % 256 != 74) return false;
        const int down = (red(dx, dy + 1) - red(dx, dy) + 256) % 256;
        if (down != 0 && down != 22) return false;
      }
    }
    return true;
  };
  CHECK_FALSE(oneToOne());
  // The preview's zoom copy is built on its own thread: the pointer moves until it shows.
  int step = 0;
  REQUIRE(driver.WaitUntil(
      [&] {
        (void)driver.PointAt(place, {middle.x + (++step % 2), middle.y});
        return oneToOne();
      },
      15s));
  SavePane(pane, "preview_magnifier");
  // Off the picture the magnified part goes.
  REQUIRE(driver.PointAt(place, {4, 4}));
  REQUIRE(driver.WaitUntil([&] { return DrawnPixels(pane) == 0; }, 5s));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// The image source as a person meets it through the real plug-in: the sample picture of the
// first start, an image dropped on the main window or picked in the open dialog, which is
// delivered to the host and comes back in the next window, and a file that cannot be read.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/exif_metadata.h"
#include "formats/image_writer.h"
#include "host/resource_ids.h"
#include "testhost/driver.h"
#include "ui/file_dialog_ids.h"

namespace {

using vq::testhost::Driver;
namespace fs = std::filesystem;

constexpr const char* kSampleName = "QZ_CalImage.jpg";
// Width and height differ, so a frame turned on its side cannot pass for an upright one. Both are
// small enough that the ramps in TestPixels stay within a byte: 47 * 5 = 235, 29 * 8 = 232, and
// the third plane goes no lower than 255 - 141 - 29 = 85.
constexpr std::uint32_t kWidth = 48;
constexpr std::uint32_t kHeight = 30;

fs::path ProductFolder(const Driver& driver) {
  return driver.SettingsRoot() / "User" / "Morvellan Imaging" / "Vornaquill";
}

bool IsMainWindow(HWND window) {
  return IsWindowVisible(window) && Driver::ClassName(window) == "QZDialog";
}

// Finds the name anywhere in the title, so the caption may carry other text around it. The tests
// learn from this which image is the current source.
bool TitleNames(HWND window, const std::string& name) {
  return Driver::Text(window).find(name) != std::string::npos;
}

// Interleaved RGB with every pixel different, so a shift or a swap of planes shows.
std::vector<std::uint8_t> TestPixels() {
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 3);
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      // Rows follow each other without padding. The pixel at x = 2, y = 1 starts at (48 + 2) * 3 =
      // 150 and holds 10, 8, 248.
      std::uint8_t* p = &pixels[(y * kWidth + x) * 3];
      p[0] = static_cast<std::uint8_t>(x * 5);
      p[1] = static_cast<std::uint8_t>(y * 8);
      p[2] = static_cast<std::uint8_t>(255 - x * 3 - y);
    }
  }
  return pixels;
}

fs::path WriteTestImage(const Driver& driver, const std::string& name) {
  const fs::path path = driver.SettingsRoot() / name;
  const std::vector<std::uint8_t> pixels = TestPixels();
  // Three samples a pixel make rows of 48 * 3 = 144 bytes. The format has to keep the samples
  // exactly, because CheckDeliveredTestImage compares them byte for byte.
  REQUIRE(vq::WriteRawTiffFile(pixels, path, kWidth, kHeight, 3, kWidth * 3, 72.0, nullptr) ==
          vq::Status::Ok());
  return path;
}

// The first start's window, showing the sample picture.
HWND FirstWindow(Driver& driver) {
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  const HWND window = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(window != nullptr, driver.Failure());
  // Being visible is not enough: callers go on to wait for another name in this same title, so the
  // sample must be named there first.
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return TitleNames(window, kSampleName); }),
                  Driver::Text(window));
  return window;
}

// Scan, then Cancel in the window the plug-in opens again for the next image; that window
// must show `name` again.
void ScanAndLeaveNextWindow(Driver& driver, HWND window, const std::string& name) {
  REQUIRE(driver.Command(window, IDC_MAIN_SCAN));
  // The old window must be gone before the search below, which could otherwise accept it again, as
  // it meets the same predicate.
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return IsWindow(window) == 0; }), driver.Failure());
  const HWND next = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(next != nullptr, driver.Failure());
  CHECK_MESSAGE(driver.WaitUntil([&] { return TitleNames(next, name); }), Driver::Text(next));
  REQUIRE(driver.Command(next, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// Call it after ScanAndLeaveNextWindow, which waits for the end of the run. One image is expected
// although two windows were shown, since the second was left with Cancel.
void CheckDeliveredTestImage(const Driver& driver) {
  REQUIRE(driver.Outcome().images.size() == 1);
  const vq::testhost::AcquiredImage& image = driver.Outcome().images.front();
  CHECK(image.columns == static_cast<std::int32_t>(kWidth));
  CHECK(image.rows == static_cast<std::int32_t>(kHeight));
  CHECK(image.samples == TestPixels());
}

}  // namespace

TEST_CASE("the first start opens the sample picture, written once as a hidden file") {
  Driver driver;
  const HWND window = FirstWindow(driver);
  const fs::path sample = ProductFolder(driver) / kSampleName;
  const DWORD attributes = GetFileAttributesW(sample.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without this line a missing file would pass the
  // hidden check below.
  REQUIRE(attributes != INVALID_FILE_ATTRIBUTES);
  CHECK((attributes & FILE_ATTRIBUTE_HIDDEN) != 0);
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE(
    "a dropped image becomes the source, reaches the host whole and comes back in the next "
    "window") {
  Driver driver;
  const HWND window = FirstWindow(driver);
  const fs::path image = WriteTestImage(driver, "dropped.tif");
  REQUIRE(driver.DropFile(window, image));
  // FirstWindow saw the sample's name in this title, so the new name proves the drop was taken up.
  // A Scan sent before that could deliver the sample instead.
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return TitleNames(window, "dropped.tif"); }),
                  driver.Failure());
  ScanAndLeaveNextWindow(driver, window, "dropped.tif");
  CheckDeliveredTestImage(driver);
}

TEST_CASE("the source list switches between the recent images") {
  constexpr int kFirstSourceCommand = 10000;  // the scan-control window's menu: entry n
  Driver driver;
  const HWND window = FirstWindow(driver);
  REQUIRE(driver.DropFile(window, WriteTestImage(driver, "listed.tif")));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return TitleNames(window, "listed.tif"); }),
                  driver.Failure());
  // The scan-control window is known by exclusion: visible, not of the main window's class, and
  // with a child that reads "Scan".
  const HWND scanWindow = driver.FindHostThreadWindow([](HWND w) {
    return IsWindowVisible(w) && Driver::ClassName(w) != "QZDialog" &&
           Driver::ChildWithText(w, "Scan") != nullptr;
  });
  REQUIRE(scanWindow != nullptr);
  // "Open image...", then the sample picture of the first start, then the dropped image.
  REQUIRE(driver.Command(scanWindow, kFirstSourceCommand + 1));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return TitleNames(window, kSampleName); }),
                  Driver::Text(window));
  // Entry 2 must still be the dropped image: going back to the sample may not reorder the list.
  REQUIRE(driver.Command(scanWindow, kFirstSourceCommand + 2));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return TitleNames(window, "listed.tif"); }),
                  Driver::Text(window));
  ScanAndLeaveNextWindow(driver, window, "listed.tif");
  CheckDeliveredTestImage(driver);
}

TEST_CASE("Open picks an image in the open dialog") {
  Driver driver;
  const HWND window = FirstWindow(driver);
  const fs::path image = WriteTestImage(driver, "picked.tif");
  REQUIRE(driver.Command(window, IDC_MAIN_PRESCAN));
  const HWND dialog = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && Driver::Text(w) == "Name of image file:"; });
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  // The name box may be either of two controls; the combo is tried first and the plain field only
  // when the dialog has no combo.
  HWND name = Driver::Control(dialog, IDC_COMMON_NAME_COMBO);
  if (name == nullptr) name = Driver::Control(dialog, IDC_COMMON_NAME_FIELD);
  REQUIRE(name != nullptr);
  // SendMessageW returns only after the control has handled the text, so the name is in place
  // before OK is sent. The full path makes the dialog's current folder irrelevant.
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(image.c_str()));
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return TitleNames(window, "picked.tif"); }),
                  driver.Failure());
  ScanAndLeaveNextWindow(driver, window, "picked.tif");
  CheckDeliveredTestImage(driver);
}

TEST_CASE("a dropped file that cannot be read is explained and the source stays") {
  struct Case {
    const char* name;
    const char* bytes;
    const char* message;
  };
  // All three files start with the same four bytes, the little-endian TIFF mark, yet expect
  // different messages, so the reason given has to rest on more than that mark.
  const Case cases[] = {
      {"broken.tif", "II*\0garbage", "Necessary Tiff information missing."},
      {"notes.txt", "II*\0no image at all", "General data error"},
      {"camera.nef", "II*\0maker's own data", "This camera raw file is in its maker's own format"},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    CAPTURE(name);
    Driver driver;
    const HWND window = FirstWindow(driver);
    const fs::path file = driver.SettingsRoot() / c.name;
    // The zero after "II*" would end a plain C string, so the first four bytes are taken by count
    // and the rest up to the closing zero: 4 + 7 = 11 bytes for broken.tif. The temporary stream
    // closes at the end of the statement, so the file is complete before it is dropped.
    std::ofstream(file, std::ios::binary) << std::string(c.bytes, 4) + (c.bytes + 4);
    REQUIRE(driver.DropFile(window, file));
    const auto text = driver.WaitForMessageBox();
    REQUIRE_MESSAGE(text.has_value(), driver.Failure());
    // The file is named and the reason given.
    CHECK_MESSAGE(text->rfind("The image " + name + " could not be opened: ", 0) == 0, *text);
    CHECK_MESSAGE(text->find(c.message) != std::string::npos, *text);
    CHECK(TitleNames(window, kSampleName));
    REQUIRE(driver.Command(window, IDCANCEL));
    REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  }
}

TEST_CASE("a phone portrait stands upright: its EXIF orientation turns the frame") {
  Driver driver;
  const HWND window = FirstWindow(driver);
  // The pixels lie on their side, as a phone stores a portrait; the tag says turn right.
  vq::ExifMetadata exif;
  // Little-endian bytes of the SHORT value 6, the EXIF orientation that stands upright after a
  // quarter turn clockwise.
  const std::uint8_t turnRight[2] = {6, 0};
  REQUIRE(exif.AddExifTag(vq::ExifDirectory::Main, vq::kOrientationTag, vq::TiffFieldType::Short, 1,
                          turnRight));
  const std::vector<std::uint8_t> pixels = TestPixels();
  vq::OutputImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.exif = &exif;
  vq::MemoryRowSource rows(pixels, kWidth * 3);
  const fs::path portrait = driver.SettingsRoot() / "portrait.jpg";
  REQUIRE(vq::MakeJpegWriter({})->Write(portrait, image, rows) == vq::Status::Ok());
  REQUIRE(driver.DropFile(window, portrait));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return TitleNames(window, "portrait.jpg"); }),
                  driver.Failure());
  ScanAndLeaveNextWindow(driver, window, "portrait.jpg");
  REQUIRE(driver.Outcome().images.size() == 1);
  const vq::testhost::AcquiredImage& delivered = driver.Outcome().images.front();
  // The quarter turn swaps the sides: 48 by 30 arrives as 30 columns and 48 rows. The samples are
  // not compared, as JPEG does not keep them exactly.
  CHECK(delivered.columns == static_cast<std::int32_t>(kHeight));
  CHECK(delivered.rows == static_cast<std::int32_t>(kWidth));
}

TEST_CASE("a file the open dialog picks that cannot be read is named and the source stays") {
  Driver driver;
  const HWND window = FirstWindow(driver);
  const fs::path broken = driver.SettingsRoot() / "broken.tif";
  // The explicit length 11 keeps the bytes past the embedded zero; without it only "II*" would be
  // written.
  std::ofstream(broken, std::ios::binary) << std::string("II*\0garbage", 11);
  REQUIRE(driver.Command(window, IDC_MAIN_PRESCAN));
  const HWND dialog = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && Driver::Text(w) == "Name of image file:"; });
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  HWND name = Driver::Control(dialog, IDC_COMMON_NAME_COMBO);
  if (name == nullptr) name = Driver::Control(dialog, IDC_COMMON_NAME_FIELD);
  REQUIRE(name != nullptr);
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(broken.c_str()));
  REQUIRE(driver.Command(dialog, IDOK));
  const auto text = driver.WaitForMessageBox();
  REQUIRE_MESSAGE(text.has_value(), driver.Failure());
  CHECK_MESSAGE(text->rfind("The image broken.tif could not be opened: ", 0) == 0, *text);
  CHECK_MESSAGE(text->find("Necessary Tiff information missing.") != std::string::npos, *text);
  CHECK(TitleNames(window, kSampleName));
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

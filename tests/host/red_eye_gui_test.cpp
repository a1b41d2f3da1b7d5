// The red-eye dialog under the stand-in host, with real input: a rectangle dragged over one
// of two red patches greys that patch only, on the preview and in the delivered picture;
// "Off" takes the correction away and Cancel brings back the one the dialog opened with, region
// and all. On a turned frame the marked patch is the one greyed in the turned picture.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "retouch/resource_ids.h"
#include "red_patch_picture.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;

constexpr int kWidth = 240;
constexpr int kHeight = 160;
// The two red patches, as fractions of the picture: the left one is marked.
constexpr double kMarkedX = 40.0 / kWidth, kOtherX = 180.0 / kWidth, kPatchY = 0.5;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

bool InRed(int x, int y) {
  return y >= 60 && y < 100 && ((x >= 20 && x < 60) || (x >= 160 && x < 200));
}

std::filesystem::path WritePicture(const std::filesystem::path& folder) {
  return vq::testing::WriteRedPatchPicture(folder / "eyes.psd", kWidth, kHeight, InRed);
}

COLORREF Shown(HWND preview, double acrossX, double acrossY) {
  return vq::testing::ShownOnPreview(preview, acrossX, acrossY);
}
using vq::testing::Greyish;
using vq::testing::Reddish;

POINT OnScreen(HWND preview, double acrossX, double acrossY) {
  RECT client{};
  GetClientRect(preview, &client);
  POINT p{static_cast<LONG>(client.right * acrossX), static_cast<LONG>(client.bottom * acrossY)};
  ClientToScreen(preview, &p);
  return p;
}

HWND ShowPicture(Driver& driver, HWND main, const std::filesystem::path& picture) {
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  const auto shows = [&] { return Reddish(Shown(preview, kMarkedX, kPatchY)); };
  if (!driver.WaitUntil(shows, std::chrono::seconds(3))) REQUIRE(driver.DropFile(main, picture));
  REQUIRE_MESSAGE(driver.WaitUntil(shows), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  return preview;
}

HWND OpenRedEye(Driver& driver, HWND main) {
  REQUIRE(driver.Command(main, IDC_MAIN_RED_EYE));
  HWND dialog = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Red Eye Removal" && IsWindowVisible(w); },
      std::chrono::seconds(5));
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  return dialog;
}

// A rectangle around the left patch, dragged on the preview of the disabled main window.
void MarkLeftPatch(Driver& driver, HWND preview) {
  REQUIRE(driver.DragThroughScreen({OnScreen(preview, 10.0 / kWidth, 50.0 / kHeight),
                                    OnScreen(preview, 40.0 / kWidth, 80.0 / kHeight),
                                    OnScreen(preview, 70.0 / kWidth, 110.0 / kHeight)},
                                   std::chrono::milliseconds(80)));
}

// The box of the red patch the preview shows in its upper or lower half, in client pixels;
// empty when there is none.
RECT RedBoxOnPreview(HWND preview, bool upper) {
  RECT client{};
  GetClientRect(preview, &client);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
  RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
  const LONG top = upper ? 0 : client.bottom / 2,
             bottom = upper ? client.bottom / 2 : client.bottom;
  // The frame's red outline runs along the edges: the patches lie well inside.
  constexpr LONG kEdge = 16;
  for (LONG y = std::max(top, kEdge); y < std::min(bottom, client.bottom - kEdge); y += 4)
    for (LONG x = kEdge; x < client.right - kEdge; x += 4)
      if (Reddish(GetPixel(dc.Get(), x, y))) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
      }
  return box.left <= box.right ? box : RECT{};
}

// A rectangle a little larger than `box`, dragged on the preview.
void MarkAround(Driver& driver, HWND preview, RECT box) {
  POINT from{box.left - 8, box.top - 8}, to{box.right + 8, box.bottom + 8};
  ClientToScreen(preview, &from);
  ClientToScreen(preview, &to);
  const POINT middle{(from.x + to.x) / 2, (from.y + to.y) / 2};
  REQUIRE_MESSAGE(driver.DragThroughScreen({from, middle, to}, std::chrono::milliseconds(80)),
                  driver.Failure());
}

void Close(Driver& driver, HWND dialog, int button) {
  REQUIRE(driver.Click(GetDlgItem(dialog, button)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
}

// Scan, then the window opened again is left: the one RGB picture delivered.
const vq::testhost::AcquiredImage& ScanPicture(Driver& driver, HWND main) {
  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  HWND again = driver.WaitForWindow([main](HWND w) { return w != main && IsMainWindow(w); },
                                    std::chrono::seconds(90));
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  REQUIRE(driver.Command(again, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  REQUIRE(outcome.images.size() == 1);
  REQUIRE(outcome.images[0].planes == 3);
  return outcome.images[0];
}

}  // namespace

TEST_CASE("the red-eye dialog greys the marked patch only, on the preview and in the picture") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND preview = ShowPicture(driver, main, WritePicture(driver.SettingsRoot()));
  const auto marked = [&] { return Greyish(Shown(preview, kMarkedX, kPatchY)); };

  // The tool's picture tells, once the dialog is closed, whether the frame has a region.
  const auto toolPicture = [main] {
    return GetWindowLongPtrA(GetDlgItem(main, IDC_MAIN_RED_EYE), GWLP_USERDATA);
  };
  CHECK(toolPicture() == IDB_PAL_RED_EYE);
  HWND dialog = OpenRedEye(driver, main);
  CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_RED_EYE_OFF)) == FALSE);
  MarkLeftPatch(driver, preview);
  REQUIRE_MESSAGE(driver.WaitUntil(marked, std::chrono::seconds(5)), driver.Failure());
  CHECK(Reddish(Shown(preview, kOtherX, kPatchY)));
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_RED_EYE_OFF)); }));

  Close(driver, dialog, IDOK);
  CHECK(marked());
  CHECK(driver.WaitUntil([&] { return toolPicture() == IDB_PAL_RED_EYE_REGION; }));

  // Opened again, the kept region enables "Off", which deletes it; Cancel brings back the
  // region and its correction.
  dialog = OpenRedEye(driver, main);
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_RED_EYE_OFF)); }));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_RED_EYE_OFF)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Reddish(Shown(preview, kMarkedX, kPatchY)); }),
                  driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, IDC_RED_EYE_OFF)); }));
  Close(driver, dialog, IDCANCEL);
  REQUIRE_MESSAGE(driver.WaitUntil(marked, std::chrono::seconds(5)), driver.Failure());
  CHECK(Reddish(Shown(preview, kOtherX, kPatchY)));

  // Scan delivers the marked patch grey and the other one red.
  const vq::testhost::AcquiredImage& image = ScanPicture(driver, main);
  const auto redAndGreen = [&](double x, double y) {
    const std::size_t at = (static_cast<std::size_t>(y * image.rows) * image.columns +
                            static_cast<std::size_t>(x * image.columns)) *
                           3;
    return std::abs(image.samples[at] - image.samples[at + 1]);
  };
  CHECK(redAndGreen(kMarkedX, kPatchY) < 20);
  CHECK(redAndGreen(kOtherX, kPatchY) > 150);
  CHECK(redAndGreen(0.5, 0.2) == 0);
}

TEST_CASE("on a turned frame the marked patch is greyed in the picture too") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND preview = ShowPicture(driver, main, WritePicture(driver.SettingsRoot()));
  // A quarter turn puts one patch above the other.
  REQUIRE_MESSAGE(driver.Click(GetDlgItem(main, IDC_MAIN_ROTATE)), driver.Failure());
  RECT upper{}, lower{};
  REQUIRE_MESSAGE(driver.WaitUntil(
                      [&] {
                        upper = RedBoxOnPreview(preview, true);
                        lower = RedBoxOnPreview(preview, false);
                        return upper.right > upper.left && lower.right > lower.left;
                      },
                      std::chrono::seconds(10)),
                  driver.Failure());
  // The window takes its new shape after the turn: the boxes are read once it rests.
  REQUIRE(driver.WaitUntilIdle());
  upper = RedBoxOnPreview(preview, true);
  lower = RedBoxOnPreview(preview, false);
  const auto red = [&](RECT box) {
    const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
    return Reddish(GetPixel(dc.Get(), (box.left + box.right) / 2, (box.top + box.bottom) / 2));
  };

  HWND dialog = OpenRedEye(driver, main);
  MarkAround(driver, preview, upper);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return !red(upper); }, std::chrono::seconds(5)),
                  driver.Failure());
  CHECK(red(lower));
  Close(driver, dialog, IDOK);

  // The delivered picture is turned too: the patch in its upper half grey, the lower red.
  const vq::testhost::AcquiredImage& image = ScanPicture(driver, main);
  REQUIRE(image.rows > image.columns);
  int redAbove = 0, redBelow = 0;
  for (int y = 0; y < image.rows; ++y)
    for (int x = 0; x < image.columns; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * image.columns + x) * 3;
      if (image.samples[at] > 150 && image.samples[at + 1] < 90)
        ++(2 * y < image.rows ? redAbove : redBelow);
    }
  CHECK(redAbove == 0);
  CHECK(redBelow > 0);
}

namespace {

// The scan-control window's image-mode list, on its frame page.
HWND ImageModeList(Driver& driver, HWND main) {
  HWND list = nullptr;
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    const HWND scan = driver.FindHostThreadWindow([main](HWND w) {
      return GetWindow(w, GW_OWNER) == main && IsWindowVisible(w) &&
             Driver::VisibleDescendant(w, IDC_FRAME_SCAN_TYPE) != nullptr;
    });
    list = scan != nullptr ? Driver::VisibleDescendant(scan, IDC_FRAME_SCAN_TYPE) : nullptr;
    return list != nullptr;
  }),
                  driver.Failure());
  return list;
}

// The red sample less the green one of the delivered 16-bit picture, in 8-bit steps.
int RedOverGreen16(const vq::testhost::AcquiredImage& image, double x, double y) {
  const std::size_t at = ((static_cast<std::size_t>(y * image.rows) * image.columns +
                           static_cast<std::size_t>(x * image.columns)) *
                          3) *
                         2;
  std::uint16_t red = 0, green = 0;
  std::memcpy(&red, image.samples.data() + at, 2);
  std::memcpy(&green, image.samples.data() + at + 2, 2);
  return (red - green) / 257;
}

}  // namespace

TEST_CASE("Shift adds a patch to the region and Alt takes one away, through a 16-bit picture") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND preview = ShowPicture(driver, main,
                             vq::testing::WriteRedPatchPicture(driver.SettingsRoot() / "eyes16.psd",
                                                               kWidth, kHeight, InRed, 16));
  HWND modes = ImageModeList(driver, main);
  REQUIRE(Driver::ChooseEntry(modes, Driver::ComboIndex(modes, "48 Bit Color")));
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  const auto grey = [&](double x) { return Greyish(Shown(preview, x, kPatchY)); };
  const auto red = [&](double x) { return Reddish(Shown(preview, x, kPatchY)); };
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return red(kMarkedX) && red(kOtherX); }),
                  driver.Failure());

  HWND dialog = OpenRedEye(driver, main);
  MarkLeftPatch(driver, preview);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return grey(kMarkedX); }, std::chrono::seconds(5)),
                  driver.Failure());
  CHECK(red(kOtherX));
  // Shift and a rectangle around the right patch: both are in the region.
  const auto around = [&](double x) {
    return std::vector<POINT>{OnScreen(preview, x - 30.0 / kWidth, 50.0 / kHeight),
                              OnScreen(preview, x, 80.0 / kHeight),
                              OnScreen(preview, x + 30.0 / kWidth, 110.0 / kHeight)};
  };
  REQUIRE_MESSAGE(
      driver.DragThroughScreen(around(kOtherX), std::chrono::milliseconds(80), {VK_SHIFT}),
      driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return grey(kOtherX); }, std::chrono::seconds(5)),
                  driver.Failure());
  CHECK(grey(kMarkedX));
  // Alt and a rectangle around the left patch: it leaves the region, the right one stays.
  REQUIRE_MESSAGE(
      driver.DragThroughScreen(around(kMarkedX), std::chrono::milliseconds(80), {VK_MENU}),
      driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return red(kMarkedX); }, std::chrono::seconds(5)),
                  driver.Failure());
  CHECK(grey(kOtherX));
  Close(driver, dialog, IDOK);

  // Scan delivers 16 bits a sample: the left patch red, the right one grey.
  const vq::testhost::AcquiredImage& image = ScanPicture(driver, main);
  REQUIRE(image.depth == 16);
  CHECK(RedOverGreen16(image, kMarkedX, kPatchY) > 150);
  CHECK(RedOverGreen16(image, kOtherX, kPatchY) < 20);
  CHECK(RedOverGreen16(image, 0.5, 0.2) == 0);
}

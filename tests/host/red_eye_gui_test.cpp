// The red-eye dialog under the stand-in host, with real input: a rectangle dragged over one
// of two red patches greys that patch only, on the preview and in the delivered picture;
// "Off" takes the correction away and Cancel brings back the one the dialog opened with, region
// and all.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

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

void Close(Driver& driver, HWND dialog, int button) {
  REQUIRE(driver.Click(GetDlgItem(dialog, button)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
}

}  // namespace

TEST_CASE("the red-eye dialog greys the marked patch only, on the preview and in the picture") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND preview = ShowPicture(driver, main, WritePicture(driver.SettingsRoot()));
  const auto marked = [&] { return Greyish(Shown(preview, kMarkedX, kPatchY)); };

  HWND dialog = OpenRedEye(driver, main);
  CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_RED_EYE_OFF)) == FALSE);
  MarkLeftPatch(driver, preview);
  REQUIRE_MESSAGE(driver.WaitUntil(marked, std::chrono::seconds(5)), driver.Failure());
  CHECK(Reddish(Shown(preview, kOtherX, kPatchY)));
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_RED_EYE_OFF)); }));

  Close(driver, dialog, IDOK);
  CHECK(marked());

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
  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  HWND again = driver.WaitForWindow([main](HWND w) { return w != main && IsMainWindow(w); },
                                    std::chrono::seconds(90));
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  REQUIRE(driver.Command(again, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  REQUIRE(outcome.images.size() == 1);
  const auto& image = outcome.images[0];
  REQUIRE(image.planes == 3);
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

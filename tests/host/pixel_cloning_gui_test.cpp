// The pixel-cloning tool under the stand-in host: Alt and a click take a source, a drag
// paints it on the preview, Undo counts the strokes down, Cancel leaves the picture as it
// was, and after OK the delivered image holds the dab where the preview showed it; the
// window opened again for the next image still shows it.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "pipeline/source_image.h"
#include "retouch/resource_ids.h"
#include "red_patch_picture.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;

constexpr int kWidth = 240;
constexpr int kHeight = 160;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// A red square on the left of a grey field.
bool InRed(int x, int y) { return x >= 20 && x < 60 && y >= 60 && y < 100; }

std::filesystem::path WritePicture(const std::filesystem::path& folder) {
  return vq::testing::WriteRedPatchPicture(folder / "field.psd", kWidth, kHeight, InRed);
}

COLORREF Shown(HWND preview, double acrossX, double acrossY) {
  return vq::testing::ShownOnPreview(preview, acrossX, acrossY);
}
using vq::testing::Greyish;
using vq::testing::Reddish;

POINT At(HWND preview, double acrossX, double acrossY) {
  RECT client{};
  GetClientRect(preview, &client);
  return {static_cast<LONG>(client.right * acrossX), static_cast<LONG>(client.bottom * acrossY)};
}

// The whole picture shown: its red square and grey field.
HWND ShowPicture(Driver& driver, HWND main, const std::filesystem::path& picture) {
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  const auto shows = [&] { return Reddish(Shown(preview, 40.0 / kWidth, 0.5)); };
  if (!driver.WaitUntil(shows, std::chrono::seconds(3))) REQUIRE(driver.DropFile(main, picture));
  REQUIRE_MESSAGE(driver.WaitUntil(shows), driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  return preview;
}

struct Started {
  HWND main;
  HWND preview;
  std::filesystem::path picture;
};

// The plug-in started with the picture shown.
Started StartWithPicture(Driver& driver) {
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  std::filesystem::path picture = WritePicture(driver.SettingsRoot());
  HWND preview = ShowPicture(driver, main, picture);
  return {main, preview, std::move(picture)};
}

HWND OpenCloning(Driver& driver, HWND main) {
  REQUIRE(driver.Command(main, IDC_MAIN_PIXEL_CLONING));
  return driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Pixel Cloning" && IsWindowVisible(w); },
      std::chrono::seconds(5));
}

int Strokes(HWND dialog) { return std::stoi(Driver::Text(GetDlgItem(dialog, IDC_CLONE_COUNTER))); }

// Alt and a click on the red square, then a short drag across the grey field to the right.
// Under the test desktop the click may reach the dialog before Alt does (a stroke without a
// source, which copies a place onto itself): such strokes are taken back and the gesture is
// made again.
void PaintRedAt(Driver& driver, HWND dialog, HWND preview, double x, double y) {
  const int before = Strokes(dialog);
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!driver.ClickHolding(preview, At(preview, 40.0 / kWidth, 0.5), {VK_MENU})) {
      MESSAGE(driver.Failure());  // the gesture is made again
      continue;
    }
    REQUIRE(driver.Drag(preview, At(preview, x, y), At(preview, x + 0.02, y),
                        std::chrono::milliseconds(60)));
    if (driver.WaitUntil([&] { return Reddish(Shown(preview, x, y)); }, std::chrono::seconds(2)))
      return;
    while (Strokes(dialog) > before) {
      const int now = Strokes(dialog);
      REQUIRE(driver.Click(GetDlgItem(dialog, IDC_CLONE_UNDO)));
      REQUIRE(driver.WaitUntil([&] { return Strokes(dialog) < now; }));
    }
  }
}

HWND ScanAndReopen(Driver& driver, HWND main) {
  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  HWND again = driver.WaitForWindow([main](HWND w) { return w != main && IsMainWindow(w); },
                                    std::chrono::seconds(90));
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  return again;
}

// Cancel in the window opened again ends the acquisition: the one colour image delivered.
const vq::testhost::AcquiredImage& EndAndTakeImage(Driver& driver, HWND main) {
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  REQUIRE(outcome.images.size() == 1);
  REQUIRE(outcome.images[0].planes == 3);
  return outcome.images[0];
}

}  // namespace

TEST_CASE("pixel cloning paints a source on the preview and in the delivered picture") {
  Driver driver;
  auto [main, preview, picture] = StartWithPicture(driver);
  constexpr double kX = 0.7, kY = 0.5;
  REQUIRE(Greyish(Shown(preview, kX, kY)));

  // Two strokes; Undo takes one back and counts down; Cancel takes the other back.
  HWND dialog = OpenCloning(driver, main);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_CLONE_COUNTER)) == "0");
  PaintRedAt(driver, dialog, preview, kX, kY);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Reddish(Shown(preview, kX, kY)); }),
                  driver.Failure());
  PaintRedAt(driver, dialog, preview, kX, 0.25);
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return Driver::Text(GetDlgItem(dialog, IDC_CLONE_COUNTER)) == "2"; }),
      driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_CLONE_UNDO)));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return Driver::Text(GetDlgItem(dialog, IDC_CLONE_COUNTER)) == "1"; }),
      driver.Failure());
  CHECK(Greyish(Shown(preview, kX, 0.25)));
  CHECK(Reddish(Shown(preview, kX, kY)));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Greyish(Shown(preview, kX, kY)); }),
                  driver.Failure());

  // OK keeps the stroke: the preview shows it after a new rendering, and Scan delivers it.
  dialog = OpenCloning(driver, main);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  PaintRedAt(driver, dialog, preview, kX, kY);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Reddish(Shown(preview, kX, kY)); }),
                  driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Reddish(Shown(preview, kX, kY)); }),
                  driver.Failure());
  // Cancel goes back to the frame as the dialog found it: the kept stroke stays. The dialog
  // starts from the frame without its strokes, so Undo takes the kept one away.
  dialog = OpenCloning(driver, main);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_CLONE_COUNTER)) == "1");
  CHECK(Reddish(Shown(preview, kX, kY)));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_CLONE_UNDO)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Strokes(dialog) == 0; }), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Greyish(Shown(preview, kX, kY)); }),
                  driver.Failure());
  PaintRedAt(driver, dialog, preview, kX, 0.25);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Reddish(Shown(preview, kX, 0.25)); }),
                  driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Greyish(Shown(preview, kX, 0.25)); }),
                  driver.Failure());
  CHECK(Reddish(Shown(preview, kX, kY)));
  main = ScanAndReopen(driver, main);
  // The strokes are kept with the frame: the window opened again shows them.
  preview = ShowPicture(driver, main, picture);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Reddish(Shown(preview, kX, kY)); }),
                  driver.Failure());
  CHECK(Greyish(Shown(preview, kX, 0.25)));
  const vq::testhost::AcquiredImage& image = EndAndTakeImage(driver, main);
  const auto pixel = [&](double x, double y) {
    const std::size_t at = (static_cast<std::size_t>(y * image.rows) * image.columns +
                            static_cast<std::size_t>(x * image.columns)) *
                           3;
    return std::pair<int, int>{image.samples[at], image.samples[at + 1]};
  };
  const auto [red, green] = pixel(kX + 0.01, kY);
  CHECK(red > 150);
  CHECK(green < 90);
  const auto [farRed, farGreen] = pixel(kX, 0.2);
  CHECK(farRed == farGreen);
}

TEST_CASE("on a zoomed preview the tool clones from the whole picture beyond the part shown") {
  Driver driver;
  auto [main, preview, picture] = StartWithPicture(driver);
  // The first Ctrl of a new user tells once that the shortcuts changed.
  REQUIRE(driver.PressKey(VK_CONTROL));
  if (HWND note = driver.WaitForWindow(
          [](HWND w) { return Driver::Text(w) == "Note" && IsWindowVisible(w); },
          std::chrono::seconds(5))) {
    REQUIRE(driver.Command(note, IDOK));
    REQUIRE(driver.WaitUntil([note] { return !IsWindow(note); }));
  }
  // Ctrl and a click on the grey field right of the square zoom in there: the red square is
  // no longer shown.
  const auto squareGone = [&] {
    for (double x = 0.02; x < 1.0; x += 0.04)
      if (Reddish(Shown(preview, x, 0.5))) return false;
    return true;
  };
  // A press may go to the window's activation, or meet the note late: another is allowed.
  bool zoomed = false;
  for (int press = 0; press < 3 && !zoomed; ++press) {
    (void)driver.ClickHolding(preview, At(preview, 190.0 / kWidth, 0.5), {VK_CONTROL});
    zoomed = driver.WaitUntil(squareGone, std::chrono::seconds(5));
  }
  REQUIRE_MESSAGE(zoomed, driver.Failure());
  REQUIRE(driver.WaitUntilIdle());

  // The source at the left edge of the part shown, painted from the right edge towards the
  // left: the sources pass the shown part's left side and reach the square.
  HWND dialog = OpenCloning(driver, main);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  const auto redShown = [&] {
    for (double x = 0.05; x < 0.95; x += 0.02)
      if (Reddish(Shown(preview, x, 0.5))) return true;
    return false;
  };
  for (int attempt = 0; attempt < 3 && !redShown(); ++attempt) {
    while (Strokes(dialog) > 0) {
      const int now = Strokes(dialog);
      REQUIRE(driver.Click(GetDlgItem(dialog, IDC_CLONE_UNDO)));
      REQUIRE(driver.WaitUntil([&] { return Strokes(dialog) < now; }));
    }
    REQUIRE(driver.ClickHolding(preview, At(preview, 0.01, 0.5), {VK_MENU}));
    REQUIRE(driver.Drag(preview, At(preview, 0.97, 0.5), At(preview, 0.03, 0.5),
                        std::chrono::milliseconds(60)));
    (void)driver.WaitUntil(redShown, std::chrono::seconds(2));
  }
  REQUIRE_MESSAGE(redShown(), driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE_MESSAGE(driver.WaitUntil(redShown), driver.Failure());
  // The work file stays in the previews folder for the next time: the whole picture at its
  // own size.
  std::filesystem::path kept;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(driver.SettingsRoot()))
    if (entry.path().filename().string().rfind("QZclone (", 0) == 0) kept = entry.path();
  REQUIRE(!kept.empty());
  std::ifstream head(kept, std::ios::binary);
  unsigned char bytes[8] = {};
  REQUIRE(head.read(reinterpret_cast<char*>(bytes), sizeof bytes));
  CHECK(bytes[4] + 256 * bytes[5] == kWidth);
  CHECK(bytes[6] + 256 * bytes[7] == kHeight);

  main = ScanAndReopen(driver, main);
  const vq::testhost::AcquiredImage& image = EndAndTakeImage(driver, main);
  REQUIRE(image.columns == kWidth);
  // The square cloned into the grey field right of it, from the whole picture.
  int clonedRed = 0;
  const std::size_t row = static_cast<std::size_t>(80) * image.columns;
  for (int x = 80; x < kWidth; ++x) {
    const std::size_t at = (row + x) * 3;
    if (image.samples[at] > 150 && image.samples[at + 1] < 90) ++clonedRed;
  }
  CHECK(clonedRed > 5);
}

TEST_CASE("the tool's size fields and link, and a preview rendered anew while it is open") {
  Driver driver;
  auto [main, preview, picture] = StartWithPicture(driver);
  (void)picture;
  HWND dialog = OpenCloning(driver, main);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  HWND width = GetDlgItem(dialog, IDC_CLONE_WIDTH), height = GetDlgItem(dialog, IDC_CLONE_HEIGHT);
  const auto shows = [](HWND field, const char* text) { return Driver::Text(field) == text; };

  // A size past the largest is used limited at once and shown limited after a pause; while
  // linked the height follows.
  REQUIRE(driver.ReplaceText(width, "9"));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return shows(width, "9"); }), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return !shows(width, "9"); }, std::chrono::seconds(5)),
                  driver.Failure());
  const std::string largest = Driver::Text(width);
  CHECK(std::atof(largest.c_str()) < 9.0);
  CHECK(Driver::Text(height) == largest);
  // The lock frees the height: a width typed now leaves it.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_CLONE_LINK)));
  REQUIRE(driver.ReplaceText(width, "0.30"));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_CLONE_OPACITY)));  // leaving the field
  REQUIRE(driver.WaitUntil([&] { return shows(width, "0.30"); }));
  CHECK(Driver::Text(height) == largest);

  // A stroke, then the window made larger: the preview is rendered at the new size and the
  // stroke is painted on it again.
  constexpr double kX = 0.7, kY = 0.5;
  PaintRedAt(driver, dialog, preview, kX, kY);
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Reddish(Shown(preview, kX, kY)); }),
                  driver.Failure());
  RECT before{}, client{};
  GetWindowRect(main, &before);
  GetClientRect(preview, &client);
  const LONG wide = client.right;
  SetWindowPos(main, nullptr, 0, 0, before.right - before.left + 120,
               before.bottom - before.top + 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    GetClientRect(preview, &client);
    return client.right > wide;
  }),
                  driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  CHECK(Reddish(Shown(preview, kX + 0.01, kY)));
  CHECK(Greyish(Shown(preview, kX, 0.2)));
  // Undo after the new rendering goes back to the new rendering, not to the old size's.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_CLONE_UNDO)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Greyish(Shown(preview, kX + 0.01, kY)); }),
                  driver.Failure());
  CHECK(Reddish(Shown(preview, 40.0 / kWidth, 0.5)));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

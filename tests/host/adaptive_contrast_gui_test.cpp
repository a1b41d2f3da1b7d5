// The adaptive contrast dialog opened from the main window's tool palette under the
// stand-in host: Cancel changes nothing, OK keeps the filter for the image handed over.
#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/win32_handles.h"
#include "filters/resource_ids.h"
#include "host/resource_ids.h"
#include "pipeline/source_image.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;

constexpr int kWidth = 256;
constexpr int kHeight = 120;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// A grey ramp from black on the left to white on the right.
std::filesystem::path WriteRamp(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kHeight, kWidth, 8);
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) data.push_back(static_cast<std::uint8_t>(x));
  const std::filesystem::path path = folder / "ramp.psd";
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

// The green level shown at a fraction of the preview's width, on its middle row.
int ShownLevel(HWND preview, double across) {
  RECT client{};
  GetClientRect(preview, &client);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
  return GetGValue(GetPixel(dc.Get(), static_cast<int>(client.right * across), client.bottom / 2));
}

bool ShowsRamp(HWND preview) {
  return ShownLevel(preview, 0.9) > 200 && ShownLevel(preview, 0.1) < 50;
}

// A main window with the ramp read whole into its preview (a window opened again for the
// next image shows it still).
HWND ShowRamp(Driver& driver, HWND main, const std::filesystem::path& ramp) {
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  if (!driver.WaitUntil([&] { return ShowsRamp(preview); }, std::chrono::seconds(3))) {
    REQUIRE(driver.DropFile(main, ramp));
  }
  int last = -1;
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    const int now = ShownLevel(preview, 0.1);
    return std::exchange(last, now) == now && ShowsRamp(preview);
  }),
                  driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  return preview;
}

// Presses the button until the dialog is up (a press may be taken for activation).
HWND OpenDialog(Driver& driver, HWND main) {
  HWND button = Driver::Control(main, IDC_MAIN_ADAPTIVE_CONTRAST);
  REQUIRE(button != nullptr);
  REQUIRE(IsWindowEnabled(button));
  HWND found = nullptr;
  for (int attempt = 0; attempt < 3 && found == nullptr; ++attempt) {
    if (!driver.Click(button)) return nullptr;
    found =
        driver.WaitForWindow([](HWND w) { return Driver::Text(w) == "BRIM" && IsWindowVisible(w); },
                             std::chrono::seconds(3));
  }
  return found;
}

void SetStrength(Driver& driver, HWND dialog, const char* value) {
  HWND field = GetDlgItem(dialog, IDC_BRIM_STRENGTH);
  REQUIRE(driver.Click(field));
  SendMessageA(field, EM_SETSEL, 0, -1);
  REQUIRE(driver.TypeText(value));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return SendDlgItemMessageA(dialog, IDC_BRIM_STRENGTH_SLIDER, TBM_GETPOS, 0, 0) ==
           std::stoi(value);
  }),
                  driver.Failure());
}

// Scan hands the image over; the window opens again for the next one.
HWND ScanAndReopen(Driver& driver, HWND main) {
  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  HWND again = driver.WaitForWindow([main](HWND w) { return w != main && IsMainWindow(w); },
                                    std::chrono::seconds(90));
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  return again;
}

}  // namespace

TEST_CASE("adaptive contrast: Cancel changes nothing; OK lifts the delivered shadows only") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  const std::filesystem::path ramp = WriteRamp(driver.SettingsRoot());
  HWND preview = ShowRamp(driver, main, ramp);
  const int darkBefore = ShownLevel(preview, 0.1);

  // The dialog switches the filter on and shows it inside the frame; Cancel takes it back.
  HWND dialog = OpenDialog(driver, main);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(IsDlgButtonChecked(dialog, IDC_BRIM_USE) == BST_CHECKED);
  CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_BRIM_STRENGTH_SLIDER)));
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_BRIM_STRENGTH)) == "50");
  SetStrength(driver, dialog, "100");
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShownLevel(preview, 0.1) > darkBefore + 5; }),
                  driver.Failure());
  // Reset gives back the values only; the switch stays, and off it disables the values.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_BRIM_RESET)));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return Driver::Text(GetDlgItem(dialog, IDC_BRIM_STRENGTH)) == "50"; }),
      driver.Failure());
  CHECK(IsDlgButtonChecked(dialog, IDC_BRIM_USE) == BST_CHECKED);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_BRIM_USE)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return !IsWindowEnabled(GetDlgItem(dialog, IDC_BRIM_STRENGTH_SLIDER)) &&
           !IsWindowEnabled(GetDlgItem(dialog, IDC_BRIM_STRENGTH));
  }),
                  driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_BRIM_USE)));
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_BRIM_STRENGTH)); }));
  SetStrength(driver, dialog, "100");
  REQUIRE(driver.Click(GetDlgItem(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return std::abs(ShownLevel(preview, 0.1) - darkBefore) <= 1; }),
      driver.Failure());
  main = ScanAndReopen(driver, main);

  // OK keeps it for the next image.
  preview = ShowRamp(driver, main, ramp);
  dialog = OpenDialog(driver, main);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  SetStrength(driver, dialog, "100");
  REQUIRE(driver.Click(GetDlgItem(dialog, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  main = ScanAndReopen(driver, main);
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  REQUIRE(outcome.images.size() == 2);
  const auto& plain = outcome.images[0];
  const auto& lifted = outcome.images[1];
  REQUIRE(plain.samples.size() == lifted.samples.size());
  REQUIRE(plain.planes == 3);
  const std::size_t row = static_cast<std::size_t>(plain.rows / 2) * plain.columns;
  int raised = 0;
  for (int x = 0; x < plain.columns; ++x) {
    const std::size_t at = (row + x) * 3;
    const int before = plain.samples[at + 1];
    const int after = lifted.samples[at + 1];
    if (before > 70) {
      CHECK(after == before);  // above the shadows the picture is as it was
    } else if (before > 4 && before < 40) {
      raised += after > before + 1 ? 1 : 0;
    }
  }
  CHECK(raised > 10);
}

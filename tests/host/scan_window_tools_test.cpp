// The scan-control window's Option and automatic-adjustment buttons under the stand-in host,
// driven with real clicks: the options dialog's changes reach the windows and the next
// start, and the adjustment changes the preview and the delivered image alike.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "host/resource_ids.h"
#include "host/scan_tool_buttons.h"
#include "pipeline/source_image.h"
#include "prefs/resource_ids.h"
#include "testhost/driver.h"

namespace {

using vq::AcquireSelector;
using vq::testhost::Driver;
using vq::testhost::HostSession;

constexpr int kImageWidth = 300;
constexpr int kImageHeight = 200;
// A dull picture: every sample lies between these two levels.
constexpr int kDarkest = 0x60;
constexpr int kBrightest = 0xA0;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

struct ChildSearch {
  int id;
  HWND found;
};

// The shown descendant with the id (pages are child dialogs of their windows).
HWND Descendant(HWND root, int id) {
  ChildSearch search{id, nullptr};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM data) {
        auto* s = reinterpret_cast<ChildSearch*>(data);
        if (GetDlgCtrlID(child) != s->id || !IsWindowVisible(child)) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ScanWindowOf(Driver& driver, HWND main) {
  return driver.WaitForWindow([main](HWND w) {
    return GetWindow(w, GW_OWNER) == main && IsWindowVisible(w) && GetDlgItem(w, IDC_SCAN_OPTION) != nullptr;
  });
}

// A planar RGB picture whose levels rise from left to right within the dull range.
std::filesystem::path WriteDullImage(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kImageHeight, kImageWidth, 8);
  for (int plane = 0; plane < 3; ++plane) {
    for (int y = 0; y < kImageHeight; ++y) {
      for (int x = 0; x < kImageWidth; ++x) {
        data.push_back(static_cast<std::uint8_t>(kDarkest + (kBrightest - kDarkest) * x / (kImageWidth - 1)));
      }
    }
  }
  const std::filesystem::path path = folder / "dull.psd";
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

// The darkest and brightest green level shown in the middle row of a window.
std::pair<int, int> ShownLevels(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  int low = 255;
  int high = 0;
  const int y = client.bottom / 2;
  for (int x = client.right / 10; x < client.right * 9 / 10; x += 4) {
    const int green = GetGValue(GetPixel(dc, x, y));
    low = std::min(low, green);
    high = std::max(high, green);
  }
  ReleaseDC(window, dc);
  return {low, high};
}

// Opens the dull picture in the main window and waits until its preview is read whole: the
// drop is handled (the host thread reads its queue again, twice, so that the preview read
// the window's resize posts passes too) and the picture holds still.
HWND OpenDullImage(Driver& driver, HWND main) {
  const std::filesystem::path image = WriteDullImage(driver.SettingsRoot());
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  REQUIRE(driver.DropFile(main, image));
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  std::pair<int, int> last{-1, -1};
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
                    const std::pair<int, int> now = ShownLevels(preview);
                    return std::exchange(last, now) == now;
                  }),
                  driver.Failure());
  return preview;
}

}  // namespace

TEST_CASE("the automatic adjustment spreads a dull picture in the preview and in the image handed over") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND scan = ScanWindowOf(driver, main);
  REQUIRE_MESSAGE(scan != nullptr, driver.Failure());
  HWND preview = OpenDullImage(driver, main);
  const auto [dullLow, dullHigh] = ShownLevels(preview);
  CHECK(dullLow >= kDarkest - 4);
  CHECK(dullHigh <= kBrightest + 4);

  HWND autoButton = Driver::Control(scan, static_cast<int>(vq::ScanToolButton::AutoAdjust));
  REQUIRE(IsWindowEnabled(autoButton));
  REQUIRE(driver.Click(autoButton));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
                    const auto [low, high] = ShownLevels(preview);
                    return low < kDarkest - 40 && high > kBrightest + 40;
                  }),
                  driver.Failure());

  REQUIRE(driver.Command(main, IDC_MAIN_SCAN));
  HWND again = driver.WaitForWindow([main](HWND w) { return w != main && IsMainWindow(w); },
                                    std::chrono::seconds(90));
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  REQUIRE(driver.Command(again, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  REQUIRE(outcome.images.size() == 1);
  const std::vector<std::uint8_t>& samples = outcome.images[0].samples;
  REQUIRE_FALSE(samples.empty());
  const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
  CHECK(*low < kDarkest - 40);
  CHECK(*high > kBrightest + 40);
}

TEST_CASE("options changed with Option and OK are shown at once and at the next start") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start([&](HostSession& session) {
                    session.Call(AcquireSelector::Start);
                    session.Call(AcquireSelector::Start);
                  }),
                  driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND scan = ScanWindowOf(driver, main);
  REQUIRE_MESSAGE(scan != nullptr, driver.Failure());
  HWND unitLabel = Descendant(scan, IDC_FRAME_LENGTH_UNIT_FIRST);
  REQUIRE(unitLabel != nullptr);
  CHECK(Driver::Text(unitLabel) == "inch");

  // The first start's sample picture is read (twice: the window's fitting posts a second
  // read); a click meanwhile would be taken by the prescan.
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE(driver.Click(Driver::Control(scan, IDC_SCAN_OPTION)));
  HWND options = driver.WaitForWindow([](HWND w) { return Driver::Text(w) == "Options" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(options != nullptr, driver.Failure());
  HWND units = nullptr;
  REQUIRE(driver.WaitUntil([&] { return (units = Descendant(options, IDC_GENERAL_UNITS)) != nullptr; }));
  // Pick "cm" as the list would: the selection, then its notice to the page.
  SendMessageA(units, CB_SETCURSEL, 1, 0);
  SendMessageA(GetParent(units), WM_COMMAND, MAKEWPARAM(IDC_GENERAL_UNITS, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(units));
  HWND apply = Driver::Control(options, IDC_OPTIONS_APPLY);
  REQUIRE(driver.WaitUntil([&] { return IsWindowEnabled(apply) != FALSE; }));
  REQUIRE(driver.Click(apply));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(unitLabel) == "cm"; }), driver.Failure());
  REQUIRE(driver.Click(Driver::Control(options, IDOK)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(options); }));

  // Quit: the second start opens the windows anew with the stored options.
  REQUIRE(driver.Command(main, IDCANCEL));
  HWND second = driver.WaitForWindow([main](HWND w) { return w != main && IsMainWindow(w); });
  REQUIRE_MESSAGE(second != nullptr, driver.Failure());
  HWND secondScan = ScanWindowOf(driver, second);
  REQUIRE(secondScan != nullptr);
  HWND secondLabel = Descendant(secondScan, IDC_FRAME_LENGTH_UNIT_FIRST);
  REQUIRE(secondLabel != nullptr);
  CHECK(Driver::Text(secondLabel) == "cm");
  REQUIRE(driver.Command(second, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

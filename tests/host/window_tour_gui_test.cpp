// Every window the scan-control window, its tool buttons, its filter list and the main
// window's palette open, under the stand-in host: each opens whole on the work area (a
// dialog taller than a small screen loses its buttons) and closes again with Cancel. With
// VQ_SCREENSHOTS set, each is saved as a screenshot for a person to look at.
#include <doctest/doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/resource_ids.h"
#include "pipeline/source_image.h"
#include "testhost/driver.h"
#include "host/screen_capture.h"

namespace {

using namespace std::chrono_literals;
using vq::testhost::Driver;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// A planar RGB picture with a ramp in each channel, so that every tool has levels to show.
std::filesystem::path WriteRamp(const std::filesystem::path& folder) {
  constexpr int kWidth = 400;
  constexpr int kHeight = 300;
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kHeight, kWidth, 8);
  for (int plane = 0; plane < 3; ++plane) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int level = plane == 0 ? x * 255 / kWidth : plane == 1 ? y * 255 / kHeight : 128;
        data.push_back(static_cast<std::uint8_t>(level));
      }
    }
  }
  const std::filesystem::path path = folder / "ramp.psd";
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

std::set<HWND> ShownWindows(const Driver& driver) {
  std::set<HWND> shown;
  for (HWND w : driver.HostThreadWindows()) {
    if (IsWindowVisible(w)) shown.insert(w);
  }
  return shown;
}

// Why the window is not whole on its monitor's work area, or empty when it is.
std::string OffWorkArea(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MONITORINFO monitor{sizeof monitor};
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  if (r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom)
    return {};
  char text[160];
  std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld) on a work area of (%ld,%ld)-(%ld,%ld)",
                r.left, r.top, r.right, r.bottom, work.left, work.top, work.right, work.bottom);
  return text;
}

std::string ShotName(std::string text) {
  for (char& c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return text;
}

// The windows that `open` brings up: each is checked, saved and closed with Cancel (a
// message box with its own answer); those that stay are closed with WM_CLOSE. Returns
// how many windows opened.
int Visit(Driver& driver, const std::string& name, const std::function<bool()>& open) {
  const std::set<HWND> before = ShownWindows(driver);
  REQUIRE(open());
  std::vector<HWND> opened;
  const auto found = [&] {
    opened.clear();
    for (HWND w : ShownWindows(driver)) {
      if (!before.contains(w) && (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) == 0)
        opened.push_back(w);
    }
    return !opened.empty();
  };
  if (!driver.WaitUntil(found, 5s)) return 0;
  (void)driver.WaitUntilIdle();
  found();
  for (HWND w : opened) {
    CAPTURE(name);
    CAPTURE(Driver::Text(w));
    const std::string off = OffWorkArea(w);
    CHECK_MESSAGE(off.empty(),
                  name << " \"" << Driver::Text(w) << "\" lies off the work area: " << off);
  }
  vq::test::SaveScreen(ShotName(name).c_str());
  // The last opened first: a message box over its dialog.
  for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
    HWND w = *it;
    if (!IsWindow(w)) continue;
    PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
    if (!driver.WaitUntil([w] { return !IsWindow(w) || !IsWindowVisible(w); }, 3s)) {
      PostMessageW(w, WM_CLOSE, 0, 0);
      CHECK_MESSAGE(driver.WaitUntil([w] { return !IsWindow(w) || !IsWindowVisible(w); }, 5s),
                    name << " \"" << Driver::Text(w) << "\" does not close");
    }
  }
  (void)driver.WaitUntilIdle();
  return static_cast<int>(opened.size());
}

struct Tool {
  const char* name;
  int id;
};

// Chooses a list's entry as the user would: the list tells its owner of the change.
bool Choose(HWND combo, int index) {
  if (combo == nullptr || index < 0) return false;
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  return PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo)) != 0;
}

std::vector<std::string> Entries(HWND combo) {
  std::vector<std::string> entries;
  const auto count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    if (SendMessageA(combo, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof text))
      SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

// Shows the scan-control window's tab as a click on it would.
void ShowTab(HWND scan, int tab) {
  HWND tabs = GetDlgItem(scan, IDC_SCAN_TABS);
  SendMessageA(tabs, TCM_SETCURSEL, tab, 0);
  NMHDR header{tabs, IDC_SCAN_TABS, TCN_SELCHANGE};
  SendMessageA(scan, WM_NOTIFY, IDC_SCAN_TABS, reinterpret_cast<LPARAM>(&header));
}

}  // namespace

TEST_CASE("every tool window opens whole on the work area and closes with Cancel") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  const auto scanWindow = [&] {
    return driver.WaitForWindow([main](HWND w) {
      return GetWindow(w, GW_OWNER) == main && IsWindowVisible(w) &&
             GetDlgItem(w, IDC_SCAN_OPTION) != nullptr;
    });
  };
  HWND scan = scanWindow();
  REQUIRE_MESSAGE(scan != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  vq::test::SaveScreen("scan_start");
  REQUIRE(driver.DropFile(main, WriteRamp(driver.SettingsRoot())));
  REQUIRE(driver.WaitUntilIdle());
  Sleep(1000);
  vq::test::SaveScreen("scan_with_image");
  CHECK(OffWorkArea(main).empty());
  CHECK(OffWorkArea(scan).empty());

  const Tool scanTools[] = {
      {"scan option", IDC_SCAN_OPTION},
      {"scan histogram", IDC_SCAN_TOOL_HISTOGRAM},
      {"scan gradation", IDC_SCAN_TOOL_GRADATION},
      {"scan global colour", IDC_SCAN_TOOL_GLOBAL_COLOUR},
      {"scan selective colour", IDC_SCAN_TOOL_SELECTIVE_COLOUR},
      {"scan expert", IDC_SCAN_TOOL_EXPERT},
  };
  for (const Tool& tool : scanTools) {
    const int windows =
        Visit(driver, tool.name, [&] { return driver.Click(Driver::Control(scan, tool.id)); });
    MESSAGE(std::string(tool.name) << ": " << windows << " window(s)");
  }

  // Each page of the options.
  {
    const std::set<HWND> before = ShownWindows(driver);
    REQUIRE(driver.Click(Driver::Control(scan, IDC_SCAN_OPTION)));
    HWND options = nullptr;
    REQUIRE(driver.WaitUntil([&] {
      options = driver.FindHostThreadWindow([&](HWND w) {
        return !before.contains(w) && Driver::Text(w) == "Options" && IsWindowVisible(w);
      });
      return options != nullptr;
    }));
    HWND tabs = FindWindowExA(options, nullptr, WC_TABCONTROLA, nullptr);
    REQUIRE(tabs != nullptr);
    const auto pages = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int page = 0; page < pages; ++page) {
      RECT tab{};
      SendMessageA(tabs, TCM_GETITEMRECT, page, reinterpret_cast<LPARAM>(&tab));
      REQUIRE(driver.ClickAt(tabs, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}));
      (void)driver.WaitUntilIdle();
      vq::test::SaveScreen(("options_page_" + std::to_string(page)).c_str());
    }
    PostMessageW(options, WM_COMMAND, IDCANCEL, 0);
    REQUIRE(
        driver.WaitUntil([options] { return !IsWindow(options) || !IsWindowVisible(options); }));
  }

  const Tool mainTools[] = {
      {"main about", IDC_MAIN_ABOUT},
      {"main frame info", IDC_MAIN_FRAME_INFO},
      {"main printer wizard", IDC_MAIN_PRINTER_WIZARD},
      {"main dust dialog", IDC_MAIN_DUST_DIALOG},
      {"main six colour", IDC_MAIN_SIX_COLOUR},
      {"main red eye", IDC_MAIN_RED_EYE},
      {"main pixel cloning", IDC_MAIN_PIXEL_CLONING},
      {"main adaptive contrast", IDC_MAIN_ADAPTIVE_CONTRAST},
      {"main picture correction", IDC_MAIN_PICTURE_CORRECTION},
      {"main grain", IDC_MAIN_GRAIN},
      {"main guide", IDC_MAIN_GUIDE},
  };
  for (const Tool& tool : mainTools) {
    const int windows = Visit(driver, tool.name, [&] { return driver.Command(main, tool.id); });
    MESSAGE(std::string(tool.name) << ": " << windows << " window(s)");
  }

  // Each filter of the Frame page opens its dialog; "None" in between, so that each
  // choice is a change.
  scan = scanWindow();
  REQUIRE_MESSAGE(scan != nullptr, driver.Failure());
  ShowTab(scan, 1);
  REQUIRE(driver.WaitUntilIdle());
  HWND filters = Driver::VisibleDescendant(scan, IDC_FRAME_FILTER);
  REQUIRE_MESSAGE(filters != nullptr, driver.Failure());
  const std::vector<std::string> filterNames = Entries(filters);
  for (const std::string& filter : filterNames) {
    if (filter == "None" || filter.empty()) continue;
    const int windows = Visit(driver, "filter " + filter,
                              [&] { return Choose(filters, Driver::ComboIndex(filters, filter)); });
    MESSAGE("filter " << filter << ": " << windows << " window(s)");
    REQUIRE(Choose(filters, Driver::ComboIndex(filters, "None")));
    (void)driver.WaitUntilIdle();
  }
  vq::test::SaveScreen("scan_frame_page");

  // A negative opens the film palette beside the preview.
  ShowTab(scan, 0);
  REQUIRE(driver.WaitUntilIdle());
  vq::test::SaveScreen("scan_general_page");
  HWND posNeg = Driver::VisibleDescendant(scan, IDC_GENERAL_POS_NEG);
  REQUIRE(posNeg != nullptr);
  const std::set<HWND> before = ShownWindows(driver);
  REQUIRE(Choose(posNeg, Driver::ComboIndex(posNeg, "Negative")));
  (void)driver.WaitUntilIdle();
  Sleep(1000);
  for (HWND w : ShownWindows(driver)) {
    if (before.contains(w) || (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) != 0) continue;
    MESSAGE("negative: \"" << Driver::Text(w) << "\"");
    CHECK_MESSAGE(OffWorkArea(w).empty(), Driver::Text(w) << ": " << OffWorkArea(w));
  }
  vq::test::SaveScreen("scan_negative");

  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// The selective colour dialog under the stand-in host, opened with the scan-control window's
// button: a value of the red sector changes the reds of the preview and of the image handed
// over, not the greys; Cancel gives the picture back; layers are added on the tabs.
#include <doctest/doctest.h>
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "colorcorrect/resource_ids.h"
#include "colorcorrect/selective_colour_presets.h"
#include "colorcorrect/six_colour_presets.h"
#include "core/file_handle.h"
#include "colorcorrect/twelve_colour_page.h"
#include "core/win32_handles.h"
#include "held_button_menu.h"
#include "host/resource_ids.h"
#include "pipeline/source_image.h"
#include "ui/accelerator_ids.h"
#include "ui/gui_input.h"
#include "ui/message_ids.h"
#include "ui/resource_ids.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;

constexpr int kWidth = 200;
constexpr int kHeight = 100;
// The left half is red, the third quarter grey and the last one blue.
constexpr std::array<int, 3> kRed{200, 40, 40};
constexpr int kGrey = 128;
constexpr std::array<int, 3> kBlue{40, 40, 200};

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

struct ChildSearch {
  int id;
  HWND found;
};

HWND Descendant(HWND root, int id) {
  ChildSearch search{id, nullptr};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM data) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<ChildSearch*>(data);
        if (GetDlgCtrlID(child) != s->id || !IsWindowVisible(child)) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The colour shown at a fraction across the middle row of the window.
COLORREF ShownAt(HWND window, double across) {
  RECT client{};
  GetClientRect(window, &client);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(window);
  return GetPixel(dc.Get(), static_cast<int>(client.right * across), client.bottom / 2);
}

std::filesystem::path WriteImage(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kHeight, kWidth, 8);
  for (int plane = 0; plane < 3; ++plane) {
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int level = x < kWidth / 2 ? kRed[plane] : x < kWidth * 3 / 4 ? kGrey : kBlue[plane];
        data.push_back(static_cast<std::uint8_t>(level));
      }
    }
  }
  const std::filesystem::path path = folder / "halves.psd";
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

struct Run {
  HWND main = nullptr;
  HWND scan = nullptr;
  HWND preview = nullptr;
};

// Waits for the windows of a run (not those of `previous`) and the picture of the start.
Run WaitForRun(Driver& driver, HWND previous = nullptr) {
  Run run;
  run.main = driver.WaitForWindow([previous](HWND w) { return w != previous && IsMainWindow(w); });
  REQUIRE_MESSAGE(run.main != nullptr, driver.Failure());
  run.scan = driver.WaitForWindow([&](HWND w) {
    return GetWindow(w, GW_OWNER) == run.main && IsWindowVisible(w) &&
           GetDlgItem(w, IDC_SCAN_TOOL_SELECTIVE_COLOUR) != nullptr;
  });
  REQUIRE_MESSAGE(run.scan != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  run.preview = Driver::Control(run.main, IDC_MAIN_PREVIEW);
  return run;
}

bool ShowsImage(const Run& run) {
  const COLORREF red = ShownAt(run.preview, 0.25);
  const COLORREF grey = ShownAt(run.preview, 0.625);
  return GetRValue(red) > 150 && GetGValue(red) < 90 && GetGValue(grey) > 100;
}

Run StartWithImage(Driver& driver, Driver::HostScript script = {}) {
  REQUIRE_MESSAGE(driver.Start(std::move(script)), driver.Failure());
  Run run = WaitForRun(driver);
  REQUIRE(driver.DropFile(run.main, WriteImage(driver.SettingsRoot())));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShowsImage(run); }), driver.Failure());
  return run;
}

// Dialog 1581, opened with the scan-control window's button; retried while the start may
// still drop commands.
HWND OpenDialog(Driver& driver, const Run& run) {
  HWND dialog = nullptr;
  for (int attempt = 0; attempt < 3 && dialog == nullptr; ++attempt) {
    REQUIRE(driver.Command(run.scan, IDC_SCAN_TOOL_SELECTIVE_COLOUR));
    dialog = driver.WaitForWindow(
        [](HWND w) {
          return IsWindowVisible(w) &&
                 Driver::Text(w).find("Selective Colour Correction") != std::string::npos;
        },
        std::chrono::seconds(5));
  }
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntil([dialog] { return Descendant(dialog, IDC_SECTORS_WHEEL); }));
  if (const char* pause = std::getenv("VQ_SELECTIVE_PAUSE")) Sleep(std::atoi(pause));
  return dialog;
}

void Type(HWND field, const char* text) {
  SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Shows the six- or the twelve-colour page with its button; only the six-colour page has a
// third column header, only the twelve-colour page scroll arrows.
void ShowPage(Driver& driver, HWND dialog, bool six) {
  const auto shown = [dialog, six] {
    return Descendant(dialog, six ? IDC_SECTORS_COLUMN_3 : IDC_SECTORS_SCROLL_LEFT) != nullptr &&
           Descendant(dialog, six ? IDC_SECTORS_SCROLL_LEFT : IDC_SECTORS_COLUMN_3) == nullptr;
  };
  HWND button = Descendant(
      dialog, six ? IDC_SELECTIVE_CHOICE_SIX_COLOURS : IDC_SELECTIVE_CHOICE_TWELVE_COLOURS);
  REQUIRE(button != nullptr);
  REQUIRE(IsWindowEnabled(button));
  // A press may be taken for the dialog's activation: the click is tried again.
  bool done = false;
  for (int attempt = 0; attempt < 3 && !done; ++attempt) {
    REQUIRE(driver.Click(button));
    done = driver.WaitUntil(shown, std::chrono::seconds(3));
  }
  REQUIRE_MESSAGE(done, driver.Failure());
  REQUIRE(driver.WaitUntil([dialog] { return Descendant(dialog, IDC_SECTORS_VALUE_FIRST); }));
}

// Scans, ends the next run and gives the colour of the image handed over at a fraction
// across its middle row.
std::function<std::array<int, 3>(double)> ScanAndReadMiddleRow(Driver& driver, const Run& run) {
  REQUIRE(driver.Command(run.main, IDC_MAIN_SCAN));
  HWND again = driver.WaitForWindow([&](HWND w) { return w != run.main && IsMainWindow(w); },
                                    std::chrono::seconds(90));
  REQUIRE_MESSAGE(again != nullptr, driver.Failure());
  REQUIRE(driver.Command(again, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
  const vq::testhost::AcquisitionOutcome& outcome = driver.Outcome();
  REQUIRE(outcome.images.size() == 1);
  const auto image = outcome.images[0];
  REQUIRE(image.planes == 3);
  REQUIRE(image.depth == 8);
  return [image](double across) {
    const std::size_t at = (static_cast<std::size_t>(image.rows / 2) * image.columns +
                            static_cast<std::size_t>(image.columns * across)) *
                           3;
    REQUIRE(at + 2 < image.samples.size());
    return std::array<int, 3>{image.samples[at], image.samples[at + 1], image.samples[at + 2]};
  };
}

// The screen point at fractions of the window's client area.
POINT ScreenAt(HWND window, double across, double down) {
  RECT client{};
  GetClientRect(window, &client);
  POINT p{static_cast<LONG>(client.right * across), static_cast<LONG>(client.bottom * down)};
  ClientToScreen(window, &p);
  return p;
}

std::string ComboText(HWND combo, int index) {
  char text[256] = {};
  if (SendMessageA(combo, CB_GETLBTEXTLEN, index, 0) >= 256) return {};
  SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

TEST_CASE("a red-eye region painted with the brush on the preview darkens only its red pixels") {
  Driver driver;
  const Run run = StartWithImage(driver);
  HWND dialog = OpenDialog(driver, run);
  HWND combo = Driver::Control(dialog, IDC_SELECTIVE_RED_EYE);
  HWND tool = Driver::Control(dialog, IDC_SELECTIVE_RED_EYE_TOOL);
  REQUIRE(IsWindowEnabled(combo));
  CHECK(ComboText(combo, 0) == "<No mask>");
  CHECK(SendMessageA(combo, CB_GETCOUNT, 0, 0) == 5);
  const COLORREF outside = ShownAt(run.preview, 0.05);
  // A short press on the tool button starts a region with the brush, the tool of a new run;
  // the stroke crosses the middle of the red half, on the main window that the dialog
  // disables.
  REQUIRE(driver.Click(tool));
  Sleep(300);
  std::vector<POINT> stroke;
  for (int step = 0; step <= 8; ++step)
    stroke.push_back(ScreenAt(run.preview, 0.15 + step * 0.025, 0.5));
  REQUIRE(driver.DragThroughScreen(stroke, std::chrono::milliseconds(60)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    const int selected = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
    return ComboText(combo, selected) == "Red_Eye.1";
  }),
                  driver.Failure());
  if (const char* pause = std::getenv("VQ_RED_EYE_PAUSE")) Sleep(std::atoi(pause));
  {
    const COLORREF c = ShownAt(run.preview, 0.25);
    MESSAGE("shown ", int(GetRValue(c)), " ", int(GetGValue(c)), " ", int(GetBValue(c)));
  }
  // Inside the region the red went dark grey; outside it the red stays.
  const auto darkened = [&] {
    const COLORREF c = ShownAt(run.preview, 0.25);
    return GetRValue(c) < 100 && std::abs(GetRValue(c) - GetGValue(c)) < 20;
  };
  REQUIRE_MESSAGE(driver.WaitUntil(darkened), driver.Failure());
  CHECK(ShownAt(run.preview, 0.05) == outside);
  // "<No mask>" takes the correction away; the region stays listed.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SELECTIVE_RED_EYE, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  REQUIRE(driver.WaitUntil([&] { return GetRValue(ShownAt(run.preview, 0.25)) > 150; }));
  REQUIRE(SendMessageA(combo, CB_GETCOUNT, 0, 0) == 6);
  // Chosen again from the list, the region darkens the preview and, after OK, the image.
  SendMessageA(combo, CB_SETCURSEL, 5, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SELECTIVE_RED_EYE, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
  REQUIRE_MESSAGE(driver.WaitUntil(darkened), driver.Failure());
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
  const auto pixel = ScanAndReadMiddleRow(driver, run);
  const std::array<int, 3> patch = pixel(0.25);
  CHECK(patch[0] < 100);
  CHECK(std::abs(patch[0] - patch[1]) < 20);
  CHECK(pixel(0.05) == kRed);
  CHECK(pixel(0.45) == kRed);
}

TEST_CASE(
    "the red sector's value changes the reds only, on the preview and in the image handed over") {
  Driver driver;
  const Run run = StartWithImage(driver);
  const COLORREF red = ShownAt(run.preview, 0.25);
  const COLORREF grey = ShownAt(run.preview, 0.625);

  HWND dialog = OpenDialog(driver, run);
  // Reset reads "Reset All" exactly while Alt is held.
  HWND reset = Driver::Control(dialog, IDC_SELECTIVE_RESET);
  const auto alt = [](bool up) {
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_MENU;
    key.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return SendInput(1, &key, sizeof key) == 1;
  };
  bool all = false;
  for (int attempt = 0; attempt < 3 && !all; ++attempt) {
    REQUIRE(driver.Click(Driver::Control(dialog, IDC_SELECTIVE_AUTO)));
    REQUIRE(alt(false));
    all = driver.WaitUntil([] { return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0; },
                           std::chrono::seconds(2)) &&
          driver.WaitUntil([&] { return Driver::Text(reset) == "Reset All"; },
                           std::chrono::seconds(2));
    REQUIRE(alt(true));
  }
  CHECK(all);
  CHECK(driver.WaitUntil([&] { return Driver::Text(reset) == "Reset"; }));

  HWND redValue = Descendant(dialog, IDC_SECTORS_VALUE_FIRST);
  // Less red ink in the reds: their green and blue rise.
  Type(redValue, "-80");
  const auto changed = [&] { return GetGValue(ShownAt(run.preview, 0.25)) > GetGValue(red) + 20; };
  REQUIRE_MESSAGE(driver.WaitUntil(changed), driver.Failure());
  CHECK(ShownAt(run.preview, 0.625) == grey);
  // Ctrl+Z takes the value back, a second one brings it again.
  REQUIRE(driver.Command(dialog, IDM_ACCEL_UNDO));
  CHECK(driver.WaitUntil(
      [&] { return Driver::Text(redValue).empty() && ShownAt(run.preview, 0.25) == red; }));
  REQUIRE(driver.Command(dialog, IDM_ACCEL_UNDO));
  CHECK(driver.WaitUntil([&] { return Driver::Text(redValue) == "-80" && changed(); }));
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_SELECTIVE_LAYER_ADD)));
  // Cancel gives the picture back, and the layers of the opening.
  REQUIRE(driver.Command(dialog, IDCANCEL));
  REQUIRE(driver.WaitUntil([&] { return ShownAt(run.preview, 0.25) == red; }));

  // Again, with a second layer added on the tabs, and OK.
  dialog = OpenDialog(driver, run);
  HWND tabs = Driver::Control(dialog, IDC_SELECTIVE_LAYERS);
  CHECK(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0) == 1);
  CHECK(Driver::Text(Descendant(dialog, IDC_SECTORS_VALUE_FIRST)).empty());
  Type(Descendant(dialog, IDC_SECTORS_VALUE_FIRST), "-80");
  REQUIRE_MESSAGE(driver.WaitUntil(changed), driver.Failure());
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_SELECTIVE_LAYER_ADD)));
  REQUIRE(driver.WaitUntil([tabs] { return SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0) == 2; }));
  // The new layer starts empty; the first keeps its value.
  CHECK(Driver::Text(Descendant(dialog, IDC_SECTORS_VALUE_FIRST)).empty());
  CHECK(changed());
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));

  const auto pixel = ScanAndReadMiddleRow(driver, run);
  // The reds took the correction; the greys stayed neutral.
  CHECK(pixel(0.25)[1] > kRed[1] + 20);
  const std::array<int, 3> neutral = pixel(0.625);
  CHECK(std::abs(neutral[0] - neutral[1]) <= 2);
  CHECK(std::abs(neutral[1] - neutral[2]) <= 2);
}

namespace {

// A point of the preview's blue quarter, on screen, that no other window of the run covers
// (the dialog, the palettes, a tooltip), so that a press there reaches the preview; rows
// near the middle first.
POINT BluePointUncovered(const Driver& driver, const Run& run) {
  RECT area{};
  GetWindowRect(run.preview, &area);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  for (int step = 0; step < 15; ++step) {
    const int row = 8 + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
    for (int column = 1; column < 8; ++column) {
      const POINT at{area.left + width * 3 / 4 + width * column / 32, area.top + height * row / 16};
      const std::vector<HWND> windows = driver.HostThreadWindows();
      const bool covered = std::any_of(windows.begin(), windows.end(), [&](HWND w) {
        RECT r{};
        return w != run.main && IsWindowVisible(w) && GetWindowRect(w, &r) && PtInRect(&r, at);
      });
      if (!covered) return at;
    }
  }
  std::string windows = "preview " + std::to_string(area.left) + "," + std::to_string(area.top) +
                        "-" + std::to_string(area.right) + "," + std::to_string(area.bottom);
  for (HWND w : driver.HostThreadWindows()) {
    RECT r{};
    if (w == run.main || !IsWindowVisible(w) || !GetWindowRect(w, &r)) continue;
    windows += "; " + Driver::ClassName(w) + " \"" + Driver::Text(w) + "\" " +
               std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
  }
  FAIL("no part of the preview's blue is left uncovered: " << windows);
  return {};
}

bool PressAt(POINT at) {
  SetCursorPos(at.x, at.y);
  INPUT clicks[2]{};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(2, clicks, sizeof clicks[0]) == 2;
}

// A press on the preview's blue makes blue the sector on the wheel: its centre dot turns blue.
// A press may be taken for an activation: it is tried again.
void PickBlue(Driver& driver, const Run& run, HWND wheel) {
  const POINT at = BluePointUncovered(driver, run);
  const auto blueCentre = [wheel] {
    const COLORREF centre = ShownAt(wheel, 0.5);
    return GetBValue(centre) > 200 && GetRValue(centre) < 60;
  };
  bool picked = false;
  for (int attempt = 0; attempt < 3 && !picked; ++attempt) {
    REQUIRE(PressAt(at));
    picked = driver.WaitUntil(blueCentre, std::chrono::seconds(3));
  }
  const COLORREF centre = ShownAt(wheel, 0.5);
  REQUIRE_MESSAGE(picked, "pressed at " << at.x << "," << at.y << ", wheel centre "
                                        << static_cast<int>(GetRValue(centre)) << ","
                                        << static_cast<int>(GetGValue(centre)) << ","
                                        << static_cast<int>(GetBValue(centre)) << "; "
                                        << driver.Failure());
}

HWND FocusOf(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// Waits until `field` holds the run's focus. The wheel may show the pick before the focus
// has settled: a press on the main window, disabled under the dialog, also makes the window
// manager move the activation about, and the dialog's focus goes with it.
bool FocusSettlesOn(Driver& driver, HWND field) {
  return driver.WaitUntil([&] { return FocusOf(driver.HostThreadId()) == field; },
                          std::chrono::seconds(3));
}

}  // namespace

TEST_CASE("a click on the preview picks its hue on the wheel; four layers last to the next start") {
  Driver driver;
  const Run run = StartWithImage(driver, [](vq::testhost::HostSession& session) {
    session.Call(vq::AcquireSelector::Start);
    session.Call(vq::AcquireSelector::Start);
  });
  HWND dialog = OpenDialog(driver, run);
  ShowPage(driver, dialog, false);
  HWND wheel = Descendant(dialog, IDC_SECTORS_WHEEL);
  REQUIRE(wheel != nullptr);
  const auto wheelCentre = [wheel] { return ShownAt(wheel, 0.5); };
  // The new page's wheel may not have been painted yet.
  CHECK(driver.WaitUntil([&] { return GetRValue(wheelCentre()) > 200; }));

  // Dragging red's rim dot towards the centre takes red away from the reds.
  RECT wheelClient{};
  GetClientRect(wheel, &wheelClient);
  const vq::WheelGeometry g = vq::MakeWheelGeometry(wheelClient.right, wheelClient.bottom);
  const POINT rim{g.centre.x + g.radius - g.dot, g.centre.y};
  const POINT inner{g.centre.x + 2 * g.dot, g.centre.y};
  HWND redValue = Descendant(dialog, IDC_SECTORS_VALUE_FIRST);
  // A press may be taken for the dialog's activation, and a move missed by the page's
  // polling: the drag is paced, and tried again until it went most of the way.
  const auto value = [redValue] { return std::atoi(Driver::Text(redValue).c_str()); };
  bool dragged = false;
  for (int attempt = 0; attempt < 3 && !dragged; ++attempt) {
    REQUIRE(driver.Drag(wheel, rim, inner, std::chrono::milliseconds(30)));
    dragged = driver.WaitUntil([&] { return value() <= -20; }, std::chrono::seconds(3));
  }
  REQUIRE_MESSAGE(dragged, "red's value " << Driver::Text(redValue) << "; " << driver.Failure());
  CHECK_MESSAGE(
      driver.WaitUntil([&] { return GetGValue(ShownAt(run.preview, 0.25)) > kRed[1] + 10; }),
      "red's value " << Driver::Text(redValue) << ", the reds' green "
                     << static_cast<int>(GetGValue(ShownAt(run.preview, 0.25))));

  // The blue's sector becomes the one on the wheel, its column shown and its field focused.
  PickBlue(driver, run, wheel);
  HWND blueField = Descendant(dialog, IDC_SECTORS_VALUE_FIRST + 2 * 6);
  CHECK_MESSAGE(FocusSettlesOn(driver, blueField),
                "focus on item " << GetDlgCtrlID(FocusOf(driver.HostThreadId())));

  // A column's header lists the presets of its sector, the built-in ones among them.
  REQUIRE(driver.Click(Descendant(dialog, IDC_SECTORS_COLUMN_1)));
  HWND menu = driver.FindHostThreadWindow(
      [](HWND w) { return Driver::ClassName(w) == "#32768" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    menu = driver.FindHostThreadWindow(
        [](HWND w) { return Driver::ClassName(w) == "#32768" && IsWindowVisible(w); });
    return menu != nullptr;
  }),
                  driver.Failure());
  const auto items = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
  CHECK(GetMenuItemCount(items) >= 7);  // five built-in cyan presets, Delete and Save
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntil([&] { return !IsWindowVisible(menu); }));

  // The automatic colour measures the picture's sectors: the switch stays on only when the
  // frame got sector values; off clears them.
  HWND automatic = Driver::Control(dialog, IDC_SELECTIVE_AUTO_STRENGTH);
  REQUIRE(IsWindowEnabled(automatic));
  REQUIRE(driver.Click(automatic));
  CHECK(
      driver.WaitUntil([&] { return SendMessageA(automatic, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  REQUIRE(driver.Click(automatic));
  CHECK(driver.WaitUntil(
      [&] { return SendMessageA(automatic, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));

  // Up to four layers.
  HWND add = Driver::Control(dialog, IDC_SELECTIVE_LAYER_ADD);
  HWND tabs = Driver::Control(dialog, IDC_SELECTIVE_LAYERS);
  const auto layers = [tabs] { return SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0); };
  for (int n = 2; n <= 4; ++n) {
    // A click may be taken for an activation: it is tried again.
    bool added = false;
    for (int attempt = 0; attempt < 3 && !added; ++attempt) {
      REQUIRE(driver.Click(add));
      added = driver.WaitUntil([&] { return layers() >= n; }, std::chrono::seconds(3));
    }
    REQUIRE_MESSAGE(added, driver.Failure());
  }
  CHECK(layers() == 4);
  CHECK_FALSE(IsWindowEnabled(add));
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));

  // Quit: the next start keeps the frame's layers.
  REQUIRE(driver.Command(run.main, IDCANCEL));
  const Run second = WaitForRun(driver, run.main);
  dialog = OpenDialog(driver, second);
  tabs = Driver::Control(dialog, IDC_SELECTIVE_LAYERS);
  CHECK(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0) == 4);
  REQUIRE(driver.Command(dialog, IDCANCEL));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
  REQUIRE(driver.Command(second.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("the colour slider's strength shows on the preview while its thumb is held") {
  Driver driver;
  const Run run = StartWithImage(driver);
  HWND dialog = OpenDialog(driver, run);
  HWND slider = Driver::Control(dialog, IDC_SELECTIVE_AUTO_VALUE);
  HWND automatic = Driver::Control(dialog, IDC_SELECTIVE_AUTO_STRENGTH);
  REQUIRE(IsWindowEnabled(slider));
  REQUIRE(SendMessageA(automatic, BM_GETCHECK, 0, 0) == BST_UNCHECKED);
  const COLORREF before = ShownAt(run.preview, 0.25);
  const auto redChanged = [&] {
    const COLORREF now = ShownAt(run.preview, 0.25);
    return std::abs(GetGValue(now) - GetGValue(before)) > 6 ||
           std::abs(GetRValue(now) - GetRValue(before)) > 6;
  };
  const auto button = [](DWORD flag) {
    INPUT press{};
    press.type = INPUT_MOUSE;
    press.mi.dwFlags = flag;
    return SendInput(1, &press, sizeof press) == 1;
  };
  // The thumb is taken and carried to the strongest end; the button stays down.
  bool held = false;
  for (int attempt = 0; attempt < 3 && !held; ++attempt) {
    REQUIRE(driver.Click(Driver::Control(dialog, IDC_SELECTIVE_AUTO)));  // to the front
    RECT thumb{};
    SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    RECT channel{};
    SendMessageA(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
    POINT to{channel.right + 20, from.y};
    ClientToScreen(slider, &from);
    ClientToScreen(slider, &to);
    SetCursorPos(from.x, from.y);
    Sleep(50);
    REQUIRE(button(MOUSEEVENTF_LEFTDOWN));
    for (int step = 1; step <= 8; ++step) {
      Sleep(40);
      SetCursorPos(from.x + (to.x - from.x) * step / 8, from.y);
      REQUIRE(button(MOUSEEVENTF_MOVE));
    }
    held = driver.WaitUntil([&] { return SendMessageA(slider, TBM_GETPOS, 0, 0) == 100; },
                            std::chrono::seconds(3));
    if (!held) REQUIRE(button(MOUSEEVENTF_LEFTUP));
  }
  REQUIRE_MESSAGE(held, driver.Failure());
  // Still held: the preview already shows the strength, and the switch waits for the release.
  CHECK(driver.WaitUntil(redChanged, std::chrono::seconds(5)));
  CHECK(SendMessageA(automatic, BM_GETCHECK, 0, 0) == BST_UNCHECKED);
  REQUIRE(button(MOUSEEVENTF_LEFTUP));
  CHECK(driver.WaitUntil(
      [&] { return SendMessageA(automatic, BM_GETCHECK, 0, 0) == BST_CHECKED && redChanged(); }));
  // The strength lasts: opened again, the slider shows it.
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
  dialog = OpenDialog(driver, run);
  CHECK(SendMessageA(Driver::Control(dialog, IDC_SELECTIVE_AUTO_VALUE), TBM_GETPOS, 0, 0) == 100);
  REQUIRE(driver.Command(dialog, IDCANCEL));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
  REQUIRE(driver.Command(run.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("CM6 shows the six-colour page: its fields change their colours; headers list presets") {
  Driver driver;
  const Run run = StartWithImage(driver);
  const COLORREF red = ShownAt(run.preview, 0.25);
  const COLORREF grey = ShownAt(run.preview, 0.625);
  const COLORREF blue = ShownAt(run.preview, 0.875);
  HWND dialog = OpenDialog(driver, run);
  // A new frame's layer is a six-colour one: the dialog opens on its page.
  const auto sixShown = [&] { return Descendant(dialog, IDC_SECTORS_COLUMN_3) != nullptr; };
  CHECK(sixShown());
  ShowPage(driver, dialog, false);
  ShowPage(driver, dialog, true);
  HWND presets = Descendant(dialog, IDC_SELECTIVE_CHOICE_PRESETS);
  REQUIRE(presets != nullptr);
  const auto selectedText = [presets] {
    const auto at = SendMessageA(presets, CB_GETCURSEL, 0, 0);
    char text[128] = {};
    if (at >= 0)
      SendMessageA(presets, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
    return std::string(text);
  };
  CHECK(selectedText() == "Save...");

  // Red's own value in the red column, then blue's in the blue column (column 2, row 2).
  Type(Descendant(dialog, IDC_SECTORS_VALUE_FIRST), "-80");
  const auto redChanged = [&] {
    return GetGValue(ShownAt(run.preview, 0.25)) > GetGValue(red) + 20;
  };
  REQUIRE_MESSAGE(driver.WaitUntil(redChanged), driver.Failure());
  CHECK(ShownAt(run.preview, 0.625) == grey);
  CHECK(ShownAt(run.preview, 0.875) == blue);
  Type(Descendant(dialog, IDC_SECTORS_VALUE_FIRST + 2 * 6 + 2), "-80");
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return GetGValue(ShownAt(run.preview, 0.875)) > GetGValue(blue) + 20;
  }),
                  driver.Failure());
  CHECK(redChanged());

  // A click on the blue of the preview makes blue the sector on the wheel and focuses its field.
  HWND wheel = Descendant(dialog, IDC_SECTORS_WHEEL);
  REQUIRE(wheel != nullptr);
  PickBlue(driver, run, wheel);
  CHECK_MESSAGE(FocusSettlesOn(driver, Descendant(dialog, IDC_SECTORS_VALUE_FIRST + 2 * 6)),
                "focus on item " << GetDlgCtrlID(FocusOf(driver.HostThreadId())));

  // The red header lists the twelve built-in red presets, then Delete and Save.
  REQUIRE(driver.Click(Descendant(dialog, IDC_SECTORS_COLUMN_1)));
  HWND menu = nullptr;
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    menu = driver.FindHostThreadWindow(
        [](HWND w) { return Driver::ClassName(w) == "#32768" && IsWindowVisible(w); });
    return menu != nullptr;
  }),
                  driver.Failure());
  const auto items = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
  CHECK(GetMenuItemCount(items) == 12 + 3);
  char first[64] = {};
  GetMenuStringA(items, 0, first, sizeof first, MF_BYPOSITION);
  CHECK(std::string(first) == "brighter");
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntil([&] { return !IsWindowVisible(menu); }));

  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
  // Reopened, the layer shows its six-colour page again.
  dialog = OpenDialog(driver, run);
  CHECK(driver.WaitUntil(sixShown));
  CHECK(Driver::Text(Descendant(dialog, IDC_SECTORS_VALUE_FIRST)) == "-80");
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));

  const auto pixel = ScanAndReadMiddleRow(driver, run);
  CHECK(pixel(0.25)[1] > kRed[1] + 20);
  CHECK(pixel(0.875)[1] > kBlue[1] + 20);
  const std::array<int, 3> neutral = pixel(0.625);
  CHECK(std::abs(neutral[0] - neutral[1]) <= 2);
}

namespace {

constexpr int kFileNameBox = 1148;  // the file name of the system's open dialog

// The preset combo's texts, the last three being its actions.
std::vector<std::string> ComboTexts(HWND combo) {
  std::vector<std::string> texts;
  const auto count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[128] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

// Chooses a combo entry as the user does: the selection, then its notice to the dialog.
bool Choose(HWND dialog, HWND combo, int position) {
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  return PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_SELECTIVE_CHOICE_PRESETS, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(combo)) != FALSE;
}

HWND WaitForCaption(Driver& driver, const std::string& caption) {
  HWND found = driver.WaitForWindow(
      [&](HWND w) { return IsWindowVisible(w) && Driver::Text(w) == caption; });
  REQUIRE_MESSAGE(found != nullptr, driver.Failure());
  return found;
}

// Answers the name prompt with `name` and returns the name it proposed.
std::string AnswerName(Driver& driver, const char* name) {
  HWND prompt = WaitForCaption(driver, "Name");
  const std::string proposed = Driver::Text(Driver::Control(prompt, IDC_NAME_PROMPT_FIELD));
  CHECK(Driver::Text(Driver::Control(prompt, IDC_NAME_PROMPT_TEXT)) ==
        "Name new colour correction:");
  SetDlgItemTextA(prompt, IDC_NAME_PROMPT_FIELD, name);
  REQUIRE(driver.Command(prompt, IDOK));
  REQUIRE(driver.WaitUntil([prompt] { return !IsWindow(prompt); }));
  return proposed;
}

// In the open delete dialog: the names offered; deletes the one named (if given) and closes.
std::vector<std::string> DeleteOffered(Driver& driver, const char* name) {
  HWND dialog = WaitForCaption(driver, "Delete Resources");
  HWND list = Driver::Control(dialog, IDC_DELETE_RECORDS_LIST);
  std::vector<std::string> offered;
  const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[128] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    offered.emplace_back(text);
    if (name != nullptr && offered.back() == name) {
      SendMessageA(list, LB_SETSEL, TRUE, i);
      REQUIRE(driver.Command(dialog, IDC_DELETE_RECORDS_DELETE));
      REQUIRE(driver.WaitUntil([list] { return SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 0; }));
      break;
    }
  }
  REQUIRE(driver.Command(dialog, IDC_DELETE_RECORDS_CLOSE));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
  return offered;
}

// The items of the sector preset menu that a click on the column header pops up.
std::vector<std::pair<std::string, bool>> HeaderMenu(Driver& driver, HWND header) {
  REQUIRE(driver.Click(header));
  HWND menu = nullptr;
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    menu = driver.FindHostThreadWindow(
        [](HWND w) { return Driver::ClassName(w) == "#32768" && IsWindowVisible(w); });
    return menu != nullptr;
  }),
                  driver.Failure());
  const auto items = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
  std::vector<std::pair<std::string, bool>> texts;
  for (int i = 0; i < GetMenuItemCount(items); ++i) {
    char text[64] = {};
    GetMenuStringA(items, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    texts.emplace_back(
        text, (GetMenuState(items, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0);
  }
  REQUIRE(driver.PressKey(VK_ESCAPE));
  REQUIRE(driver.WaitUntil([menu] { return !IsWindowVisible(menu); }));
  return texts;
}

}  // namespace

TEST_CASE("six-colour presets are saved and deleted, and what was deleted stays so at a start") {
  Driver driver;
  const Run run = StartWithImage(driver, [](vq::testhost::HostSession& session) {
    session.Call(vq::AcquireSelector::Start);
    session.Call(vq::AcquireSelector::Start);
  });
  HWND dialog = OpenDialog(driver, run);
  ShowPage(driver, dialog, true);
  HWND combo = Descendant(dialog, IDC_SELECTIVE_CHOICE_PRESETS);
  REQUIRE(combo != nullptr);
  const std::vector<std::string> actions{"Import...", "Delete...", "Save..."};
  CHECK(ComboTexts(combo) == actions);
  // Green's own value.
  Type(Descendant(dialog, IDC_SECTORS_VALUE_FIRST + 6 + 1), "25");

  // Two whole corrections saved; the first one is selected, as it matches the frame.
  REQUIRE(Choose(dialog, combo, 2));
  CHECK(AnswerName(driver, "Greens") == "Correction_128");
  REQUIRE(driver.WaitUntil([&] { return ComboTexts(combo).size() == 4; }));
  REQUIRE(Choose(dialog, combo, 3));
  CHECK(AnswerName(driver, "Spare") == "Correction_129");
  REQUIRE(driver.WaitUntil([&] { return ComboTexts(combo).size() == 5; }));
  CHECK(SendMessageA(combo, CB_GETCURSEL, 0, 0) == 0);
  // Delete offers both; Spare goes.
  REQUIRE(Choose(dialog, combo, 3));
  CHECK(DeleteOffered(driver, "Spare") == std::vector<std::string>{"Greens", "Spare"});
  REQUIRE(driver.WaitUntil([&] { return ComboTexts(combo).size() == 4; }));
  CHECK(ComboTexts(combo)[0] == "Greens");

  // An imported correction named like one listed gets its new id appended; the file's
  // sector presets come along.
  const std::filesystem::path other = driver.SettingsRoot() / "other.prf";
  {
    vq::UniqueFileHandle file(vq::OpenOrCreateFile(other.string().c_str()));
    REQUIRE(file);
    const vq::ResourceFile store{file.Get(), vq::StoreKind::Own};
    vq::SixColourMatrix values{};
    values[3 * 6 + 3] = 30;
    REQUIRE(vq::WritePresetValues(store, vq::kSixColourPresetType, 128, values, "Greens"));
    REQUIRE(vq::WritePresetValues(store, vq::SectorPresetType(3), 128, values, "Teal"));
  }
  REQUIRE(Choose(dialog, combo, 1));
  HWND open = driver.WaitForWindow([](HWND w) {
    return IsWindowVisible(w) && Driver::ClassName(w) == "#32770" &&
           Driver::Control(w, kFileNameBox) != nullptr;
  });
  REQUIRE_MESSAGE(open != nullptr, driver.Failure());
  CHECK(Driver::Text(open) == "Select Preference File");
  char folder[MAX_PATH] = {};
  SendMessageA(open, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
  CHECK(std::string(folder).find("Prefs") != std::string::npos);
  SendMessageA(Driver::Control(open, kFileNameBox), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(other.string().c_str()));
  REQUIRE(driver.Command(open, IDOK));
  REQUIRE(driver.WaitUntil([open] { return !IsWindow(open); }));
  REQUIRE(driver.WaitUntil([&] { return ComboTexts(combo).size() == 5; }));
  CHECK(ComboTexts(combo)[1] == "Greens129");
  const auto cyan = HeaderMenu(driver, Descendant(dialog, IDC_SECTORS_COLUMN_4));
  CHECK(
      std::any_of(cyan.begin(), cyan.end(), [](const auto& item) { return item.first == "Teal"; }));

  // Green's preset saved from its menu is listed among the built-in ones and checked; its
  // delete offers it alone.
  HWND page = GetParent(Descendant(dialog, IDC_SECTORS_WHEEL));
  HWND greenHeader = Descendant(dialog, IDC_SECTORS_COLUMN_2);
  REQUIRE(driver.Command(page, vq::MakeColourPresetCommand(1, vq::kColourPresetSave)));
  CHECK(AnswerName(driver, "Lush") == "Green_");
  const auto menu = HeaderMenu(driver, greenHeader);
  CHECK(menu.size() == 12 + 1 + 3);
  const auto lush =
      std::find_if(menu.begin(), menu.end(), [](const auto& item) { return item.first == "Lush"; });
  REQUIRE(lush != menu.end());
  CHECK(lush->second);
  CHECK(std::count_if(menu.begin(), menu.end(), [](const auto& item) { return item.second; }) == 1);
  REQUIRE(driver.Command(page, vq::MakeColourPresetCommand(1, vq::kColourPresetDelete)));
  CHECK(DeleteOffered(driver, nullptr) == std::vector<std::string>{"Lush"});
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));

  // At the next start the deleted correction stays away.
  REQUIRE(driver.Command(run.main, IDCANCEL));
  const Run second = WaitForRun(driver, run.main);
  dialog = OpenDialog(driver, second);
  combo = Descendant(dialog, IDC_SELECTIVE_CHOICE_PRESETS);
  CHECK(ComboTexts(combo) ==
        std::vector<std::string>{"Greens", "Greens129", "Import...", "Delete...", "Save..."});
  CHECK(SendMessageA(combo, CB_GETCURSEL, 0, 0) == 0);
  CHECK(HeaderMenu(driver, Descendant(dialog, IDC_SECTORS_COLUMN_2)).size() == 12 + 1 + 3);
  REQUIRE(driver.Command(dialog, IDCANCEL));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
  REQUIRE(driver.Command(second.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("the six-colour page's compact toggle hides the values and shrinks the dialog") {
  Driver driver;
  const Run run = StartWithImage(driver);
  HWND dialog = OpenDialog(driver, run);
  const auto height = [](HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r.bottom - r.top;
  };
  const auto valuesShown = [&] {
    return Descendant(dialog, IDC_SECTORS_VALUE_FIRST) != nullptr &&
           Descendant(dialog, IDC_SECTORS_VALUE_FIRST + 35) != nullptr &&
           Descendant(dialog, IDC_SECTORS_SELECT_1) != nullptr &&
           Descendant(dialog, IDC_SECTORS_LINK) != nullptr;
  };
  const auto valuesHidden = [&] {
    return Descendant(dialog, IDC_SECTORS_VALUE_FIRST) == nullptr &&
           Descendant(dialog, IDC_SECTORS_VALUE_FIRST + 35) == nullptr &&
           Descendant(dialog, IDC_SECTORS_SELECT_1) == nullptr &&
           Descendant(dialog, IDC_SECTORS_LINK) == nullptr;
  };
  // What must stay inside the dialog whatever the layout: the wheel, the toggle and OK.
  const auto inside = [&] {
    RECT client{};
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (const int id : {IDC_SECTORS_WHEEL, IDC_SECTORS_COMPACT, IDC_SECTORS_ZOOM_IN, IDOK}) {
      const HWND item = Descendant(dialog, id);
      RECT r{};
      if (item == nullptr || !GetWindowRect(item, &r)) return false;
      if (r.left < client.left || r.right > client.right || r.top < client.top ||
          r.bottom > client.bottom)
        return false;
    }
    return true;
  };
  REQUIRE(valuesShown());
  CHECK(inside());
  const LONG fullDialog = height(dialog);
  const LONG fullTabs = height(Driver::Control(dialog, IDC_SELECTIVE_LAYERS));
  const auto toggle = [&](const std::function<bool()>& done) {
    HWND button = Descendant(dialog, IDC_SECTORS_COMPACT);
    REQUIRE(button != nullptr);
    bool toggled = false;
    for (int attempt = 0; attempt < 3 && !toggled; ++attempt) {
      REQUIRE(driver.Click(button));
      toggled = driver.WaitUntil(done, std::chrono::seconds(3));
    }
    REQUIRE_MESSAGE(toggled, driver.Failure());
    // The items hide before the dialog is fitted to them.
    REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  };
  toggle(valuesHidden);
  CHECK(height(dialog) < fullDialog - 60);
  CHECK(height(Driver::Control(dialog, IDC_SELECTIVE_LAYERS)) < fullTabs - 60);
  CHECK(inside());
  const LONG compactDialog = height(dialog);

  // The compact layout stays when the dialog is opened again.
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  dialog = OpenDialog(driver, run);
  CHECK(driver.WaitUntil(valuesHidden));
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  CHECK(height(dialog) == compactDialog);

  // A second press brings the values back at their places and the dialog at its size.
  toggle(valuesShown);
  CHECK(height(dialog) == fullDialog);
  CHECK(height(Driver::Control(dialog, IDC_SELECTIVE_LAYERS)) == fullTabs);
  CHECK(inside());
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.Command(run.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("a layer limited to a mask drawn with the mask tool corrects only inside it") {
  Driver driver;
  const Run run = StartWithImage(driver);
  const COLORREF red = ShownAt(run.preview, 0.1);
  HWND dialog = OpenDialog(driver, run);
  HWND masks = Descendant(dialog, IDC_SELECTIVE_CHOICE_MASK);
  REQUIRE(masks != nullptr);
  REQUIRE(IsWindowEnabled(masks));
  CHECK(ComboTexts(masks) == std::vector<std::string>{"<No mask>", "<New mask / change mask>",
                                                      "<Invert>", "<Move>", "<Delete...>", ""});
  // A short press on the mask tool, then a lasso around the left quarter of the picture on
  // the main window that the dialog disables; the new mask is named in the prompt.
  REQUIRE(driver.Click(Driver::Control(dialog, IDC_SELECTIVE_MASK_TOOL)));
  Sleep(300);
  std::vector<POINT> lasso;
  for (const auto& [x, y] : {std::pair{0.03, 0.2},
                             {0.12, 0.2},
                             {0.21, 0.2},
                             {0.21, 0.5},
                             {0.21, 0.8},
                             {0.12, 0.8},
                             {0.03, 0.8},
                             {0.03, 0.5},
                             {0.03, 0.25}})
    lasso.push_back(ScreenAt(run.preview, x, y));
  REQUIRE(driver.DragThroughScreen(lasso, std::chrono::milliseconds(60)));
  HWND prompt = WaitForCaption(driver, "Name");
  CHECK(Driver::Text(Driver::Control(prompt, IDC_NAME_PROMPT_FIELD)) == "Mask_1");
  REQUIRE(driver.Command(prompt, IDOK));
  REQUIRE(driver.WaitUntil([&] {
    return ComboText(masks, static_cast<int>(SendMessageA(masks, CB_GETCURSEL, 0, 0))) == "Mask_1";
  }));

  // Less red ink in the reds: inside the mask their green rises, beside it it stays.
  Type(Descendant(dialog, IDC_SECTORS_VALUE_FIRST), "-80");
  const auto raised = [&](double across) {
    return GetGValue(ShownAt(run.preview, across)) > GetGValue(red) + 20;
  };
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return raised(0.1); }), driver.Failure());
  CHECK(ShownAt(run.preview, 0.375) == red);
  // "<Invert>" makes the mask the rest of the picture.
  REQUIRE(Driver::ChooseEntry(masks, 2));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return raised(0.375) && !raised(0.1); }),
                  driver.Failure());
  REQUIRE(driver.Command(dialog, IDOK));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));

  // Deleted, the mask takes its limit away; Cancel brings the mask back with the layer.
  dialog = OpenDialog(driver, run);
  masks = Descendant(dialog, IDC_SELECTIVE_CHOICE_MASK);
  CHECK(ComboText(masks, static_cast<int>(SendMessageA(masks, CB_GETCURSEL, 0, 0))) == "Mask_1");
  REQUIRE(Driver::ChooseEntry(masks, 4));
  CHECK(DeleteOffered(driver, "Mask_1") == std::vector<std::string>{"Mask_1"});
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return raised(0.1) && raised(0.375); }), driver.Failure());
  CHECK(SendMessageA(masks, CB_GETCURSEL, 0, 0) == 0);
  REQUIRE(driver.Command(dialog, IDCANCEL));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return raised(0.375) && !raised(0.1); }),
                  driver.Failure());

  const auto pixel = ScanAndReadMiddleRow(driver, run);
  CHECK(pixel(0.1) == kRed);
  CHECK(pixel(0.375)[1] > kRed[1] + 20);
  const std::array<int, 3> neutral = pixel(0.625);
  CHECK(std::abs(neutral[0] - neutral[1]) <= 2);
}

TEST_CASE("both mask tool buttons held for a second offer the tools by picture and name") {
  Driver driver;
  const Run run = StartWithImage(driver);
  HWND dialog = OpenDialog(driver, run);
  // The red-eye row's tool becomes the polygon, the layer mask's the brush.
  for (const auto& [id, downs] :
       {std::pair{IDC_SELECTIVE_RED_EYE_TOOL, 2}, std::pair{IDC_SELECTIVE_MASK_TOOL, 3}}) {
    CAPTURE(id);
    HWND tool = GetDlgItem(dialog, id);
    REQUIRE(tool != nullptr);
    const LRESULT before = SendMessageA(tool, BM_GETIMAGE, IMAGE_BITMAP, 0);
    const std::optional<vq::test::HeldMenu> menu =
        vq::test::HoldForMenu(driver, tool, "selective_mask_tool_menu");
    REQUIRE(menu.has_value());
    // A picture alone is 20 pixels wide; the names need far more room beside it.
    CHECK(menu->rect.right - menu->rect.left > 100);
    REQUIRE(IsWindowVisible(menu->window));
    for (int k = 0; k < downs; ++k) REQUIRE(driver.PressKey(VK_DOWN));
    REQUIRE(driver.PressKey(VK_RETURN));
    CHECK(
        driver.WaitUntil([&] { return SendMessageA(tool, BM_GETIMAGE, IMAGE_BITMAP, 0) != before; },
                         std::chrono::seconds(5)));
    // The chosen tool waits for its gesture; Esc gives it up and leaves the dialog open.
    vq::test::Key(VK_ESCAPE, true);
    Sleep(300);
    vq::test::Key(VK_ESCAPE, false);
    REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
    REQUIRE(IsWindowVisible(dialog));
  }
  REQUIRE(driver.Command(dialog, IDCANCEL));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
  REQUIRE(driver.Command(run.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

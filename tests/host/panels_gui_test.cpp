// The densitometer, the guided-workflow palette and the help line as a user meets them under
// the stand-in host: the readout follows the mouse over the preview, the panel floats and
// docks, the palette's steps run from real clicks, and the help line follows the mouse in
// the state the run is in.
#include <doctest/doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "pipeline/sample_image.h"
#include "testhost/driver.h"
#include "tone/resource_ids.h"
#include "ui/file_dialog_ids.h"
#include "ui/help_string_ids.h"

namespace {

using vq::testhost::Driver;
using namespace std::chrono_literals;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

HWND TopLevelWithText(Driver& driver, const std::string& text) {
  return driver.WaitForWindow(
      [text](HWND w) { return Driver::Text(w) == text && IsWindowVisible(w); });
}

// Real mouse movement to a point of the screen.
void MoveMouseTo(POINT screen) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>(screen.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
  input.mi.dy = static_cast<LONG>(screen.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

POINT ScreenPointOf(HWND item, double fx, double fy) {
  RECT client{};
  GetClientRect(item, &client);
  POINT p{static_cast<LONG>(client.right * fx), static_cast<LONG>(client.bottom * fy)};
  ClientToScreen(item, &p);
  return p;
}

// The colour the screen shows at a point.
COLORREF ScreenColour(POINT screen) {
  return GetPixel(vq::TakeWindowDc(nullptr).Get(), screen.x, screen.y);
}

int Value(HWND page, int id) { return std::atoi(Driver::Text(Driver::Control(page, id)).c_str()); }
bool HasValue(HWND page, int id) { return !Driver::Text(Driver::Control(page, id)).empty(); }

// The main window with an image shown in its preview.
struct OpenImage {
  HWND window = nullptr;
  HWND preview = nullptr;
};

OpenImage StartWithImage(Driver& driver) {
  OpenImage open;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  open.window = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(open.window != nullptr, driver.Failure());
  const std::filesystem::path image = driver.SettingsRoot() / "sample.jpg";
  REQUIRE(vq::WriteSampleImage(image) == vq::Status::Ok());
  REQUIRE(driver.DropFile(open.window, image));
  // Handled once the host thread reads its queue again; the second wait lets the preview
  // read that the window's resize posts pass (clicks during it would be dropped).
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  open.preview = Driver::Control(open.window, IDC_MAIN_PREVIEW);
  return open;
}

void EndRun(Driver& driver, HWND window) {
  REQUIRE(driver.Command(window, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// The readout shows what lies under the mouse: its before column matches the screen there
// (read again on every poll: the preview may still be drawn anew).
void CheckReadoutAt(Driver& driver, HWND page, POINT screen) {
  COLORREF shown = ScreenColour(screen);
  int nudge = 0;
  const auto matches = [&] {
    // A pointer that stays put sends no moves: it steps between two neighbouring pixels.
    nudge = 1 - nudge;
    MoveMouseTo(POINT{screen.x + nudge, screen.y});
    shown = ScreenColour(POINT{screen.x + nudge, screen.y});
    return HasValue(page, IDC_DENSITO_BEFORE_1) &&
           std::abs(Value(page, IDC_DENSITO_BEFORE_1) - GetRValue(shown)) <= 8 &&
           std::abs(Value(page, IDC_DENSITO_BEFORE_2) - GetGValue(shown)) <= 8 &&
           std::abs(Value(page, IDC_DENSITO_BEFORE_3) - GetBValue(shown)) <= 8;
  };
  CHECK_MESSAGE(driver.WaitUntil(matches, 5s), "readout ", Value(page, IDC_DENSITO_BEFORE_1), " ",
                Value(page, IDC_DENSITO_BEFORE_2), " ", Value(page, IDC_DENSITO_BEFORE_3),
                " against the screen's ", int(GetRValue(shown)), " ", int(GetGValue(shown)), " ",
                int(GetBValue(shown)));
  // The frame is uncorrected: after equals before.
  CHECK(Value(page, IDC_DENSITO_AFTER_1) == Value(page, IDC_DENSITO_BEFORE_1));
}

int TabCount(HWND scan) {
  return static_cast<int>(SendDlgItemMessageA(scan, IDC_SCAN_TABS, TCM_GETITEMCOUNT, 0, 0));
}

}  // namespace

TEST_CASE("the densitometer reads the preview under the mouse, and floats and docks") {
  Driver driver;
  const OpenImage open = StartWithImage(driver);
  HWND floating = TopLevelWithText(driver, "Densitometer");
  REQUIRE_MESSAGE(floating != nullptr, driver.Failure());
  HWND page = GetWindow(floating, GW_CHILD);
  REQUIRE(page != nullptr);
  HWND scan = driver.WaitForWindow([&](HWND w) {
    return w != floating && GetWindow(w, GW_OWNER) == open.window &&
           Driver::Control(w, IDC_SCAN_TABS) != nullptr;
  });
  REQUIRE(scan != nullptr);
  // The floating window stands clear of the scan-control window.
  CHECK(driver.WaitUntil([&] {
    RECT a{}, b{}, overlap{};
    GetWindowRect(floating, &a);
    GetWindowRect(scan, &b);
    return IntersectRect(&overlap, &a, &b) == FALSE;
  }));
  CHECK(TabCount(scan) == 2);

  CheckReadoutAt(driver, page, ScreenPointOf(open.preview, 0.3, 0.3));
  CheckReadoutAt(driver, page, ScreenPointOf(open.preview, 0.7, 0.8));
  // Outside the preview the numbers stay.
  const int redValue = Value(page, IDC_DENSITO_BEFORE_1);
  MoveMouseTo(ScreenPointOf(open.window, 0.01, 0.5));
  Sleep(300);
  CHECK(Value(page, IDC_DENSITO_BEFORE_1) == redValue);

  // Holding the loupe shows the current frame (here the whole picture) fitted into it: its
  // centre shows the preview's centre.
  HWND loupe = Driver::Control(page, IDC_DENSITO_LOUPE);
  REQUIRE(driver.Click(Driver::Control(page, IDC_DENSITO_HOLD)));
  const COLORREF middle = ScreenColour(ScreenPointOf(open.preview, 0.5, 0.5));
  const auto alike = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 24 &&
           std::abs(GetGValue(a) - GetGValue(b)) <= 24 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 24;
  };
  CHECK(driver.WaitUntil(
      [&] { return alike(ScreenColour(ScreenPointOf(loupe, 0.5, 0.5)), middle); }, 5s));
  REQUIRE(driver.Click(Driver::Control(page, IDC_DENSITO_HOLD)));

  // "Floating" docks the panel as the third page of the scan-control window.
  REQUIRE(driver.Click(Driver::Control(page, IDC_DENSITO_FLOATING)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(floating) && TabCount(scan) == 3; }));
  RECT tab{};
  SendDlgItemMessageA(scan, IDC_SCAN_TABS, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
  REQUIRE(driver.ClickAt(Driver::Control(scan, IDC_SCAN_TABS),
                         POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2}));
  HWND docked = nullptr;
  REQUIRE(driver.WaitUntil([&] {
    for (HWND child = GetWindow(scan, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      if (Driver::Control(child, IDC_DENSITO_LOUPE) != nullptr && IsWindowVisible(child)) {
        docked = child;
        return true;
      }
    }
    return false;
  }));
  CheckReadoutAt(driver, docked, ScreenPointOf(open.preview, 0.5, 0.2));

  // A click on a channel label hides that channel: its label greys, the title says so and
  // the preview loses the channel. The spot lies on a light skin tone, far more red than blue.
  HWND red = Driver::Control(docked, IDC_DENSITO_LABEL_1);
  const auto shownLabel = SendMessageA(red, STM_GETIMAGE, IMAGE_BITMAP, 0);
  const std::string title = Driver::Text(open.window);
  const POINT spot = ScreenPointOf(open.preview, 0.39, 0.30);
  MoveMouseTo(ScreenPointOf(open.window, 0.01, 0.5));
  const COLORREF original = ScreenColour(spot);
  REQUIRE(GetRValue(original) > GetBValue(original) + 40);
  const auto within12 = [](int a, int b) { return std::abs(a - b) <= 12; };
  // The page may still be settling its columns after docking and take the first press
  // elsewhere: the click is made again (well apart, so never as a double click) until the
  // label answers.
  bool greyed = false;
  for (int attempt = 0; attempt < 3 && !greyed; ++attempt) {
    REQUIRE(driver.Click(red));
    greyed = driver.WaitUntil(
        [&] { return SendMessageA(red, STM_GETIMAGE, IMAGE_BITMAP, 0) != shownLabel; }, 3s);
  }
  REQUIRE(greyed);
  CHECK(driver.WaitUntil([&] { return Driver::Text(open.window) == title + " (Green,Blue)"; }));
  CHECK_MESSAGE(driver.WaitUntil(
                    [&] {
                      const COLORREF now = ScreenColour(spot);
                      return GetRValue(now) <= 8 && within12(GetGValue(now), GetGValue(original)) &&
                             within12(GetBValue(now), GetBValue(original));
                    },
                    5s),
                "without red the spot shows ", Driver::Text(open.window));
  REQUIRE(driver.ClickAt(red, POINT{2, 2}, false, 2));  // a double click shows all again
  CHECK(driver.WaitUntil(
      [&] { return SendMessageA(red, STM_GETIMAGE, IMAGE_BITMAP, 0) == shownLabel; }));
  CHECK(driver.WaitUntil([&] { return ScreenColour(spot) == original; }, 5s));
  // Red alone: the preview is a grey picture of the red channel.
  REQUIRE(driver.Click(Driver::Control(docked, IDC_DENSITO_LABEL_2)));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(open.window) == title + " (Red,Blue)"; }));
  REQUIRE(driver.Click(Driver::Control(docked, IDC_DENSITO_LABEL_3)));
  CHECK(driver.WaitUntil([&] { return Driver::Text(open.window) == title + " (Red)"; }));
  CHECK(driver.WaitUntil(
      [&] {
        const COLORREF now = ScreenColour(spot);
        return within12(GetRValue(now), GetRValue(original)) &&
               within12(GetGValue(now), GetRValue(original)) &&
               within12(GetBValue(now), GetRValue(original));
      },
      5s));
  REQUIRE(driver.ClickAt(red, POINT{2, 2}, false, 2));
  CHECK(driver.WaitUntil([&] { return ScreenColour(spot) == original; }, 5s));

  // A click on the values switches to the next model: CMYK shows its total-ink row.
  REQUIRE(driver.Click(Driver::Control(docked, IDC_DENSITO_AFTER_1)));
  REQUIRE(driver.WaitUntil(
      [&] { return IsWindowVisible(Driver::Control(docked, IDC_DENSITO_AFTER_5)) != FALSE; }));

  // And back to floating: the tab goes.
  REQUIRE(driver.Click(Driver::Control(docked, IDC_DENSITO_FLOATING)));
  REQUIRE(driver.WaitUntil(
      [&] { return TabCount(scan) == 2 && TopLevelWithText(driver, "Densitometer") != nullptr; }));

  EndRun(driver, open.window);
}

TEST_CASE("the help line names the control under the mouse, as the zoom state says") {
  Driver driver;
  const OpenImage open = StartWithImage(driver);
  HWND scan = driver.WaitForWindow([&](HWND w) {
    return GetWindow(w, GW_OWNER) == open.window && Driver::Control(w, IDC_SCAN_TABS) != nullptr;
  });
  REQUIRE(scan != nullptr);
  const HWND line = Driver::Control(open.window, IDC_MAIN_HELP_LINE);
  const auto text = [&](int id) {
    char buffer[256] = {};
    LoadStringA(driver.PluginHandle(), static_cast<UINT>(id), buffer, sizeof buffer);
    return std::string(buffer);
  };
  // The line follows the mouse in the active window; a click on a bare corner activates it.
  const auto shows = [&](int item, int stringId) {
    REQUIRE(driver.ClickAt(scan, POINT{2, 2}));
    const POINT centre = ScreenPointOf(Driver::Control(scan, item), 0.5, 0.5);
    int nudge = 0;
    return driver.WaitUntil(
        [&] {
          nudge = 1 - nudge;
          MoveMouseTo(POINT{centre.x + nudge, centre.y});
          return Driver::Text(line) == text(stringId);
        },
        3s);
  };
  CHECK_MESSAGE(shows(IDC_SCAN_PRESCAN, IDS_HELP_SCAN_PRESCAN), Driver::Text(line));
  CHECK_MESSAGE(shows(IDC_SCAN_TOOL_SELECTIVE_COLOUR, IDS_HELP_SCAN_TOOL_SELECTIVE_COLOUR),
                Driver::Text(line));
  // Zoomed in, the prescan button says what it does now.
  const std::string whole = Driver::Text(Driver::Control(open.window, IDC_MAIN_ZOOM));
  REQUIRE(driver.Click(Driver::Control(scan, IDC_SCAN_TOOL_ZOOM)));
  REQUIRE(driver.WaitUntil(
      [&] { return Driver::Text(Driver::Control(open.window, IDC_MAIN_ZOOM)) != whole; }));
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  CHECK_MESSAGE(shows(IDC_SCAN_PRESCAN, IDS_HELP_SCAN_PRESCAN_ZOOMED), Driver::Text(line));
  EndRun(driver, open.window);
}

TEST_CASE("the guided palette selects a step with one click, runs it with the second, and plays") {
  Driver driver;
  const OpenImage open = StartWithImage(driver);
  // The main window drops commands while it draws the new image: the button is pressed again
  // until the palette is there.
  HWND guide = nullptr;
  for (int attempt = 0; attempt < 4 && guide == nullptr; ++attempt) {
    REQUIRE_MESSAGE(driver.Click(Driver::Control(open.window, IDC_MAIN_GUIDE)), driver.Failure());
    guide = driver.WaitForWindow(
        [](HWND w) { return Driver::Text(w) == "Guide" && IsWindowVisible(w); }, 5s);
  }
  REQUIRE_MESSAGE(guide != nullptr, driver.Failure());
  HWND marker = Driver::Control(guide, IDC_GUIDE_MARKER_LEFT);
  const auto markerBeside = [&](int button) {
    RECT m{}, r{};
    GetWindowRect(marker, &m);
    GetWindowRect(Driver::Control(guide, button), &r);
    return std::abs((m.top + m.bottom) / 2 - (r.top + r.bottom) / 2) <= 1;
  };
  CHECK(markerBeside(IDC_GUIDE_STEP_OPEN));
  // Only the six default steps are shown.
  CHECK_FALSE(IsWindowVisible(Driver::Control(guide, IDC_GUIDE_STEP_ZOOM)));
  CHECK(IsWindowVisible(Driver::Control(guide, IDC_GUIDE_STEP_SIZE)));

  // The first click on the Output Size step selects it; the second opens its dialog beside
  // the palette, and Cancel leaves the frame as it was.
  HWND sizeButton = Driver::Control(guide, IDC_GUIDE_STEP_SIZE);
  // The tip of the step under the cursor may lie over the next step until it pops down.
  bool clicked = false;
  for (int attempt = 0; attempt < 3 && !clicked; ++attempt) clicked = driver.Click(sizeButton);
  REQUIRE_MESSAGE(clicked, driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return markerBeside(IDC_GUIDE_STEP_SIZE); }));
  CHECK(driver.FindHostThreadWindow([](HWND w) { return Driver::Text(w) == "Output Size"; }) ==
        nullptr);
  REQUIRE(driver.Click(sizeButton));
  HWND size = TopLevelWithText(driver, "Output Size");
  REQUIRE_MESSAGE(size != nullptr, driver.Failure());
  RECT g{}, s{};
  GetWindowRect(guide, &g);
  GetWindowRect(size, &s);
  const bool beside = s.left >= g.right || s.right <= g.left;
  CHECK(beside);
  REQUIRE(driver.Command(size, IDCANCEL));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(size); }));
  // The step is done: the next enabled one is current.
  REQUIRE(driver.WaitUntil([&] { return markerBeside(IDC_GUIDE_STEP_PROCESS); }));

  // Play from the first step: the image is asked for and read, then the frame step asks for
  // the frame and Return in the main window goes on to the automatic adjustment.
  REQUIRE(driver.Click(Driver::Control(guide, IDC_GUIDE_STEP_OPEN)));
  REQUIRE(driver.WaitUntil([&] { return markerBeside(IDC_GUIDE_STEP_OPEN); }));
  REQUIRE(driver.Click(Driver::Control(guide, IDC_GUIDE_PLAY)));
  CHECK(driver.WaitUntil(
      [&] { return IsWindowEnabled(Driver::Control(guide, IDC_GUIDE_PREFS)) == FALSE; }));
  // The first step asks for the image: another one, which is then read.
  HWND dialog = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && Driver::Text(w) == "Name of image file:"; });
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  HWND name = Driver::Control(dialog, IDC_COMMON_NAME_COMBO);
  if (name == nullptr) name = Driver::Control(dialog, IDC_COMMON_NAME_FIELD);
  REQUIRE(name != nullptr);
  const std::filesystem::path image = driver.SettingsRoot() / "another.jpg";
  REQUIRE(vq::WriteSampleImage(image) == vq::Status::Ok());
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(image.c_str()));
  REQUIRE(driver.Command(dialog, IDOK));
  const std::optional<std::string> note = driver.WaitForMessageBox(20s);
  REQUIRE(note.has_value());
  CHECK(note->find("draw the scan frame") != std::string::npos);
  REQUIRE(driver.WaitUntil([&] { return markerBeside(IDC_GUIDE_STEP_AUTO); }));
  REQUIRE(driver.ClickAt(open.window, POINT{4, 4}));
  REQUIRE(driver.PressKey(VK_RETURN));
  // Three seconds after the step is finished the next one runs, and the marker moves on.
  REQUIRE(driver.WaitUntil([&] { return markerBeside(IDC_GUIDE_STEP_GRADATION); }, 15s));
  REQUIRE(driver.Click(Driver::Control(guide, IDC_GUIDE_STOP)));
  REQUIRE(driver.WaitUntil(
      [&] { return IsWindowEnabled(Driver::Control(guide, IDC_GUIDE_PREFS)) != FALSE; }));

  // The preferences keep at least two steps, and the palette shrinks to the steps left.
  RECT tall{};
  GetWindowRect(guide, &tall);
  REQUIRE(driver.Click(Driver::Control(guide, IDC_GUIDE_PREFS)));
  HWND prefs = TopLevelWithText(driver, "Preferences");
  REQUIRE_MESSAGE(prefs != nullptr, driver.Failure());
  for (int box : {IDC_GUIDE_CHECK_OPEN, IDC_GUIDE_CHECK_FRAME, IDC_GUIDE_CHECK_AUTO,
                  IDC_GUIDE_CHECK_GRADATION, IDC_GUIDE_CHECK_SIZE}) {
    CAPTURE(box);
    if (box == IDC_GUIDE_CHECK_SIZE) {
      REQUIRE(driver.Click(Driver::Control(prefs, box)));
      continue;
    }
    // Under Wine a click that arrives while the pointer's window changes can be lost: one more.
    bool unchecked = false;
    for (int attempt = 0; attempt < 2 && !unchecked; ++attempt) {
      REQUIRE(driver.Click(Driver::Control(prefs, box)));
      unchecked =
          driver.WaitUntil([&] { return IsDlgButtonChecked(prefs, box) == BST_UNCHECKED; }, 2s);
    }
    CHECK(unchecked);
  }
  Sleep(300);  // the refused click on the last box is undone by the dialog at once
  CHECK(IsDlgButtonChecked(prefs, IDC_GUIDE_CHECK_GRADATION) == BST_UNCHECKED);
  CHECK(IsDlgButtonChecked(prefs, IDC_GUIDE_CHECK_SIZE) ==
        BST_CHECKED);  // refused: two would not remain
  REQUIRE(driver.Command(prefs, IDOK));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(prefs); }));
  RECT shortened{};
  REQUIRE(driver.WaitUntil([&] {
    GetWindowRect(guide, &shortened);
    return shortened.bottom - shortened.top < tall.bottom - tall.top;
  }));
  CHECK_FALSE(IsWindowVisible(Driver::Control(guide, IDC_GUIDE_STEP_OPEN)));
  CHECK(IsWindowVisible(Driver::Control(guide, IDC_GUIDE_STEP_SIZE)));

  // The palette button closes it again.
  REQUIRE(driver.Command(open.window, IDC_MAIN_GUIDE));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(guide); }));
  EndRun(driver, open.window);
}

namespace {

void HoldShift(bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = VK_SHIFT;
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
}

bool ShiftClickAt(Driver& driver, HWND item, double fx, double fy) {
  RECT client{};
  GetClientRect(item, &client);
  HoldShift(true);
  Sleep(100);
  const bool clicked = driver.ClickAt(
      item, POINT{static_cast<LONG>(client.right * fx), static_cast<LONG>(client.bottom * fy)});
  Sleep(100);
  HoldShift(false);
  return clicked;
}

// A press may be taken for the window's activation: the click is tried again until `done`.
bool ShiftClickUntil(Driver& driver, HWND item, double fx, double fy,
                     const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (!ShiftClickAt(driver, item, fx, fy)) return false;
    if (driver.WaitUntil(done, 3s)) return true;
  }
  return false;
}

bool Shown(HWND window, int id) { return IsWindowVisible(Driver::Control(window, id)) != FALSE; }

// Places the first fixed point on the light grey step of the picture's grey ramp; returns the
// palette that opens with it, once it reads the point.
HWND PlaceFixedPoint(Driver& driver, const OpenImage& open) {
  const auto paletteOpen = [&] {
    return driver.FindHostThreadWindow([](HWND w) {
      return Driver::Text(w) == "Fixed Pipette" && IsWindowVisible(w);
    }) != nullptr;
  };
  REQUIRE(ShiftClickUntil(driver, open.preview, 0.90, 0.91, paletteOpen));
  const HWND palette = TopLevelWithText(driver, "Fixed Pipette");
  REQUIRE_MESSAGE(palette != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntil([&] { return HasValue(palette, IDC_FIXED_PIPETTE_1_BEFORE_1); }));
  return palette;
}

}  // namespace

TEST_CASE(
    "fixed measuring points are placed with Shift, read in their models and follow the "
    "highlight pipette") {
  Driver driver;
  const OpenImage open = StartWithImage(driver);
  const HWND palette = PlaceFixedPoint(driver, open);
  const HWND scan = driver.WaitForWindow([&](HWND w) {
    return GetWindow(w, GW_OWNER) == open.window && Driver::Control(w, IDC_SCAN_TABS) != nullptr;
  });
  REQUIRE(scan != nullptr);
  RECT a{}, b{}, overlap{};
  GetWindowRect(palette, &a);
  GetWindowRect(scan, &b);
  CHECK(IntersectRect(&overlap, &a, &b) == FALSE);
  const int grey = Value(palette, IDC_FIXED_PIPETTE_1_BEFORE_1);
  CHECK(grey > 160);
  CHECK(Value(palette, IDC_FIXED_PIPETTE_1_AFTER_1) == grey);  // the frame is uncorrected
  CHECK_FALSE(Shown(palette, IDC_FIXED_PIPETTE_2_NUMBER));

  // The CMYK model shows five rows, the last the sum of the inks.
  REQUIRE(driver.Command(palette, 10401));
  REQUIRE(driver.WaitUntil([&] { return Shown(palette, IDC_FIXED_PIPETTE_1_BEFORE_5); }));
  CHECK(Value(palette, IDC_FIXED_PIPETTE_1_BEFORE_5) ==
        Value(palette, IDC_FIXED_PIPETTE_1_BEFORE_1) +
            Value(palette, IDC_FIXED_PIPETTE_1_BEFORE_2) +
            Value(palette, IDC_FIXED_PIPETTE_1_BEFORE_3) +
            Value(palette, IDC_FIXED_PIPETTE_1_BEFORE_4));
  REQUIRE(driver.Command(palette, 10400));
  REQUIRE(driver.WaitUntil([&] { return !Shown(palette, IDC_FIXED_PIPETTE_1_BEFORE_5); }));

  // A second point gets the second block; a press on it without moving removes it again.
  REQUIRE(ShiftClickUntil(driver, open.preview, 0.30, 0.30,
                          [&] { return Shown(palette, IDC_FIXED_PIPETTE_2_NUMBER); }));
  CHECK(ShiftClickUntil(driver, open.preview, 0.30, 0.30,
                        [&] { return !Shown(palette, IDC_FIXED_PIPETTE_2_NUMBER); }));
  CHECK(Shown(palette, IDC_FIXED_PIPETTE_1_NUMBER));

  // The highlight zone of the highlight-and-shadow button, then a click on the point: its
  // grey becomes the white point, and the after column shows it brightened and still neutral.
  const HWND tool = Driver::Control(scan, IDC_SCAN_TOOL_HIGHLIGHT_SHADOW);
  REQUIRE(driver.ClickAt(tool, POINT{2, 2}));
  RECT client{};
  GetClientRect(open.preview, &client);
  REQUIRE(driver.ClickAt(open.preview, POINT{static_cast<LONG>(client.right * 0.90),
                                             static_cast<LONG>(client.bottom * 0.91)}));
  CHECK_MESSAGE(driver.WaitUntil(
                    [&] {
                      const int red = Value(palette, IDC_FIXED_PIPETTE_1_AFTER_1);
                      return red > grey && red == Value(palette, IDC_FIXED_PIPETTE_1_AFTER_2) &&
                             red == Value(palette, IDC_FIXED_PIPETTE_1_AFTER_3);
                    },
                    5s),
                "after ", Value(palette, IDC_FIXED_PIPETTE_1_AFTER_1), " from ", grey);
  CHECK(Value(palette, IDC_FIXED_PIPETTE_1_BEFORE_1) == grey);
  // The after column is the corrected preview's pixel at the point (the marker leaves the
  // point itself free).
  const POINT point = ScreenPointOf(open.preview, 0.90, 0.91);
  MoveMouseTo(ScreenPointOf(open.window, 0.01, 0.5));
  CHECK(driver.WaitUntil(
      [&] {
        const COLORREF shown = ScreenColour(point);
        return std::abs(Value(palette, IDC_FIXED_PIPETTE_1_AFTER_1) - GetRValue(shown)) <= 8 &&
               std::abs(Value(palette, IDC_FIXED_PIPETTE_1_AFTER_3) - GetBValue(shown)) <= 8;
      },
      5s));

  // Closing the palette clears the points.
  REQUIRE(driver.Command(palette, IDCANCEL));
  CHECK(driver.WaitUntil([&] { return !IsWindow(palette); }));
  EndRun(driver, open.window);
}

TEST_CASE("a fixed measuring point's readout follows Ctrl+Z in a tool dialog") {
  Driver driver;
  const OpenImage open = StartWithImage(driver);
  const HWND palette = PlaceFixedPoint(driver, open);
  const int plain = Value(palette, IDC_FIXED_PIPETTE_1_AFTER_1);
  const HWND scan = driver.WaitForWindow([&](HWND w) {
    return GetWindow(w, GW_OWNER) == open.window && Driver::Control(w, IDC_SCAN_TABS) != nullptr;
  });
  REQUIRE(scan != nullptr);

  HWND dialog = nullptr;
  for (int attempt = 0; attempt < 3 && dialog == nullptr; ++attempt) {
    REQUIRE(driver.Click(Driver::Control(scan, IDC_SCAN_TOOL_GRADATION)));
    dialog = driver.WaitForWindow(
        [](HWND w) { return Driver::Text(w) == "Gradation Curves" && IsWindowVisible(w); }, 3s);
  }
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  // Typed: taking the field's focus is the action that keeps the undo copy.
  const HWND brightness = Driver::Control(dialog, IDC_GRADATION_BRIGHTNESS);
  REQUIRE(driver.Click(brightness));
  REQUIRE(driver.PressKey(VK_END));
  REQUIRE(driver.PressKey(VK_HOME, {VK_SHIFT}));
  REQUIRE(driver.TypeText("60"));
  const auto brightened = [&] { return Value(palette, IDC_FIXED_PIPETTE_1_AFTER_1) > plain + 15; };
  REQUIRE_MESSAGE(driver.WaitUntil(brightened, 5s), "after ",
                  Value(palette, IDC_FIXED_PIPETTE_1_AFTER_1), " from ", plain);

  // Undone, and undone again (which redoes): the readout follows each time.
  const auto undone = [&] { return Value(palette, IDC_FIXED_PIPETTE_1_AFTER_1) == plain; };
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  CHECK_MESSAGE(driver.WaitUntil(undone, 5s), "after ", Value(palette, IDC_FIXED_PIPETTE_1_AFTER_1),
                " from ", plain);
  CHECK(Driver::Text(brightness) == "0");
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  CHECK(driver.WaitUntil(brightened, 5s));
  CHECK(Driver::Text(brightness) == "60");

  REQUIRE(driver.Click(Driver::Control(dialog, IDC_GRADATION_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  CHECK(driver.WaitUntil(undone, 5s));
  REQUIRE(driver.Command(palette, IDCANCEL));
  EndRun(driver, open.window);
}

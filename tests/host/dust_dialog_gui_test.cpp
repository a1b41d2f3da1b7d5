// The dust and scratch removal dialog opened from the main window's tool palette under the
// stand-in host: its correction levels, Cancel and OK, undo and redo of an entry, and a
// preset saved from it.
#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/win32_handles.h"
#include "dust/resource_ids.h"
#include "formats/infrared_tiff_fixture.h"
#include "host/resource_ids.h"
#include "held_button_menu.h"
#include "host/screen_capture.h"
#include "pipeline/source_image.h"
#include "testhost/driver.h"
#include "ui/dialog_driver.h"
#include "ui/message_ids.h"

namespace {

using vq::test::SaveScreen;
using vq::testhost::Driver;
using namespace std::chrono_literals;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

constexpr int kWidth = 200;
constexpr int kHeight = 120;

// Mid grey with dark specks of 2 x 2 pixels on a grid.
bool Speck(int x, int y) { return x % 25 >= 12 && x % 25 < 14 && y % 20 >= 9 && y % 20 < 11; }

std::filesystem::path WriteGrey(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kHeight, kWidth, 8);
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) data.push_back(Speck(x, y) ? 10 : 128);
  const std::filesystem::path path = folder / "grey.psd";
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

int Tabs(HWND dialog) {
  return static_cast<int>(SendDlgItemMessageA(dialog, IDC_DUST_LEVELS, TCM_GETITEMCOUNT, 0, 0));
}
std::string Shown(HWND dialog, int id) { return Driver::Text(GetDlgItem(dialog, id)); }

// Laid out in view: visible and not parked out of sight.
bool InView(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  RECT r{};
  GetWindowRect(item, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  RECT client{};
  GetClientRect(dialog, &client);
  return IsWindowVisible(item) && r.right <= client.right && r.bottom <= client.bottom;
}
int Height(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

// Presses the palette button until the dialog is up (a press may be taken for activation).
HWND OpenDialog(Driver& driver, HWND main) {
  HWND button = Driver::Control(main, IDC_MAIN_DUST_DIALOG);
  REQUIRE(button != nullptr);
  REQUIRE(driver.WaitUntil([&] { return IsWindowVisible(button) && IsWindowEnabled(button); }));
  HWND found = nullptr;
  for (int attempt = 0; attempt < 3 && found == nullptr; ++attempt) {
    if (!driver.Click(button)) return nullptr;
    found = driver.WaitForWindow(
        // A tool tip of the palette may carry the same text.
        [](HWND w) {
          return Driver::ClassName(w) == "#32770" &&
                 Driver::Text(w) == "Dust and Scratch Removal" && IsWindowVisible(w);
        },
        3s);
  }
  REQUIRE_MESSAGE(found != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle());
  SaveScreen("dust_dialog");
  return found;
}

void Close(Driver& driver, HWND dialog, int button) {
  REQUIRE(driver.Click(GetDlgItem(dialog, button)));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
}

void AddLevel(Driver& driver, HWND dialog, int expected) {
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_LEVEL_NEW)));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Tabs(dialog) == expected; }, 3s),
                  "tabs: " << Tabs(dialog));
}

// Whether the navigator shows the red hint of a dialog without a preview scan.
// Pixels of the main preview that are dark, red, or the plain grey.
struct ShownCount {
  int dark = 0;
  int red = 0;
};
ShownCount ShownPixels(HWND preview) {
  RECT r{};
  GetClientRect(preview, &r);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
  ShownCount shown;
  for (int y = 0; y < std::min<LONG>(r.bottom, kHeight); ++y)
    for (int x = 0; x < std::min<LONG>(r.right, kWidth); ++x) {
      const COLORREF c = GetPixel(dc.Get(), x, y);
      shown.dark += GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60 ? 1 : 0;
      shown.red += GetRValue(c) >= 100 && GetGValue(c) < 40 && GetBValue(c) < 40 ? 1 : 0;
    }
  return shown;
}

bool ShowsHint(HWND dialog) {
  HWND navigator = GetDlgItem(dialog, IDC_DUST_NAVIGATOR);
  RECT r{};
  GetClientRect(navigator, &r);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(navigator);
  int red = 0;
  for (int y = 0; y < r.bottom; y += 2)
    for (int x = 0; x < r.right; x += 2) {
      const COLORREF c = GetPixel(dc.Get(), x, y);
      red += GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80 ? 1 : 0;
    }
  return red > 20;
}

// The grey image opened and the software mode chosen, which brings the dialog's button.
HWND OpenImageInSoftwareMode(Driver& driver) {
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  REQUIRE(driver.DropFile(main, WriteGrey(driver.SettingsRoot())));
  REQUIRE(driver.WaitUntilIdle());
  HWND dialogButton = Driver::Control(main, IDC_MAIN_DUST_DIALOG);
  CHECK_FALSE(IsWindowVisible(dialogButton));
  HWND software = Driver::Control(main, IDC_MAIN_SOFTWARE_DUST);
  REQUIRE(IsWindowVisible(software));
  REQUIRE(IsWindowEnabled(software));
  // A press may be taken for activation.
  for (int attempt = 0; attempt < 3 && !IsWindowVisible(dialogButton); ++attempt) {
    REQUIRE(driver.Click(software));
    (void)driver.WaitUntil([&] { return IsWindowVisible(dialogButton) != FALSE; }, 3s);
  }
  REQUIRE(IsWindowVisible(dialogButton));
  return main;
}

// The specks' pixels still dark on the main preview left of column `split` and from it on (the
// mask's outline is not counted).
std::pair<int, int> DarkBySide(HWND preview, int split) {
  RECT r{};
  GetClientRect(preview, &r);
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
  std::pair<int, int> dark;
  for (int y = 0; y < std::min<LONG>(r.bottom, kHeight); ++y)
    for (int x = 0; x < std::min<LONG>(r.right, kWidth); ++x) {
      if (!Speck(x, y)) continue;
      const COLORREF c = GetPixel(dc.Get(), x, y);
      if (GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60)
        ++(x < split ? dark.first : dark.second);
    }
  return dark;
}

// Presses (or releases) the keys and leaves them so.
void HoldKeys(std::initializer_list<WORD> keys, bool down) {
  std::vector<INPUT> inputs;
  for (const WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  // The display may hand the window its own idea of the keys once more: send until it
  // agrees.
  const auto agreed = [&] {
    return std::all_of(keys.begin(), keys.end(), [down](WORD key) {
      return ((GetAsyncKeyState(key) & 0x8000) != 0) == down;
    });
  };
  for (int attempt = 0; attempt < 10 && !agreed(); ++attempt) {
    REQUIRE(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) ==
            inputs.size());
    Sleep(200);
  }
  REQUIRE(agreed());
}

// Waits until the dark speck pixels left and right of the middle are `expected`.
bool DarkBecomes(Driver& driver, HWND preview, std::pair<int, int> expected) {
  std::pair<int, int> dark;
  const bool reached = driver.WaitUntil(
      [&] {
        dark = DarkBySide(preview, kWidth / 2);
        return dark == expected;
      },
      10s);
  if (!reached) MESSAGE("dark " << dark.first << " / " << dark.second);
  return reached;
}

// Of the specks, every other one is dust, dark in the infrared plane too; the others are the
// picture's own marks, which the plane does not show.
bool Dust(int x, int y) { return Speck(x, y) && (x / 25 + y / 20) % 2 == 0; }

std::filesystem::path WriteInfraredScan(const std::filesystem::path& folder) {
  vq::testing::InfraredTiff t;
  t.width = kWidth;
  t.height = kHeight;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      for (int c = 0; c < 3; ++c) t.rgb.push_back(Speck(x, y) ? 10 : 128);
      t.infrared.push_back(Dust(x, y) ? 0 : 60000);
    }
  const std::filesystem::path path = folder / "scan.tif";
  vq::testing::WriteInfraredTiff(path, t);
  return path;
}

// Speck pixels on the main preview that are dark, and those of them that are dust.
struct SpeckCount {
  int dust = 0;
  int marks = 0;
  int red = 0;  // marked as defects
};
SpeckCount SpecksShown(HWND preview) {
  const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
  SpeckCount shown;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (!Speck(x, y)) continue;
      const COLORREF c = GetPixel(dc.Get(), x, y);
      if (GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60)
        ++(Dust(x, y) ? shown.dust : shown.marks);
      if (GetRValue(c) >= 100 && GetGValue(c) < 40 && GetBValue(c) < 40) ++shown.red;
    }
  return shown;
}

// Presses `button` until `done` holds (a press may be taken for activation).
void PressUntil(Driver& driver, HWND button, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 4 && !done(); ++attempt) {
    REQUIRE(driver.Click(button));
    (void)driver.WaitUntil(done, 3s);
  }
  REQUIRE(done());
}

}  // namespace

TEST_CASE("dust dialog: the infrared method on a scan with an infrared plane") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  REQUIRE(driver.DropFile(main, WriteInfraredScan(driver.SettingsRoot())));
  REQUIRE(driver.WaitUntilIdle());
  // With the plane the mode button steps through the infrared modes: the automatic one
  // first, then the one with the frame's sets, which brings the dialog's button.
  HWND software = Driver::Control(main, IDC_MAIN_SOFTWARE_DUST);
  HWND dialogButton = Driver::Control(main, IDC_MAIN_DUST_DIALOG);
  REQUIRE(IsWindowVisible(software));
  PressUntil(driver, software, [&] { return IsWindowVisible(dialogButton) != FALSE; });
  HWND dialog = OpenDialog(driver, main);
  (void)vq::test::SaveWindowShot(GetDesktopWindow(), "dust_infrared_open");
  // The infrared group is offered. The preview scan of a set of the software method writes
  // the picture alone; checking the infrared method turns the software removal off and
  // scans again for the channel.
  CHECK(InView(dialog, IDC_DUST_INFRARED));
  CHECK(InView(dialog, IDC_DUST_IR_THRESHOLD));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_DUST_IR_THRESHOLD)));
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_PRESCAN)));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_DUST_AUTO)); }, 60s),
      driver.Failure());
  PressUntil(driver, GetDlgItem(dialog, IDC_DUST_INFRARED),
             [&] { return IsDlgButtonChecked(dialog, IDC_DUST_INFRARED) == BST_CHECKED; });
  CHECK(IsDlgButtonChecked(dialog, IDC_DUST_GENERAL) == BST_UNCHECKED);
  CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_DUST_IR_THRESHOLD)));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_DUST_AUTO)); }, 60s),
      driver.Failure());
  (void)vq::test::SaveWindowShot(GetDesktopWindow(), "dust_infrared_dialog");

  // With the channel the dust goes and the marks stay.
  constexpr int kMarkPixels = 4 * 24;  // four pixels to a speck, half of 8 x 6 specks
  SpeckCount shown;
  PressUntil(driver, GetDlgItem(dialog, IDC_DUST_VIEW_CORRECTED), [&] {
    shown = SpecksShown(preview);
    return shown.dust == 0 && shown.marks == kMarkPixels;
  });
  (void)vq::test::SaveWindowShot(GetDesktopWindow(), "dust_infrared_corrected");

  // The defects view marks the dust red and leaves the marks dark.
  PressUntil(driver, GetDlgItem(dialog, IDC_DUST_VIEW_DEFECTS), [&] {
    shown = SpecksShown(preview);
    return shown.red > 0 && shown.marks == kMarkPixels;
  });
  CHECK(shown.red >= kMarkPixels);

  // Auto lets the render choose the infrared values; the dust is still found.
  const std::string threshold = Shown(dialog, IDC_DUST_IR_THRESHOLD);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_AUTO)));
  REQUIRE(driver.WaitUntilIdle());
  const int chosen = std::atoi(Shown(dialog, IDC_DUST_IR_THRESHOLD).c_str());
  CHECK(chosen >= 1);
  CHECK(chosen <= 20);
  MESSAGE("infrared threshold " << threshold << " -> " << chosen);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_VIEW_CORRECTED)));
  CHECK(driver.WaitUntil(
      [&] {
        shown = SpecksShown(preview);
        return shown.red == 0 && shown.dust == 0 && shown.marks == kMarkPixels;
      },
      10s));

  // Unchecking the infrared method turns the software removal on, which takes the marks too.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_INFRARED)));
  CHECK(driver.WaitUntil([&] { return IsDlgButtonChecked(dialog, IDC_DUST_GENERAL) != 0; }, 3s));
  CHECK_MESSAGE(driver.WaitUntil(
                    [&] {
                      shown = SpecksShown(preview);
                      return shown.dust == 0 && shown.marks == 0;
                    },
                    10s),
                "dust " << shown.dust << ", marks " << shown.marks);
  (void)vq::test::SaveWindowShot(GetDesktopWindow(), "dust_infrared_software");
  Close(driver, dialog, IDCANCEL);
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("dust dialog: levels, Cancel and OK, undo and redo, a saved preset") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = OpenImageInSoftwareMode(driver);

  // Without a preview scan the navigator says what to do and Auto has nothing to read.
  HWND dialog = OpenDialog(driver, main);
  CHECK(driver.WaitUntil([&] { return ShowsHint(dialog); }, 3s));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_DUST_AUTO)));
  CHECK(Tabs(dialog) == 1);
  for (int n = 2; n <= 4; ++n) AddLevel(driver, dialog, n);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_LEVEL_NEW)));  // a fifth: refused
  REQUIRE(driver.WaitUntilIdle());
  CHECK(Tabs(dialog) == 4);

  // Expert mode shows the long scratches and the correction extension, and the dialog grows.
  CHECK_FALSE(InView(dialog, IDC_DUST_SCRATCH_GROUP));
  CHECK_FALSE(InView(dialog, IDC_DUST_EXTENSION));
  CHECK_FALSE(InView(dialog, IDC_DUST_IR_GROUP));
  const int plainHeight = Height(dialog);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_EXPERT)));
  CHECK(driver.WaitUntil([&] {
    return InView(dialog, IDC_DUST_SCRATCH_GROUP) && InView(dialog, IDC_DUST_EXTENSION) &&
           InView(dialog, IDOK) && Height(dialog) > plainHeight;
  }));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_EXPERT)));
  CHECK(driver.WaitUntil(
      [&] { return !InView(dialog, IDC_DUST_SCRATCH_GROUP) && Height(dialog) == plainHeight; }));
  Close(driver, dialog, IDCANCEL);
  dialog = OpenDialog(driver, main);
  CHECK(Tabs(dialog) == 1);

  // An entry, then undo and redo.
  HWND detection = GetDlgItem(dialog, IDC_DUST_DETECTION);
  CHECK(Driver::Text(detection) == "25");
  REQUIRE(driver.Click(detection));
  REQUIRE(driver.PressKey(VK_END));
  REQUIRE(driver.PressKey(VK_HOME, {VK_SHIFT}));
  REQUIRE(driver.TypeText("60"));
  REQUIRE(driver.WaitUntil([&] {
    return SendDlgItemMessageA(dialog, IDC_DUST_DETECTION_SLIDER, TBM_GETPOS, 0, 0) == 60;
  }));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_INTENSITY)));  // the entry ends
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  CHECK(driver.WaitUntil([&] { return Shown(dialog, IDC_DUST_DETECTION) == "25"; }, 3s));
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  CHECK(driver.WaitUntil([&] { return Shown(dialog, IDC_DUST_DETECTION) == "60"; }, 3s));

  // An entry out of range is taken clamped at once and rewritten a moment later.
  HWND size = GetDlgItem(dialog, IDC_DUST_DEFECT_SIZE);
  REQUIRE(driver.Click(size));
  REQUIRE(driver.PressKey(VK_END));
  REQUIRE(driver.PressKey(VK_HOME, {VK_SHIFT}));
  REQUIRE(driver.TypeText("50"));
  CHECK(driver.WaitUntil(
      [&] {
        return SendDlgItemMessageA(dialog, IDC_DUST_DEFECT_SIZE_SLIDER, TBM_GETPOS, 0, 0) == 12 &&
               Driver::Text(size) == "12";
      },
      5s));

  // The set saved as a preset is listed and selected, since it matches.
  HWND presets = GetDlgItem(dialog, IDC_DUST_PRESETS);
  REQUIRE(Driver::ChooseEntry(presets, Driver::ComboIndex(presets, "<Save...>")));
  HWND prompt = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_NAME_PROMPT_FIELD) != nullptr; });
  REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
  const std::string proposed = Driver::Text(GetDlgItem(prompt, IDC_NAME_PROMPT_FIELD));
  CHECK(proposed.starts_with("Correction_"));
  REQUIRE(driver.PressKey(VK_RETURN));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(prompt); }));
  CHECK(driver.WaitUntil([&] {
    const int saved = Driver::ComboIndex(presets, proposed);
    return saved >= 0 && SendMessageA(presets, CB_GETCURSEL, 0, 0) == saved;
  }));

  // The preview scan gives the views their image: the navigator shows it, Auto can read it,
  // and the main preview shows the detail as each view button asks.
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_PRESCAN)));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_DUST_AUTO)); }, 60s),
      driver.Failure());
  CHECK_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_DUST_NAVIGATOR)));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_VIEW_ORIGINAL)));
  CHECK_MESSAGE(driver.WaitUntil([&] { return ShownPixels(preview).dark >= 4 * 8 * 6; }, 10s),
                "dark " << ShownPixels(preview).dark);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_VIEW_DEFECTS)));
  CHECK_MESSAGE(driver.WaitUntil([&] { return ShownPixels(preview).red >= 4 * 8 * 6; }, 10s),
                "red " << ShownPixels(preview).red);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_VIEW_CORRECTED)));
  CHECK_MESSAGE(driver.WaitUntil(
                    [&] {
                      const ShownCount s = ShownPixels(preview);
                      return s.dark == 0 && s.red == 0;
                    },
                    10s),
                "dark " << ShownPixels(preview).dark);

  // OK keeps the levels and the entry for the frame.
  for (int n = 2; n <= 4; ++n) AddLevel(driver, dialog, n);
  Close(driver, dialog, IDOK);
  dialog = OpenDialog(driver, main);
  CHECK(Tabs(dialog) == 4);
  CHECK(SendDlgItemMessageA(dialog, IDC_DUST_LEVELS, TCM_GETCURSEL, 0, 0) == 3);
  TCITEMA tab{};
  char text[32] = {};
  tab.mask = TCIF_TEXT;
  tab.pszText = text;
  tab.cchTextMax = sizeof text;
  SendDlgItemMessageA(dialog, IDC_DUST_LEVELS, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tab));
  CHECK(std::string(text) == "Layer1");
  // The cached images still belong to the frame.
  CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_DUST_AUTO)));
  CHECK_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_DUST_NAVIGATOR)));
  Close(driver, dialog, IDCANCEL);

  // After a scale change they are another frame's: the dialog asks for a preview scan again.
  HWND scan = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w).starts_with("Vornaquill v") && IsWindowVisible(w); });
  REQUIRE(scan != nullptr);
  HWND scale = Driver::VisibleDescendant(scan, IDC_FRAME_SCALE_FIRST);
  REQUIRE(scale != nullptr);
  const std::string scaleBefore = Driver::Text(scale);
  REQUIRE_MESSAGE(driver.ReplaceText(scale, "80"), driver.Failure());
  REQUIRE(driver.PressKey(VK_TAB));
  REQUIRE(driver.WaitUntilIdle());
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(scale) != scaleBefore; }, 5s));
  dialog = OpenDialog(driver, main);
  CHECK(driver.WaitUntil([&] { return ShowsHint(dialog); }, 3s));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_DUST_AUTO)));
  Close(driver, dialog, IDCANCEL);
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("dust dialog: a mask drawn with the mask tool limits the correction to it") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = OpenImageInSoftwareMode(driver);
  HWND dialog = OpenDialog(driver, main);
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_PRESCAN)));
  REQUIRE_MESSAGE(
      driver.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_DUST_AUTO)); }, 60s),
      driver.Failure());
  // The corrected view of the whole image has no speck left.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_VIEW_CORRECTED)));
  CHECK(driver.WaitUntil([&] { return DarkBySide(preview, kWidth / 2) == std::pair{0, 0}; }, 10s));

  // A short press on the tool button, then a lasso round the navigator's left half.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_DUST_MASK_MODE)));
  HWND navigator = GetDlgItem(dialog, IDC_DUST_NAVIGATOR_VIEW);
  REQUIRE(navigator != nullptr);
  RECT n{};
  GetWindowRect(navigator, &n);
  const LONG midX = (n.left + n.right) / 2;
  std::vector<POINT> lasso;
  for (LONG y = n.top + 1; y < n.bottom - 1; y += 8) lasso.push_back({n.left + 1, y});
  for (LONG x = n.left + 1; x < midX; x += 8) lasso.push_back({x, n.bottom - 2});
  for (LONG y = n.bottom - 2; y > n.top + 1; y -= 8) lasso.push_back({midX, y});
  for (LONG x = midX; x > n.left + 1; x -= 8) lasso.push_back({x, n.top + 1});
  Sleep(300);
  REQUIRE(driver.DragThroughScreen(lasso, 15ms));
  // The new mask is named in the prompt that follows.
  HWND prompt = driver.WaitForWindow(
      [dialog](HWND w) { return GetWindow(w, GW_OWNER) == dialog && IsWindowVisible(w); }, 5s);
  REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
  REQUIRE(driver.PressKey(VK_RETURN));
  HWND masks = GetDlgItem(dialog, IDC_DUST_MASKS);
  CHECK_MESSAGE(driver.WaitUntil([&] { return SendMessageA(masks, CB_GETCURSEL, 0, 0) >= 6; }, 5s),
                "selected " << SendMessageA(masks, CB_GETCURSEL, 0, 0));

  // The set corrects inside the mask only: the specks right of it are back.
  CHECK(DarkBecomes(driver, preview, {0, 4 * 4 * 6}));

  // Ctrl and Alt held shade what the mask leaves out; with Alt up the detail is plain again.
  const auto grey = [preview](int x) {
    const vq::UniqueWindowDc dc = vq::TakeWindowDc(preview);
    return static_cast<int>(GetGValue(GetPixel(dc.Get(), x, 4)));
  };
  REQUIRE(grey(kWidth / 4) == 128);
  REQUIRE(grey(3 * kWidth / 4) == 128);
  HoldKeys({VK_CONTROL, VK_MENU}, true);
  CHECK(driver.WaitUntil([&] { return grey(3 * kWidth / 4) < 110; }, 3s));
  (void)vq::test::SaveWindowShot(GetDesktopWindow(), "dust_mask_coverage");
  CHECK(grey(kWidth / 4) == 128);
  HoldKeys({VK_MENU}, false);
  CHECK(driver.WaitUntil([&] { return grey(3 * kWidth / 4) == 128; }, 3s));
  HoldKeys({VK_CONTROL}, false);
  CHECK(DarkBecomes(driver, preview, {0, 4 * 4 * 6}));

  // "<Move>" and a drag to the right take the mask over the right half.
  REQUIRE(Driver::ChooseEntry(masks, 3));
  Sleep(300);
  const LONG y = (n.top + n.bottom) / 2;
  std::vector<POINT> drag;
  for (LONG x = n.left + (midX - n.left) / 2; x <= midX + (midX - n.left) / 2 + 4; x += 6)
    drag.push_back({x, y});
  REQUIRE(driver.DragThroughScreen(drag, 15ms));
  CHECK(DarkBecomes(driver, preview, {4 * 4 * 6, 0}));

  // "<Invert>" turns the mask into the rest of the image: now the right specks stay.
  const LRESULT named = SendMessageA(masks, CB_GETCURSEL, 0, 0);
  REQUIRE(Driver::ChooseEntry(masks, 2));
  CHECK(DarkBecomes(driver, preview, {0, 4 * 4 * 6}));
  CHECK(SendMessageA(masks, CB_GETCURSEL, 0, 0) == named);

  // Ctrl+Z puts the stored mask back as it was before the inversion, a second one redoes it.
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  CHECK(DarkBecomes(driver, preview, {4 * 4 * 6, 0}));
  REQUIRE(driver.PressKey('Z', {VK_CONTROL}));
  CHECK(DarkBecomes(driver, preview, {0, 4 * 4 * 6}));

  // "<No mask>" corrects the whole image again.
  REQUIRE(Driver::ChooseEntry(masks, 0));
  CHECK(driver.WaitUntil([&] { return DarkBySide(preview, kWidth / 2) == std::pair{0, 0}; }, 10s));

  // The tool button held for a second offers the tools by picture and name; the polygon
  // chosen, the button shows it.
  HWND tool = GetDlgItem(dialog, IDC_DUST_MASK_MODE);
  const LRESULT lassoPicture = SendMessageA(tool, STM_GETIMAGE, IMAGE_BITMAP, 0);
  const std::optional<vq::test::HeldMenu> menu =
      vq::test::HoldForMenu(driver, tool, "dust_mask_tool_menu");
  REQUIRE(menu.has_value());
  // Three rows wide enough for a name beside the picture.
  CHECK(menu->rect.right - menu->rect.left > 100);
  REQUIRE(IsWindowVisible(menu->window));
  REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.PressKey(VK_RETURN));
  CHECK(driver.WaitUntil(
      [&] { return SendMessageA(tool, STM_GETIMAGE, IMAGE_BITMAP, 0) != lassoPicture; }, 5s));
  // A press away from both views draws nothing.
  RECT label{};
  GetWindowRect(GetDlgItem(dialog, IDC_DUST_MASK_LABEL), &label);
  REQUIRE(
      driver.DragThroughScreen(std::vector<POINT>(4, POINT{label.left + 2, label.top + 2}), 50ms));
  REQUIRE(driver.WaitUntilIdle());
  Close(driver, dialog, IDCANCEL);
  REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

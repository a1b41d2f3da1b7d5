// The sharpening dialog opened from the Frame page's filter list under the stand-in host,
// driven with real clicks and keys: the panes read from a point picked on the main preview
// and kept for the next opening, clamped entries, presets kept across runs, Cancel, and the
// descreening types' own rows.
#include <doctest/doctest.h>
#include <windows.h>
#include <commctrl.h>
#include <tiffio.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "ui/message_ids.h"

namespace {

using vq::testhost::Driver;
using namespace std::chrono_literals;

constexpr int kWidth = 400;
constexpr int kHeight = 300;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// Dark bars on a light ground: every area of the picture holds edges.
std::filesystem::path WriteBars(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kHeight, kWidth, 8);
  for (int plane = 0; plane < 3; ++plane)
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) data.push_back((x / 12 + y / 12) % 2 == 0 ? 0x30 : 0xD0);
  const std::filesystem::path path = folder / "bars.psd";
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data.data(), 1, data.size(), file);
  fclose(file);
  return path;
}

// The darkest green along the middle row of a window as it is shown.
int DarkestShown(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const vq::UniqueWindowDc owned = vq::TakeWindowDc(window);
  int low = 255;
  for (int x = 2; x < client.right - 2; x += 3)
    low = std::min(low, static_cast<int>(GetGValue(GetPixel(owned.Get(), x, client.bottom / 2))));
  return low;
}
bool ShowsPicture(HWND pane) { return DarkestShown(pane) < 0x80; }

// A 600 dpi scan of a 150 lpi screen at 45 degrees: four pixels between the dots.
std::filesystem::path WriteScreen(const std::filesystem::path& folder) {
  constexpr int kSide = 480;
  const std::filesystem::path path = folder / "screen.tif";
  TIFF* tif = TIFFOpen(path.string().c_str(), "w");
  REQUIRE(tif != nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kSide);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kSide);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 600.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 600.0f);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  std::vector<std::uint8_t> row(3 * kSide);
  const double w = 2.0 * 3.14159265358979 / 4.0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const double screen =
          (std::cos(w * (x + y) / std::sqrt(2.0)) + std::cos(w * (x - y) / std::sqrt(2.0))) / 2;
      const auto v = static_cast<std::uint8_t>(std::clamp(0.55 + 0.3 * screen, 0.0, 1.0) * 255);
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
    }
    REQUIRE(TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0) == 1);
  }
  TIFFClose(tif);
  return path;
}

// The spread of green over the middle of a window as it is shown: the screen's strength.
double SpreadShown(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  const vq::UniqueWindowDc owned = vq::TakeWindowDc(window);
  double sum = 0.0, squares = 0.0, count = 0.0;
  for (int y = client.bottom / 4; y < client.bottom * 3 / 4; y += 2) {
    for (int x = client.right / 4; x < client.right * 3 / 4; x += 2) {
      const double g = GetGValue(GetPixel(owned.Get(), x, y));
      sum += g;
      squares += g * g;
      count += 1.0;
    }
  }
  return count > 0 ? std::sqrt(std::max(0.0, squares / count - (sum / count) * (sum / count)))
                   : 0.0;
}

struct Run {
  HWND main = nullptr;
  HWND scan = nullptr;
  HWND preview = nullptr;
};

Run WaitForRun(Driver& driver, HWND previous = nullptr) {
  Run run;
  run.main = driver.WaitForWindow([previous](HWND w) { return w != previous && IsMainWindow(w); });
  REQUIRE_MESSAGE(run.main != nullptr, driver.Failure());
  const HWND main = run.main;
  run.scan = driver.WaitForWindow([main](HWND w) {
    return GetWindow(w, GW_OWNER) == main && IsWindowVisible(w) &&
           GetDlgItem(w, IDC_SCAN_OPTION) != nullptr;
  });
  REQUIRE_MESSAGE(run.scan != nullptr, driver.Failure());
  REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
  run.preview = Driver::Control(run.main, IDC_MAIN_PREVIEW);
  return run;
}

Run StartWithBars(Driver& driver, Driver::HostScript script = {}) {
  REQUIRE_MESSAGE(driver.Start(std::move(script)), driver.Failure());
  Run run = WaitForRun(driver);
  REQUIRE(driver.DropFile(run.main, WriteBars(driver.SettingsRoot())));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShowsPicture(run.preview); }), driver.Failure());
  return run;
}

// Chooses an entry of a list as the user would: the list tells its owner of the change.
void Choose(HWND combo, int index) {
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  PostMessageA(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(combo));
}
int IndexOf(HWND combo, const char* text) {
  return static_cast<int>(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text)));
}

// The filter chosen on the Frame page opens the dialog, titled with the filter's name;
// "None" first, so that the choice is a change.
HWND OpenForFilter(Driver& driver, const Run& run, const char* filter) {
  HWND list = Driver::VisibleDescendant(run.scan, IDC_FRAME_FILTER);
  REQUIRE(list != nullptr);
  HWND dialog = nullptr;
  for (int attempt = 0; attempt < 3 && dialog == nullptr; ++attempt) {
    Choose(list, IndexOf(list, "None"));
    REQUIRE(driver.WaitUntilIdle());
    Choose(list, IndexOf(list, filter));
    dialog = driver.WaitForWindow(
        [filter](HWND w) { return Driver::Text(w) == filter && IsWindowVisible(w); }, 3s);
  }
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  return dialog;
}

// A point of the preview beside the dialog.
POINT PreviewPointBeside(HWND preview, HWND dialog) {
  RECT p{}, d{};
  GetWindowRect(preview, &p);
  GetWindowRect(dialog, &d);
  POINT at{(p.left + p.right) / 2, (p.top + p.bottom) / 2};
  if (PtInRect(&d, at)) at.x = std::max<LONG>(d.right + 20, at.x);
  return at;
}

void Close(Driver& driver, HWND dialog, int button) {
  REQUIRE(driver.Click(GetDlgItem(dialog, button)));
  REQUIRE(driver.WaitUntil([dialog] { return !IsWindow(dialog); }));
}

// Replaces a field's text by typing.
void TypeInto(Driver& driver, HWND field, const std::string& text) {
  REQUIRE(driver.Click(field));
  REQUIRE(driver.PressKey(VK_END));
  REQUIRE(driver.PressKey(VK_HOME, {VK_SHIFT}));
  REQUIRE(driver.TypeText(text));
}

bool Shown(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  RECT r{};
  GetWindowRect(item, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return IsWindowVisible(item) && r.left < 10000;
}

}  // namespace

TEST_CASE("a point picked on the preview fills both panes, which the next opening shows again") {
  Driver driver;
  const Run run = StartWithBars(driver);
  HWND dialog = OpenForFilter(driver, run, "Sharpen (USM)");
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_BEFORE_CAPTION)) == "not Sharpened");
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_AFTER_CAPTION)) == "Sharpened");
  HWND before = GetDlgItem(dialog, IDC_SHARPEN_BEFORE);
  HWND after = GetDlgItem(dialog, IDC_SHARPEN_AFTER);
  CHECK_FALSE(ShowsPicture(after));

  // The read button starts the pick; a press on the disabled main window's preview picks.
  bool filled = false;
  for (int attempt = 0; attempt < 3 && !filled; ++attempt) {
    REQUIRE(driver.Click(GetDlgItem(dialog, IDC_SHARPEN_READ_PREVIEW)));
    REQUIRE(driver.WaitUntilIdle());
    REQUIRE(driver.ClickAtScreen(PreviewPointBeside(run.preview, dialog)));
    filled = driver.WaitUntil([&] { return ShowsPicture(after) && ShowsPicture(before); }, 5s);
  }
  REQUIRE_MESSAGE(filled, driver.Failure());

  // An intensity beyond 500 is taken as 500 and shown so two seconds later.
  HWND intensity = GetDlgItem(dialog, IDC_SHARPEN_INTENSITY);
  TypeInto(driver, intensity, "600");
  REQUIRE(driver.WaitUntil([&] {
    return Driver::Text(intensity) == "600" &&
           SendDlgItemMessageA(dialog, IDC_SHARPEN_INTENSITY_SLIDER, TBM_GETPOS, 0, 0) == 100;
  }));
  const auto typed = std::chrono::steady_clock::now();
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(intensity) == "500"; }, 5s),
                  driver.Failure());
  CHECK(std::chrono::steady_clock::now() - typed > 900ms);
  CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_SHARPEN_RESET)));
  Close(driver, dialog, IDOK);

  // The panes come back from the cache; Cancel gives the frame back as it was.
  dialog = OpenForFilter(driver, run, "Sharpen (USM)");
  after = GetDlgItem(dialog, IDC_SHARPEN_AFTER);
  CHECK(driver.WaitUntil([&] { return ShowsPicture(after); }));
  intensity = GetDlgItem(dialog, IDC_SHARPEN_INTENSITY);
  CHECK(Driver::Text(intensity) == "500");
  TypeInto(driver, intensity, "40");
  TypeInto(driver, GetDlgItem(dialog, IDC_SHARPEN_THRESHOLD), "2.5");
  REQUIRE(driver.WaitUntil([&] {
    return SendDlgItemMessageA(dialog, IDC_SHARPEN_THRESHOLD_SLIDER, TBM_GETPOS, 0, 0) == 50;
  }));
  Close(driver, dialog, IDCANCEL);
  dialog = OpenForFilter(driver, run, "Sharpen (USM)");
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_INTENSITY)) == "500");
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_THRESHOLD)) == "1.0");
  Close(driver, dialog, IDCANCEL);
  REQUIRE(driver.Command(run.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("a preset saved in the dialog is listed in the next run") {
  Driver driver;
  const Run run = StartWithBars(driver, [](vq::testhost::HostSession& session) {
    session.Call(vq::AcquireSelector::Start);
    session.Call(vq::AcquireSelector::Start);
  });
  HWND dialog = OpenForFilter(driver, run, "Sharpen (USM)");
  TypeInto(driver, GetDlgItem(dialog, IDC_SHARPEN_INTENSITY), "220");
  HWND presets = GetDlgItem(dialog, IDC_SHARPEN_PRESETS);
  REQUIRE(driver.WaitUntil(
      [&] { return Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_INTENSITY)) == "220"; }));
  Choose(presets, IndexOf(presets, "Save..."));
  HWND prompt = driver.WaitForWindow(
      [](HWND w) { return IsWindowVisible(w) && GetDlgItem(w, IDC_NAME_PROMPT_FIELD) != nullptr; });
  REQUIRE_MESSAGE(prompt != nullptr, driver.Failure());
  HWND name = GetDlgItem(prompt, IDC_NAME_PROMPT_FIELD);
  CHECK(Driver::Text(name) == "USM_");
  TypeInto(driver, name, "Crisp");
  REQUIRE(driver.PressKey(VK_RETURN));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(prompt); }));
  // The new preset is the frame's: it is selected.
  CHECK(driver.WaitUntil([&] {
    const int crisp = IndexOf(presets, "Crisp");
    return crisp >= 0 && SendMessageA(presets, CB_GETCURSEL, 0, 0) == crisp;
  }));
  Close(driver, dialog, IDOK);

  REQUIRE(driver.Command(run.main, IDCANCEL));
  const Run second = WaitForRun(driver, run.main);
  dialog = OpenForFilter(driver, second, "Sharpen (USM)");
  presets = GetDlgItem(dialog, IDC_SHARPEN_PRESETS);
  CHECK(IndexOf(presets, "Crisp") >= 0);
  // Chosen on a frame of other values, it brings its own.
  TypeInto(driver, GetDlgItem(dialog, IDC_SHARPEN_INTENSITY), "90");
  // Every key typed must have been taken: a later one would select the list's entry anew.
  REQUIRE(driver.WaitUntil([&] {
    return Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_INTENSITY)) == "90" &&
           SendMessageA(presets, CB_GETCURSEL, 0, 0) != IndexOf(presets, "Crisp");
  }));
  REQUIRE(driver.WaitUntilIdle());
  Choose(presets, IndexOf(presets, "Crisp"));
  CHECK(driver.WaitUntil(
      [&] { return Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_INTENSITY)) == "220"; }));
  Close(driver, dialog, IDCANCEL);
  REQUIRE(driver.Command(second.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

TEST_CASE("descreening adds the sharpening group with its switch and shows the ruling per cm") {
  Driver driver;
  const Run run = StartWithBars(driver);
  HWND dialog = OpenForFilter(driver, run, "Descreening");
  CHECK(Shown(dialog, IDC_SHARPEN_SCREEN));
  CHECK_FALSE(Shown(dialog, IDC_SHARPEN_USM_GROUP));
  CHECK_FALSE(Shown(dialog, IDC_SHARPEN_TOLV_GROUP));
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_MONOCHROME)) == "detect screen");
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_SHARPEN_DESCREEN_USM)));
  // The dialog is read from this thread while it lays itself out: all of it is waited for.
  REQUIRE_MESSAGE(driver.WaitUntil([&] {
    return Shown(dialog, IDC_SHARPEN_USM_GROUP) && Shown(dialog, IDC_SHARPEN_INTENSITY) &&
           Driver::Text(dialog) == "USM & Descreening" &&
           Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_AFTER_CAPTION)) ==
               "Descreened and Sharpened";
  }),
                  driver.Failure());
  REQUIRE(driver.WaitUntilIdle());

  HWND ruling = GetDlgItem(dialog, IDC_SHARPEN_SCREEN_RULING);
  HWND unit = GetDlgItem(dialog, IDC_SHARPEN_RULING_UNIT);
  REQUIRE(Driver::Text(unit) == "lpi");
  const int perInch = std::stoi(Driver::Text(ruling));
  REQUIRE(driver.Click(unit));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return Driver::Text(unit) == "lpcm"; }), driver.Failure());
  CHECK(std::stoi(Driver::Text(ruling)) == static_cast<int>(perInch / 2.54 + 0.5));
  REQUIRE(driver.Click(unit));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(unit) == "lpi"; }));
  CHECK(std::stoi(Driver::Text(ruling)) == perInch);

  // Back to descreening alone: the sharpening group goes again.
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_SHARPEN_DESCREEN_USM)));
  CHECK(driver.WaitUntil([&] {
    return !Shown(dialog, IDC_SHARPEN_USM_GROUP) && Driver::Text(dialog) == "Descreening";
  }));
  Close(driver, dialog, IDCANCEL);
  REQUIRE(driver.Command(run.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// The Frame page's fields that the frame's geometry decides.
std::vector<std::string> GeometryShown(HWND scan) {
  std::vector<std::string> texts;
  for (const int id : {IDC_FRAME_RESOLUTION, IDC_FRAME_SCALE_FIRST, IDC_FRAME_SCALE_SECOND,
                       IDC_FRAME_OUTPUT_FIRST, IDC_FRAME_OUTPUT_SECOND, IDC_FRAME_FILE_SIZE}) {
    HWND field = Driver::VisibleDescendant(scan, id);
    texts.push_back(field != nullptr ? Driver::Text(field) : std::string("-"));
  }
  return texts;
}

TEST_CASE("a descreening type's After pane is descreened; the frame's geometry comes back") {
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  const Run run = WaitForRun(driver);
  REQUIRE(driver.DropFile(run.main, WriteScreen(driver.SettingsRoot())));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShowsPicture(run.preview); }), driver.Failure());
  HWND resolution = Driver::VisibleDescendant(run.scan, IDC_FRAME_RESOLUTION);
  REQUIRE(resolution != nullptr);
  // Asked at 300 dpi, the dialog reads the area at 600 dpi to descreen it.
  TypeInto(driver, resolution, "300");
  REQUIRE(driver.PressKey(VK_TAB));
  REQUIRE(driver.WaitUntil([&] { return Driver::Text(resolution) == "300"; }));
  REQUIRE(driver.WaitUntilIdle());
  const std::vector<std::string> geometry = GeometryShown(run.scan);

  for (const int button : {IDOK, IDCANCEL}) {
    CAPTURE(button);
    HWND dialog = OpenForFilter(driver, run, "USM & Descreening");
    CHECK(Driver::Text(GetDlgItem(dialog, IDC_SHARPEN_AFTER_CAPTION)) ==
          "Descreened and Sharpened");
    HWND before = GetDlgItem(dialog, IDC_SHARPEN_BEFORE);
    HWND after = GetDlgItem(dialog, IDC_SHARPEN_AFTER);
    // The screen is not measured: the ruling stays the frame's. A click lost under load would
    // leave the detection on, so it is clicked until the box shows it off.
    const auto detecting = [&] {
      return IsDlgButtonChecked(dialog, IDC_SHARPEN_MONOCHROME) == BST_CHECKED;
    };
    for (int attempt = 0; attempt < 3 && detecting(); ++attempt) {
      REQUIRE(driver.Click(GetDlgItem(dialog, IDC_SHARPEN_MONOCHROME)));
      (void)driver.WaitUntil([&] { return !detecting(); }, 3s);
    }
    REQUIRE_FALSE(detecting());
    bool filled = false;
    for (int attempt = 0; attempt < 3 && !filled; ++attempt) {
      REQUIRE(driver.Click(GetDlgItem(dialog, IDC_SHARPEN_READ_PREVIEW)));
      REQUIRE(driver.WaitUntilIdle());
      REQUIRE(driver.ClickAtScreen(PreviewPointBeside(run.preview, dialog)));
      filled = driver.WaitUntil([&] { return SpreadShown(before) > 20.0; }, 5s);
    }
    REQUIRE_MESSAGE(filled, driver.Failure());
    REQUIRE_MESSAGE(driver.WaitUntilIdle(), driver.Failure());
    const double screen = SpreadShown(before);
    const double descreened = SpreadShown(after);
    MESSAGE("screen spread ", screen, ", descreened ", descreened);
    CHECK(descreened < screen / 4.0);
    Close(driver, dialog, button);
    REQUIRE(driver.WaitUntilIdle());
    CHECK(GeometryShown(run.scan) == geometry);
  }
  REQUIRE(driver.Command(run.main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());
}

// The IT8 calibration under the stand-in host, on a synthetic target whose device sees greys
// green: with its barcode and reference file the automatic run ends in an exported profile
// and the delta-E message, after which greys come out neutral and the profile stays the
// input's at the next start; without a barcode, with an incomplete reference or cancelled,
// the run leaves the colour settings as they were.
#include <doctest/doctest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../color/it8_target_fixture.h"
#include "color/colour_service.h"
#include "color/resource_ids.h"
#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "pipeline/source_image.h"
#include "prefs/resource_ids.h"
#include "testhost/driver.h"

namespace {

using vq::testhost::Driver;
using namespace std::chrono_literals;

constexpr int kWidth = 1600;
constexpr int kHeight = 1120;
constexpr char kBarcode[] = "R050123";
constexpr char kProfileName[] = "Vornaquill Reflective IT8.icm";

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

void WriteBytes(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::filesystem::create_directories(path.parent_path());
  FILE* file = _wfopen(path.c_str(), L"wb");
  REQUIRE(file != nullptr);
  fwrite(data, 1, size, file);
  fclose(file);
}

std::filesystem::path WriteTargetImage(const std::filesystem::path& folder,
                                       const vq::test::SyntheticTarget& t) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, t.height, t.width, 8);
  for (int plane = 0; plane < 3; ++plane) {
    for (std::size_t p = 0; p < std::size_t(t.width) * t.height; ++p)
      data.push_back(t.bgr[p * 3 + 2 - plane]);
  }
  const std::filesystem::path path = folder / "target.psd";
  WriteBytes(path, data.data(), data.size());
  return path;
}

// The reference file where the barcode's target name leads, in the product data folder of
// the driver's settings.
void WriteReference(const Driver& driver, const std::string& text) {
  const std::filesystem::path file = driver.SettingsRoot() / "User" / "Morvellan Imaging" /
                                     "Vornaquill" / "IT8 Reference Files" / "Morvellan Imaging" /
                                     "Reflective" / "R2010123.txt";
  WriteBytes(file, text.data(), text.size());
}

// The exported profile's place in the colour folder, cleared of a previous run's.
std::filesystem::path ClearedProfile() {
  std::string colours;
  vq::LoadColorSystem();
  REQUIRE(vq::CallGetColorDirectory(colours));
  const std::filesystem::path profile = std::filesystem::path(colours) / kProfileName;
  std::error_code ignored;
  std::filesystem::remove(profile, ignored);
  return profile;
}

HWND WaitForTitled(Driver& driver, const std::string& title) {
  return driver.WaitForWindow(
      [&](HWND w) { return Driver::Text(w) == title && IsWindowVisible(w); });
}

std::string StatusOf(HWND dialog) { return Driver::Text(GetDlgItem(dialog, IDC_IT8_STATE)); }

// The frame's outline is drawn red on the preview: its box there, found along the middle
// row and column.
std::optional<RECT> FrameOnPreview(HWND preview) {
  RECT client{};
  GetClientRect(preview, &client);
  const vq::UniqueWindowDc owned = vq::TakeWindowDc(preview);
  const auto red = [&](int x, int y) {
    const COLORREF c = GetPixel(owned.Get(), x, y);
    return GetRValue(c) > 200 && GetGValue(c) < 40 && GetBValue(c) < 40;
  };
  RECT box{-1, -1, -1, -1};
  const int midY = client.bottom / 2, midX = client.right / 2;
  for (int x = 0; x < client.right && box.left < 0; ++x)
    if (red(x, midY)) box.left = x;
  for (int x = client.right - 1; x >= 0 && box.right < 0; --x)
    if (red(x, midY)) box.right = x;
  for (int y = 0; y < client.bottom && box.top < 0; ++y)
    if (red(midX, y)) box.top = y;
  for (int y = client.bottom - 1; y >= 0 && box.bottom < 0; --y)
    if (red(midX, y)) box.bottom = y;
  if (box.left < 0 || box.top < 0 || box.right - box.left < 48 || box.bottom - box.top < 32)
    return std::nullopt;
  return box;
}

// The colour shown at the middle of grey patch n of a target that fills the box.
std::array<int, 3> ShownGrey(HWND preview, const RECT& box, int n) {
  const int x = box.left + (box.right - box.left) * (2 * n + 1) / 48;
  const int y = box.top + (box.bottom - box.top) * 15 / 16;
  const COLORREF c = GetPixel(vq::TakeWindowDc(preview).Get(), x, y);
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// The largest difference between the channels.
int Cast(const std::array<int, 3>& rgb) {
  return *std::max_element(rgb.begin(), rgb.end()) - *std::min_element(rgb.begin(), rgb.end());
}

// Grey patch n of the delivered image, which is the target's frame.
std::array<int, 3> DeliveredGrey(const vq::testhost::AcquiredImage& image, int n) {
  const std::size_t x = std::size_t(image.columns) * (2 * n + 1) / 48;
  const std::size_t y = std::size_t(image.rows) * 15 / 16;
  const std::size_t at = (y * image.columns + x) * 3;
  return {image.samples[at], image.samples[at + 1], image.samples[at + 2]};
}

// The scan-control window of the main window.
HWND ScanWindowOf(Driver& driver, HWND main) {
  return driver.WaitForWindow([main](HWND w) {
    return GetWindow(w, GW_OWNER) == main && IsWindowVisible(w) &&
           GetDlgItem(w, IDC_SCAN_OPTION) != nullptr;
  });
}

// Pages of the options may use an id again: the shown control of the id.
struct DescendantSearch {
  int id;
  HWND found;
};
HWND Descendant(HWND root, int id) {
  DescendantSearch search{id, nullptr};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM data) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<DescendantSearch*>(data);
        if (GetDlgCtrlID(child) != s->id || !IsWindowVisible(child)) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string SelectedText(HWND combo) {
  const auto index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  char text[512] = {};
  if (index >= 0) SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

// The options dialog opened with the scan-control window's button, on the page of the tab.
HWND OpenOptionsPage(Driver& driver, HWND main, int tabIndex) {
  HWND scan = ScanWindowOf(driver, main);
  REQUIRE(scan != nullptr);
  // The window drops clicks while it reads the picture.
  HWND options = nullptr;
  const auto open = [&] {
    options = driver.FindHostThreadWindow(
        [](HWND w) { return Driver::Text(w) == "Options" && IsWindowVisible(w); });
    return options != nullptr;
  };
  for (int attempt = 0; attempt < 5 && options == nullptr; ++attempt) {
    REQUIRE_MESSAGE(driver.Click(Driver::Control(scan, IDC_SCAN_OPTION)), driver.Failure());
    (void)driver.WaitUntil(open, 3s);
  }
  REQUIRE(options != nullptr);
  HWND tab = Driver::Control(options, IDC_OPTIONS_TAB);
  RECT page{};
  REQUIRE(SendMessageA(tab, TCM_GETITEMRECT, tabIndex, reinterpret_cast<LPARAM>(&page)) != 0);
  REQUIRE(driver.ClickAt(tab, {(page.left + page.right) / 2, (page.top + page.bottom) / 2}));
  return options;
}

// What the colour page of the options shows for the input: its mode's place in the list and
// the reflective scanner's profile.
std::pair<LRESULT, std::string> ShownInput(Driver& driver, HWND main) {
  HWND options = OpenOptionsPage(driver, main, 2);
  HWND input = nullptr, scanner = nullptr;
  REQUIRE(driver.WaitUntil([&] {
    input = Descendant(options, IDC_CMS_INPUT);
    scanner = Descendant(options, IDC_CMS_SCAN_R);
    return input != nullptr && scanner != nullptr;
  }));
  const std::pair<LRESULT, std::string> shown{SendMessageA(input, CB_GETCURSEL, 0, 0),
                                              SelectedText(scanner)};
  REQUIRE(driver.Click(Driver::Control(options, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(options) == FALSE; }));
  return shown;
}

// Switches the automatic calibration off on the options' automation page.
void SwitchAutomaticCalibrationOff(Driver& driver, HWND main) {
  HWND options = OpenOptionsPage(driver, main, 1);
  HWND automatic = nullptr;
  REQUIRE(driver.WaitUntil([&] {
    automatic = Driver::ChildWithText(options, "Auto IT8 Calibration");
    return automatic != nullptr && GetDlgCtrlID(automatic) == IDC_AUTO_IT8;
  }));
  REQUIRE(
      driver.WaitUntil([&] { return SendMessageA(automatic, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  REQUIRE(driver.Click(automatic));
  REQUIRE(driver.WaitUntil([&] { return SendMessageA(automatic, BM_GETCHECK, 0, 0) == 0; }));
  REQUIRE(driver.Click(Driver::Control(options, IDOK)));
  (void)driver.WaitForMessageBox(3s, IDYES);  // "apply the changes now?", when asked
  REQUIRE(driver.WaitUntil([&] { return IsWindow(options) == FALSE; }));
}

// The driver with the target dropped on the main window, its preview shown.
struct TargetRun {
  Driver driver;
  HWND main = nullptr;
  HWND preview = nullptr;

  explicit TargetRun(const vq::test::SyntheticTarget& target, const std::string* reference) {
    if (reference != nullptr) WriteReference(driver, *reference);
    REQUIRE_MESSAGE(driver.Start(), driver.Failure());
    main = driver.WaitForWindow(IsMainWindow);
    REQUIRE_MESSAGE(main != nullptr, driver.Failure());
    preview = Driver::Control(main, IDC_MAIN_PREVIEW);
    REQUIRE(driver.DropFile(main, WriteTargetImage(driver.SettingsRoot(), target)));
    REQUIRE(driver.WaitUntilIdle());
  }

  HWND OpenDialog() {
    REQUIRE(driver.Command(main, IDC_MAIN_IT8));
    HWND dialog = WaitForTitled(driver, "IT8 Calibration");
    REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
    return dialog;
  }
};

// The reference without the line of one patch.
std::string WithoutPatch(const std::string& cgats, const std::string& name) {
  const std::size_t at = cgats.find("\n" + name + "\t");
  REQUIRE(at != std::string::npos);
  const std::size_t end = cgats.find('\n', at + 1);
  return cgats.substr(0, at) + cgats.substr(end);
}

// The greys 5 % inside the frame show the device's green: the colour management is as it
// was before the calibration.
bool GreysShowDevice(HWND preview) {
  const std::optional<RECT> box = FrameOnPreview(preview);
  if (!box) return false;
  const LONG dx = (box->right - box->left) / 20, dy = (box->bottom - box->top) / 20;
  const RECT inside{box->left + dx, box->top + dy, box->right - dx, box->bottom - dy};
  return Cast(ShownGrey(preview, inside, 8)) > 20;
}

void CancelAndCheckRestored(TargetRun& run, HWND dialog, LRESULT mode) {
  REQUIRE(IsWindowEnabled(GetDlgItem(dialog, IDCANCEL)));
  REQUIRE(run.driver.Click(GetDlgItem(dialog, IDCANCEL)));
  REQUIRE(run.driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  CHECK(run.driver.WaitUntil([&] { return GreysShowDevice(run.preview); }));
  CHECK(ShownInput(run.driver, run.main).first == mode);
}

// Saves the exported profile under the proposed name; the delta E of the message that
// follows, which closes the dialog.
double SaveProfileAndReadDeltaE(TargetRun& run, HWND dialog) {
  HWND save = WaitForTitled(run.driver, "Save Calibration as:");
  REQUIRE_MESSAGE(save != nullptr, "no export: ", StatusOf(dialog));
  REQUIRE(run.driver.Click(GetDlgItem(save, IDOK)));
  const auto done = run.driver.WaitForMessageBox(20s, IDOK);
  REQUIRE_MESSAGE(done.has_value(), run.driver.Failure());
  CHECK(done->rfind("The Calibration succeeded with an average delta E of ", 0) == 0);
  REQUIRE(run.driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  return std::atof(done->substr(done->rfind(' ')).c_str());
}
}  // namespace

TEST_CASE("the automatic IT8 run ends in a profile, neutral greys and a lasting input profile") {
  const vq::test::SyntheticTarget target = vq::test::MakeSyntheticTarget(kWidth, kHeight, kBarcode);
  const std::filesystem::path profile = ClearedProfile();
  TargetRun run(target, &target.cgats);
  REQUIRE(run.driver.WaitUntil([&] { return GreysShowDevice(run.preview); }));
  HWND dialog = run.OpenDialog();
  const double deltaE = SaveProfileAndReadDeltaE(run, dialog);
  CHECK(deltaE >= 0.0);
  CHECK(deltaE < 6.0);
  CHECK(std::filesystem::exists(profile));
  const auto [mode, scanner] = ShownInput(run.driver, run.main);
  CHECK(mode == 1);  // "Image Colour Matching (ICM)"
  CHECK(scanner.find("Vornaquill Reflective IT8") != std::string::npos);

  // The frame is the target now; its greys show neutral where the device saw them green.
  std::optional<RECT> box;
  REQUIRE(run.driver.WaitUntil([&] { return (box = FrameOnPreview(run.preview)).has_value(); }));
  for (int n : {4, 8, 12}) {
    CAPTURE(n);
    const std::array<int, 3> shown = ShownGrey(run.preview, *box, n);
    CHECK(Cast(shown) <= 8);
  }

  // The delivered image agrees, and the next start keeps the profile as the input's.
  REQUIRE(run.driver.Command(run.main, IDC_MAIN_SCAN));
  HWND again =
      run.driver.WaitForWindow([&](HWND w) { return w != run.main && IsMainWindow(w); }, 90s);
  REQUIRE_MESSAGE(again != nullptr, run.driver.Failure());
  const auto it8Picture = [](HWND window) {
    return GetWindowLongPtrA(Driver::Control(window, IDC_MAIN_IT8), GWLP_USERDATA);
  };
  CHECK(run.driver.WaitUntil([&] { return it8Picture(again) == IDB_PAL_IT8_ON; }));
  REQUIRE(run.driver.WaitUntilIdle());
  HWND againPreview = Driver::Control(again, IDC_MAIN_PREVIEW);
  REQUIRE(run.driver.WaitUntil([&] { return (box = FrameOnPreview(againPreview)).has_value(); }));
  for (int n : {4, 8, 12}) {
    CAPTURE(n);
    const std::array<int, 3> shown = ShownGrey(againPreview, *box, n);
    CHECK(Cast(shown) <= 8);
  }
  REQUIRE(run.driver.Command(again, IDCANCEL));
  REQUIRE_MESSAGE(run.driver.WaitForEnd(), run.driver.Failure());
  const vq::testhost::AcquisitionOutcome& outcome = run.driver.Outcome();
  REQUIRE(outcome.images.size() == 1);
  REQUIRE(outcome.images[0].samples.size() >=
          std::size_t(outcome.images[0].rows) * outcome.images[0].columns * 3);
  for (int n : {4, 8, 12}) {
    CAPTURE(n);
    CHECK(Cast(DeliveredGrey(outcome.images[0], n)) <= 8);
  }
}

TEST_CASE("a target without its barcode or with an incomplete reference calibrates nothing") {
  SUBCASE("no barcode: the reference file is asked for") {
    const vq::test::SyntheticTarget target =
        vq::test::MakeSyntheticTarget(kWidth, kHeight, kBarcode, false);
    TargetRun run(target, &target.cgats);
    REQUIRE(run.driver.WaitUntil([&] { return GreysShowDevice(run.preview); }));
    const LRESULT mode = ShownInput(run.driver, run.main).first;
    HWND dialog = run.OpenDialog();
    HWND chooser = WaitForTitled(run.driver, "Select Reference File");
    REQUIRE_MESSAGE(chooser != nullptr, "no file dialog: ", StatusOf(dialog));
    REQUIRE(run.driver.Click(GetDlgItem(chooser, IDCANCEL)));
    REQUIRE(run.driver.WaitUntil(
        [&] { return StatusOf(dialog) == "Impossible to locate the reference file"; }));
    // The run stops and leaves the target to the user.
    CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_IT8_MEASURE)));
    CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    CancelAndCheckRestored(run, dialog, mode);
  }
  SUBCASE("a reference without a patch it needs") {
    const vq::test::SyntheticTarget target =
        vq::test::MakeSyntheticTarget(kWidth, kHeight, kBarcode);
    const std::string incomplete = WithoutPatch(target.cgats, "I20");
    TargetRun run(target, &incomplete);
    REQUIRE(run.driver.WaitUntil([&] { return GreysShowDevice(run.preview); }));
    const LRESULT mode = ShownInput(run.driver, run.main).first;
    HWND dialog = run.OpenDialog();
    REQUIRE(run.driver.WaitUntil(
        [&] { return StatusOf(dialog) == "Error: No reference data available!"; }));
    CancelAndCheckRestored(run, dialog, mode);
  }
}

TEST_CASE("manual IT8 run: a misplaced grid is refused, the target dragged back measures") {
  const vq::test::SyntheticTarget target = vq::test::MakeSyntheticTarget(kWidth, kHeight, kBarcode);
  const std::filesystem::path profile = ClearedProfile();
  TargetRun run(target, &target.cgats);
  REQUIRE(run.driver.WaitUntil([&] { return GreysShowDevice(run.preview); }));
  SwitchAutomaticCalibrationOff(run.driver, run.main);
  const std::optional<RECT> frame = FrameOnPreview(run.preview);
  REQUIRE(frame.has_value());
  HWND dialog = run.OpenDialog();
  // Manual: the grid lies on the frame less 5 %, which is where the target is, and waits.
  CHECK(StatusOf(dialog).rfind("Please check the mask of IT8 color patches", 0) == 0);
  HWND start = GetDlgItem(dialog, IDC_IT8_MEASURE);
  REQUIRE(run.driver.WaitUntil([&] { return IsWindowEnabled(start) != FALSE; }));
  CHECK_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));

  // The mouse on the disabled main window: a press inside the grid moves it, one on a corner
  // drags that corner.
  const LONG width = frame->right - frame->left, height = frame->bottom - frame->top;
  const POINT centre{frame->left + width / 2, frame->top + height / 2};
  const POINT corner{frame->left + width / 20, frame->top + height / 20};
  const LONG step = width * 9 / 10 / 48;  // half a patch
  const auto drag = [&](POINT from, LONG dx, LONG dy) {
    std::vector<POINT> path;
    for (int k = 0; k <= 4; ++k) {
      POINT at{from.x + dx * k / 4, from.y + dy * k / 4};
      ClientToScreen(run.preview, &at);
      path.push_back(at);
    }
    REQUIRE(run.driver.DragThroughScreen(path, 60ms));
  };
  const auto refused = [&] {
    REQUIRE(run.driver.Click(start));
    REQUIRE(run.driver.WaitUntil([&] {
      return StatusOf(dialog).rfind("Error: Colour patch sampling unacceptable!", 0) == 0;
    }));
    CHECK(IsWindowEnabled(start));
    SetDlgItemTextA(dialog, IDC_IT8_STATE, "");
  };
  // A corner pulled in by four patches bends the grid off the patches, and so does the whole
  // grid moved by half a patch.
  drag(corner, 8 * step, 8 * step);
  refused();
  drag({corner.x + 8 * step, corner.y + 8 * step}, -8 * step, -8 * step);
  drag(centre, step, step);
  refused();

  // Dragged back, the measurement succeeds and the export follows.
  drag({centre.x + step, centre.y + step}, -step, -step);
  REQUIRE(run.driver.Click(start));
  CHECK(SaveProfileAndReadDeltaE(run, dialog) < 6.0);
  CHECK(std::filesystem::exists(profile));
}

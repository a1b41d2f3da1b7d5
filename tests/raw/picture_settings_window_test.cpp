// The picture-settings window on a synthetic camera raw image: its controls change the
// development, and the image it shows is developed through the chain's raw colour step.
#include "raw/picture_settings_window.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/scratch_folder.h"
#include "pipeline/chain_tables.h"
#include "raw/develop_session.h"
#include "raw/navigator_panel.h"
#include "raw/picture_settings_host.h"
#include "raw/resource_ids.h"
#include "synthetic_camera.h"
#include "ui/dialog_driver.h"

namespace vq {
namespace {

// Side of one chart patch in pixels; the 6 x 4 chart becomes an image of 144 x 96.
constexpr std::uint32_t kCell = 24;

// Copies the system dialog class under the name the window is expected to have. The early return
// matters because the test body runs several times in one process, and registering the same class
// twice would fail.
void RegisterFloatingClass() {
  WNDCLASSEXA dialog{sizeof dialog};
  if (GetClassInfoExA(GetModuleHandleA(nullptr), "QZFloatingDialog", &dialog)) return;
  REQUIRE(GetClassInfoExA(nullptr, "#32770", &dialog));
  dialog.cbSize = sizeof dialog;
  dialog.hInstance = GetModuleHandleA(nullptr);
  dialog.lpszClassName = "QZFloatingDialog";
  REQUIRE(RegisterClassExA(&dialog));
}

// Runs for at least about 200 ms rather than until the queue is empty once, so that timer messages
// and messages posted by earlier handlers are delivered too.
void Pump() {
  MSG message;
  for (int i = 0; i < 20; ++i) {
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
}

// The application around the window: one frame, and the developed image it shows.
struct TestApplication {
  // Camera values, interleaved RGB. Develop reads them without changing them, so repeated
  // developments do not build on each other.
  RawImage image;
  PictureFrameValues frame{};
  std::vector<std::uint8_t> developed;  // 24-bit rows, top first
  int changes = 0;
  bool pickStarted = false;
  bool leftBasicMode = false;

  // Fetches the curves and matrix anew on each call, so the result follows the engine's current
  // settings. It needs a develop state to be set first, or the REQUIRE lines stop the test.
  void Develop() {
    std::vector<std::uint16_t> curves[3];
    for (auto& c : curves) c.resize(kRawCurveEntries);
    RawCurveParameters curve{};
    REQUIRE(RawCurvesAvailable(&curve));
    REQUIRE(BuildRawCurveTables(curves[0], curves[1], curves[2], kRawCurveEntries, curve));
    RawColourData data{};
    REQUIRE(GetRawColourData(&data));
    RawColourStep step;
    for (int c = 0; c < 3; ++c) {
      // The step holds bare pointers into the local curve vectors, so it must not outlive this
      // call.
      step.curves[c] = curves[c].data();
      for (int k = 0; k < 3; ++k)
        step.matrix[c][k] = data.matrix[static_cast<std::size_t>(c * 3 + k)];
    }
    step.clipLevel = data.clipLevel;
    step.noHighlightBlend = data.noHighlightBlend;
    const std::size_t w = image.width;
    // Rows of a 24-bit bitmap are padded to a multiple of four bytes: 5 pixels take 15 bytes and
    // are stored in 16.
    const std::size_t stride = (w * 3 + 3) & ~std::size_t{3};
    developed.assign(stride * image.height, 0);
    std::vector<std::uint16_t> line(3 * w);
    // The colour step takes a line as three planes, all red, then green, then blue, so each
    // interleaved line is split first and then developed in place.
    for (std::size_t y = 0; y < image.height; ++y) {
      for (std::size_t x = 0; x < w; ++x)
        for (std::size_t c = 0; c < 3; ++c) line[c * w + x] = image.rgb[(y * w + x) * 3 + c];
      REQUIRE(ApplyRawColourLines16(step, line, line, 1, static_cast<std::int32_t>(w)));
      for (std::size_t x = 0; x < w; ++x)
        for (std::size_t c = 0; c < 3; ++c) {
          // A plain 1/2.2 power brings the linear result to display values; full scale 65535 gives
          // 255.
          const double v = std::pow(line[c * w + x] / 65535.0, 1 / 2.2) * 255.0;
          // Bitmap pixels are stored blue, green, red, hence the reversed channel index.
          developed[y * stride + x * 3 + (2 - c)] = static_cast<std::uint8_t>(std::lround(v));
        }
    }
  }
  // The developed red and blue of a patch.
  [[nodiscard]] std::pair<int, int> RedBlue(std::size_t patch) const {
    const std::size_t stride = (image.width * 3 + 3) & ~std::size_t{3};
    // Samples the centre of the patch, away from its edges. Patch 21 is column 3 of row 3, so x
    // and y are both 3 * 24 + 12 = 84.
    const std::size_t x = (patch % kChartColumns) * kCell + kCell / 2;
    const std::size_t y = (patch / kChartColumns) * kCell + kCell / 2;
    return {developed[y * stride + x * 3 + 2], developed[y * stride + x * 3]};
  }
  void Paint(HDC dc, const RECT& r) const {
    BITMAPINFO info{};
    // The negative height tells Windows that the rows run from the top down, as Develop writes
    // them.
    info.bmiHeader = {sizeof info.bmiHeader,
                      static_cast<LONG>(image.width),
                      -static_cast<LONG>(image.height),
                      1,
                      24,
                      BI_RGB};
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0,
                  static_cast<int>(image.width), static_cast<int>(image.height), developed.data(),
                  &info, DIB_RGB_COLORS, SRCCOPY);
  }
};

// The callbacks capture the application by reference, so what the window writes appears in its
// fields, where the checks read it.
PictureSettingsHost HostFor(TestApplication& app) {
  PictureSettingsHost host;
  host.isCameraRaw = [] { return true; };
  host.readFrame = [&app] { return std::optional<PictureFrameValues>(app.frame); };
  host.writeFrame = [&app](const PictureFrameValues& f) { app.frame = f; };
  // Developing inside the callback means the pixels are up to date as soon as the window has
  // reported a change.
  host.developmentChanged = [&app] {
    ++app.changes;
    app.Develop();
  };
  host.startChartPick = [&app] { app.pickStarted = true; };
  host.paintHistogram = [&app](HDC dc, const RECT& r) { app.Paint(dc, r); };
  // Scales by picking the nearest source pixel at or before each position: at half height, row 10
  // reads source row 20. Source and target have strides of their own, and the byte order stays
  // blue, green, red.
  host.renderNavigator = [&app](int width, int height, std::vector<std::uint8_t>& rows) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    rows.assign(stride * static_cast<std::size_t>(height), 0);
    const std::size_t source = (app.image.width * 3 + 3) & ~std::size_t{3};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          rows[y * stride + x * 3 + c] = app.developed[(y * app.image.height / height) * source +
                                                       (x * app.image.width / width) * 3 + c];
    return true;
  };
  host.leaveBasicMode = [&app] { app.leftBasicMode = true; };
  return host;
}

// TBM_SETPOS does not notify the parent, so the scroll message a user's drag would cause is sent
// by hand. A negative position such as -20 fits the message only as a 16-bit word, 65516, while
// the control itself holds the signed value.
void MoveSlider(HWND window, int slider, int position) {
  const HWND control = GetDlgItem(window, slider);
  SendMessageA(control, TBM_SETPOS, TRUE, position);
  SendMessageA(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position),
               reinterpret_cast<LPARAM>(control));
  Pump();
}

std::string TextOf(HWND window, int item) {
  char text[64] = {};
  GetDlgItemTextA(window, item, text, sizeof text);
  return text;
}

// doctest runs the body again for each subcase, so the set-up above and the closing lines below
// the subcases are repeated every time.
TEST_CASE("the picture settings change the developed image") {
  InitCommonControls();
  RegisterFloatingClass();
  test::ScratchFolder profiles;
  BuildWhiteBalancePresets();
  REQUIRE(LoadCameraProfiles(profiles.Folder()));
  // At exposure 0.6 a white of Y = 1 reaches 39321 of 65535 in the largest channel. A gain of half
  // a stop, 0.6 * 1.414 = 0.85, still stays below full scale.
  const test::ChartShot shot = test::PhotographChart(test::kCameraUnderD65, kD65White, 0.6);
  TestApplication app;
  app.image = test::ChartImage(shot, kCell);
  RawColourInfo colour = test::TwoIlluminantCamera();
  // The camera's own response to the light is its as-shot neutral, which is why the as-shot
  // development should make greys neutral.
  colour.asShotNeutral = shot.neutral;
  RawDevelopState state{};
  state.kind = RawDevelopKind::CameraRaw;
  std::snprintf(state.make, sizeof state.make, "Synthetic");
  std::snprintf(state.model, sizeof state.model, "Camera");
  SetRawDevelopState(state, colour);
  REQUIRE(SelectCameraProfile("Synthetic", "Camera"));
  // Has to come before the host is installed, because the navigator callback indexes the developed
  // rows and would read from an empty vector otherwise.
  app.Develop();
  SetPictureSettingsHost(HostFor(app));

  OpenPictureSettingsDialog(nullptr);
  const HWND window = PictureSettingsWindow();
  REQUIRE(window != nullptr);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  CHECK(std::string(className) == "QZFloatingDialog");
  ShowNavigatorPanel(window);
  Pump();
  CHECK(GetNavigatorBitmap() != nullptr);
  CHECK(TextOf(window, IDC_PICTURE_EXPOSURE_VALUE) == "+0.00 EV");
  // As shot under D65: the temperature shown is the light's.
  CHECK(TextOf(window, IDC_PICTURE_TEMPERATURE_VALUE) == "6500 K");
  const std::size_t grey = 21;
  auto [red, blue] = app.RedBlue(grey);
  // Allows two levels of 255 for rounding and for the limits of the colour fit.
  CHECK(std::abs(red - blue) <= 2);
  (void)test::SaveWindowShot(window, "picture_settings_as_shot");

  SUBCASE("a lower temperature than the light turns grey blue") {
    // The slider counts in steps of 50 K, so 3500 K is position 70.
    MoveSlider(window, IDC_PICTURE_TEMPERATURE, 3500 / 50);
    RawDevelopSettings s{};
    GetRawDevelopSettings(&s);
    CHECK(s.whiteBalanceMode == WhiteBalanceMode::Temperature);
    CHECK(s.temperature == 3500.0f);
    CHECK(TextOf(window, IDC_PICTURE_TEMPERATURE_VALUE) == "3500 K");
    const auto [r, b] = app.RedBlue(grey);
    // The scene was lit at about 6500 K; treating its light as the warmer 3500 K makes the
    // correction add blue.
    CHECK(b > r + 20);
    // The entry is found from the preset count, so the check holds however many presets the
    // session has. A hand-set temperature selects count + 1, a measured chart count + 2.
    CHECK(SendDlgItemMessageA(window, IDC_PICTURE_WHITE_BALANCE, CB_GETCURSEL, 0, 0) ==
          static_cast<LRESULT>(SessionWhiteBalancePresets().All().size() + 1));
    (void)test::SaveWindowShot(window, "picture_settings_3500K");
  }
  SUBCASE("exposure brightens the image through the engine") {
    const int before = app.RedBlue(grey).first;
    // Positions are hundredths of a stop: 50 is +0.50 EV, a factor of about 1.414.
    MoveSlider(window, IDC_PICTURE_EXPOSURE, 50);
    CHECK(GetExposureFactor() == doctest::Approx(std::exp2(0.5)));
    CHECK(app.RedBlue(grey).first > before + 10);
    CHECK(TextOf(window, IDC_PICTURE_EXPOSURE_VALUE) == "+0.50 EV");
  }
  SUBCASE("a preset chooses its light, and reset returns to as shot") {
    SendDlgItemMessageA(window, IDC_PICTURE_WHITE_BALANCE, CB_SETCURSEL, 4, 0);  // tungsten
    // CB_SETCURSEL sends no selection notice, so the window learns of the choice just through this
    // message.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_PICTURE_WHITE_BALANCE, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_PICTURE_WHITE_BALANCE)));
    Pump();
    RawDevelopSettings s{};
    GetRawDevelopSettings(&s);
    CHECK(s.whiteBalanceMode == WhiteBalanceMode::Preset);
    CHECK(TextOf(window, IDC_PICTURE_TEMPERATURE_VALUE) == "2850 K");
    // Changes a frame value as well as the engine's settings, so the reset below is shown to
    // restore both.
    MoveSlider(window, IDC_PICTURE_SATURATION, 30);
    CHECK(app.frame.saturation == 30);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_PICTURE_RESET, BN_CLICKED), 0);
    Pump();
    GetRawDevelopSettings(&s);
    CHECK(s == DefaultRawDevelopSettings());
    CHECK(app.frame.saturation == 0);
  }
  SUBCASE("noise strengths are typed or slid into the frame, clamped") {
    SetDlgItemTextA(window, IDC_PICTURE_COLOUR_NOISE_VALUE, "250");
    // Setting the text does not move the focus, so the notice that ends an edit is sent by hand.
    // The typed 250 is then cut to 100.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_PICTURE_COLOUR_NOISE_VALUE, EN_KILLFOCUS), 0);
    CHECK(app.frame.colourNoise == 100);
    MoveSlider(window, IDC_PICTURE_SMOOTHING, 40);
    CHECK(app.frame.luminanceSmoothing == 40);
    CHECK(TextOf(window, IDC_PICTURE_SMOOTHING_VALUE) == "40");
  }
  SUBCASE("an ordinary image leaves only the frame's own settings") {
    bool raw = false;
    PictureSettingsHost host = HostFor(app);
    // This callback refers to a local flag, so the usual host is put back before the subcase ends.
    host.isCameraRaw = [&raw] { return raw; };
    SetPictureSettingsHost(host);
    // The flag alone changes nothing on screen; laying out the controls again makes the window ask
    // the host whether the image is raw.
    LayoutPictureSettingsControls(nullptr);
    CHECK_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_PICTURE_TEMPERATURE)));
    CHECK_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_PICTURE_WHITE_BALANCE)));
    CHECK(IsWindowEnabled(GetDlgItem(window, IDC_PICTURE_SATURATION)));
    // Exposure edits the frame's tone response instead of the engine: a stop is 50.
    MoveSlider(window, IDC_PICTURE_EXPOSURE, 100);
    CHECK(app.frame.exposure == 50);
    // The engine's factor stays at 1, which shows that the move went to the frame alone.
    CHECK(GetExposureFactor() == 1.0);
    MoveSlider(window, IDC_PICTURE_BRIGHTNESS, -20);
    CHECK(app.frame.secondExposure == -20);
    raw = true;
    LayoutPictureSettingsControls(nullptr);
    CHECK(IsWindowEnabled(GetDlgItem(window, IDC_PICTURE_TEMPERATURE)));
    SetPictureSettingsHost(HostFor(app));
  }
  SUBCASE("the chart button, the lock and the basic-mode command") {
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_PICTURE_CHART_PICK, BN_CLICKED), 0);
    CHECK(app.pickStarted);
    // The click on the chart is measured at the next tick; the chart's light becomes the balance.
    const ChartArea area{0, 0, app.image.width, app.image.height};
    ProfileFromColorChecker(&area);
    // Stands in for the tick: the area set above is pending until pixels are supplied, and the
    // dialog is refreshed afterwards to show the new balance.
    REQUIRE(MeasurePendingColourChart(PixelsOf(app.image)));
    UpdatePictureSettingsDialog();
    CHECK(SendDlgItemMessageA(window, IDC_PICTURE_WHITE_BALANCE, CB_GETCURSEL, 0, 0) ==
          static_cast<LRESULT>(SessionWhiteBalancePresets().All().size() + 2));
    ProfileFromColorChecker(nullptr);
    LockPictureSettingsItem();
    CHECK_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_PICTURE_EXPOSURE)));
    CHECK_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_PICTURE_DEVELOP_GROUP)));
    UnlockPictureSettingsItem();
    CHECK(IsWindowEnabled(GetDlgItem(window, IDC_PICTURE_EXPOSURE)));
    SendMessageA(window, WM_COMMAND, 60001, 0);
    CHECK(app.leftBasicMode);
  }

  CloseNavigatorPanel();
  CHECK(GetNavigatorBitmap() == nullptr);
  ClosePictureSettingsDialog();
  CHECK(PictureSettingsWindow() == nullptr);
  // Restores the default settings so the next pass through the body starts as shot again.
  ApplyRawDevelopSettings(DefaultRawDevelopSettings());
  (void)ReleaseCameraProfiles();
}

}  // namespace
}  // namespace vq

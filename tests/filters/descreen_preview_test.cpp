// The sharpening dialog's descreened pane: the frame taken to its descreening resolution and
// given back, the area kept at that resolution, descreened and scaled to the pane.
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "filters/auto_sharpen.h"
#include "filters/descreen_preview.h"
#include "filters/preview_sharpening.h"
#include "filters/screen_pictures.h"

using namespace vq;

namespace {

constexpr int kSize = 128;
constexpr int kDetectionSize = 200;  // detection needs a window of this many pixels

struct Bitmap {
  std::vector<std::uint8_t> pixels;
  DibView view;
  Bitmap(int width, int height) : pixels(static_cast<std::size_t>(width) * height * 4, 0x55) {
    view = ViewRows(pixels.data(), width, height, static_cast<std::uint32_t>(width * 4), 32);
  }
  // The pane's red as a one-plane picture.
  [[nodiscard]] test::PlanarPicture<std::uint8_t> Red() const {
    test::PlanarPicture<std::uint8_t> p{view.width, view.height, 1, {}};
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x) p.samples.push_back(view.Row(y)[x * 4 + 2]);
    return p;
  }
};

FrameSettings DescreenFrame(std::int16_t resolution, float scale) {
  FrameSettings f;
  std::memset(&f, 0, sizeof f);
  f.filterType = FilterType::Descreen;
  f.outputResolution = f.screenRuling = resolution;
  f.scaleX = f.scaleY = scale;
  f.qFactor = 0.5;
  f.quarterTurns = 1;
  f.moirePreviewOff = 1;
  f.colorMode = FrameColorMode::Color;
  f.autoDescreenAdaptation = f.autoDescreenSensitivity = 50.0f;
  return f;
}

// Rows as the chain gives them (green, red, blue in each row) of a 150 lpi screen at 600 dpi.
std::vector<std::uint8_t> ScreenRows(int size, double amplitude, double period = 4.0) {
  const auto picture = test::ScreenPicture<std::uint8_t>(size, size, 3, period, 0.6, amplitude);
  return picture.samples;
}

// The frame switched for the dialog from 600 dpi at 100 percent, with the area kept.
struct Dialog {
  DescreenState state;
  DescreenPreviewState preview;
  FrameSettings frame = DescreenFrame(600, 100.0f);
  DescreenPreviewContext context;
  explicit Dialog(int size = kSize) {
    TakeDescreenPreviewGeometry(frame, {}, preview, state);
    SetScreenRatio(frame, 150.0, state);
    REQUIRE(KeepDescreenSource(preview, ScreenRows(size, 0.3), size, size));
    context.state = &preview;
    context.window = state.filterWindow;
  }
};

}  // namespace

TEST_CASE("the dialog's switch to the descreening resolution is given back exactly") {
  DescreenState state;
  DescreenPreviewState preview;
  const FrameSettings original = DescreenFrame(300, 50.0f);
  FrameSettings frame = original;
  TakeDescreenPreviewGeometry(frame, {}, preview, state);
  CHECK(preview.geometryInForce);
  CHECK(frame.outputResolution == 600);
  CHECK(frame.screenRuling == 600);
  CHECK(frame.scaleX == 100.0f);
  CHECK(frame.qFactor == 1.0);
  CHECK(frame.filterDialogValue == 600);
  CHECK(DescreenScaleOf(frame, preview).x == doctest::Approx(4.0));
  // Choosing again while switched keeps what the first switch saved.
  TakeDescreenPreviewGeometry(frame, {}, preview, state);
  frame.quarterTurns = 3;
  RestoreDescreenPreviewGeometry(frame, preview);
  CHECK_FALSE(preview.geometryInForce);
  CHECK(preview.detectionOff);
  CHECK(frame.outputResolution == original.outputResolution);
  CHECK(frame.screenRuling == original.screenRuling);
  CHECK(frame.scaleX == original.scaleX);
  CHECK(frame.scaleY == original.scaleY);
  CHECK(frame.qFactor == original.qFactor);
  CHECK(frame.quarterTurns == 3);  // the quarter turns are not written back
  // A second restore changes nothing.
  frame.outputResolution = 1234;
  RestoreDescreenPreviewGeometry(frame, preview);
  CHECK(frame.outputResolution == 1234);
}

TEST_CASE(
    "the After pane shows the area descreened, classic and adaptive, and only in the dialog") {
  Dialog dialog;
  Bitmap shown(kSize, kSize);
  ShowDescreenSource(dialog.preview, DescreenScaleOf(dialog.frame, dialog.preview), shown.view);
  const double screen = test::ScreenAmplitude(shown.Red(), 4.0, 20);
  REQUIRE(screen > 20.0);
  for (const bool adaptive : {false, true}) {
    CAPTURE(adaptive);
    dialog.frame.retainEdges = adaptive ? 1 : 0;
    Bitmap pane(kSize, kSize);
    REQUIRE(PrevUSM(shown.view, pane.view, dialog.frame, 0, nullptr, &dialog.context) == false);
    const auto red = pane.Red();
    CHECK(test::ScreenAmplitude(red, 4.0, 20) < screen / 5.0);
    CHECK(test::PlaneMean(red, 0) ==
          doctest::Approx(test::PlaneMean(shown.Red(), 0)).epsilon(0.03));
  }
  // Outside the dialog, or with the switch given back, the pane is the area as read.
  Bitmap plain(kSize, kSize);
  (void)PrevUSM(shown.view, plain.view, dialog.frame, 0, nullptr);
  CHECK(plain.pixels == shown.pixels);
  RestoreDescreenPreviewGeometry(dialog.frame, dialog.preview);
  (void)PrevUSM(shown.view, plain.view, dialog.frame, 0, nullptr, &dialog.context);
  CHECK(plain.pixels == shown.pixels);
}

TEST_CASE("new data read is descreened anew, not taken from the last result") {
  for (const bool adaptive : {false, true}) {
    CAPTURE(adaptive);
    Dialog dialog;
    dialog.frame.retainEdges = adaptive ? 1 : 0;
    Bitmap pane(kSize, kSize);
    REQUIRE(RenderDescreenPreview(pane.view, pane.view.Bounds(), dialog.frame, dialog.context));
    // A flat grey area read next: the same ratio, yet the pane is that grey.
    const std::vector<std::uint8_t> flat(std::size_t{3} * kSize * kSize, 90);
    REQUIRE(KeepDescreenSource(dialog.preview, flat, kSize, kSize));
    REQUIRE(RenderDescreenPreview(pane.view, pane.view.Bounds(), dialog.frame, dialog.context));
    CHECK(pane.view.Row(kSize / 2)[kSize / 2 * 4 + 2] == doctest::Approx(90).epsilon(0.02));
  }
}

TEST_CASE("the screen is detected once on new data; a ruling too coarse is reported") {
  Dialog dialog(kDetectionSize);
  // A pane the area read does not cover: only the detection runs.
  dialog.preview.saved.outputResolution = 300;
  double detected = 0.0;
  int failures = 0;
  dialog.context.request.detect = true;
  dialog.context.request.detected = [&](double ratio) { detected = ratio; };
  dialog.context.request.detectionFailed = [&] { ++failures; };
  Bitmap pane(kDetectionSize, kDetectionSize);
  (void)RenderDescreenPreview(pane.view, pane.view.Bounds(), dialog.frame, dialog.context);
  CHECK(detected == doctest::Approx(0.2).epsilon(0.1));
  detected = 0.0;
  (void)RenderDescreenPreview(pane.view, pane.view.Bounds(), dialog.frame, dialog.context);
  CHECK(detected == 0.0);
  CHECK(failures == 0);

  // Waves 150 pixels apart would be a ruling under 15 lines per inch.
  REQUIRE(KeepDescreenSource(dialog.preview, ScreenRows(kDetectionSize, 0.3, 150.0), kDetectionSize,
                             kDetectionSize));
  (void)RenderDescreenPreview(pane.view, pane.view.Bounds(), dialog.frame, dialog.context);
  CHECK(failures == 1);
  // An area smaller than the detector's window holds nothing it can measure.
  constexpr int kSmall = 150;
  REQUIRE(KeepDescreenSource(dialog.preview, ScreenRows(kSmall, 0.3), kSmall, kSmall));
  Bitmap small(kSmall, kSmall);
  (void)RenderDescreenPreview(small.view, small.view.Bounds(), dialog.frame, dialog.context);
  CHECK(failures == 2);
  CHECK(detected == 0.0);
}

/*
 * Links the picture-settings window to the running main window, and turns a click on a colour
 * chart into a profile. The window reaches the run only through a set of callbacks, which read and
 * write the current frame's development values and draw the histogram and navigator. A chart pick
 * takes two steps: the click is converted to source pixels and left pending, and a later call
 * measures it on a fresh decode of the source file. After a measurement the preview is rendered
 * again before the views that depend on it are refreshed.
 */
#include "host/main_window_picture_settings.h"

#include <algorithm>
#include <cstring>

#include "ui/gdi_handles.h"
#include "formats/byte_source.h"
#include "host/main_window_frames.h"
#include "host/main_window_state.h"
#include "host/own_windows.h"
#include "host/resource_ids.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_store.h"
#include "raw/colour_chart.h"
#include "raw/develop_session.h"
#include "raw/dng_decoder.h"
#include "raw/navigator_panel.h"
#include "raw/picture_settings_host.h"
#include "raw/picture_settings_window.h"
#include "raw/raw_orientation.h"
#include "ui/dib_colour_passes.h"
#include "ui/packed_dib.h"

namespace vq {
namespace {

// The square of the preview around a chart-pick click.
constexpr int kChartPickSize = 16;
constexpr int kDibBits = 24;
constexpr int kHistogramLevels = 256;

void RerenderAfterDevelopment() {
  // The preview goes first because RenderNavigatorRows takes its picture from the preview's
  // images; refreshed earlier, the panel could show the old development.
  if (PreviewContext* const preview = RunningPreview()) RerenderPreview(*preview, true, true, true);
  RefreshNavigatorPanel();
  InvalidatePictureSettingsPreview();
}

// Red, green and blue counts of what the preview shows, each drawn as a line scaled to the
// fullest level of all three.
void PaintDisplayHistogram(HDC dc, const RECT& r) {
  const PreviewContext* const preview = RunningPreview();
  if (preview == nullptr) return;
  DibLock lock(preview->store.displayImage);
  if (!lock || !lock.View().HasColourPixels() || r.right - r.left < 2 || r.bottom - r.top < 2) {
    return;
  }
  Histogram red{};
  Histogram green{};
  Histogram blue{};
  const DibView& view = lock.View();
  HistogramOfDibRect(view, false, DibHistograms{&red, &green, &blue, nullptr, nullptr},
                     view.Bounds(), nullptr, nullptr);
  // Starting at 1 keeps the division below valid when all three histograms are empty.
  std::uint32_t fullest = 1;
  for (const Histogram* h : {&red, &green, &blue}) {
    fullest = std::max(fullest, *std::max_element(h->begin(), h->end()));
  }
  const int width = r.right - r.left - 1;
  const int height = r.bottom - r.top - 2;
  const std::pair<const Histogram*, COLORREF> lines[] = {
      {&red, RGB(200, 0, 0)}, {&green, RGB(0, 160, 0)}, {&blue, RGB(0, 0, 220)}};
  for (const auto& [counts, colour] : lines) {
    const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
    const HGDIOBJ old = SelectObject(dc, pen.Get());
    for (int level = 0; level < kHistogramLevels; ++level) {
      const int x = r.left + 1 + level * width / (kHistogramLevels - 1);
      // A count of zero lies on r.bottom - 1 and the fullest level on r.top + 1: with top 0 and
      // bottom 100, height is 98 and y runs from 99 up to 1. The product is taken in double
      // because a large count times the height could overflow 32 bits.
      const int y =
          r.bottom - 1 - static_cast<int>(static_cast<double>((*counts)[level]) * height / fullest);
      if (level == 0) {
        MoveToEx(dc, x, y, nullptr);
      } else {
        LineTo(dc, x, y);
      }
    }
    // The old pen must be back in the DC before `pen` is destroyed at the end of this pass, since
    // GDI does not delete a pen that is still selected.
    SelectObject(dc, old);
  }
}

// The lambdas capture nothing and look up the running window, frame and source on each call, so
// the host holds no pointer that could outlive the main window's run.
PictureSettingsHost MakeHost() {
  PictureSettingsHost host;
  host.isCameraRaw = [] {
    return CurrentSourceImage().HasSource() && CurrentSourceImage().IsCameraRaw();
  };
  host.readFrame = []() -> std::optional<PictureFrameValues> {
    if (const MainWindowSession* g = RunningMainWindow(); g == nullptr || g->frames.Empty()) {
      return std::nullopt;
    }
    return PictureValuesOf(MainCurrentFrame());
  };
  host.writeFrame = [](const PictureFrameValues& values) {
    if (const MainWindowSession* g = RunningMainWindow(); g && !g->frames.Empty()) {
      SetPictureValues(&MainCurrentFrame(), values);
    }
  };
  host.developmentChanged = RerenderAfterDevelopment;
  // The mode set here lasts until PickColourChartAt puts it back to Normal.
  host.startChartPick = [] {
    if (MainWindowSession* g = RunningMainWindow()) g->mouseMode = MouseMode::ColorCheckerPick;
  };
  host.paintHistogram = PaintDisplayHistogram;
  host.renderNavigator = RenderNavigatorRows;
  return host;
}

// The source's camera values, decoded anew: the preview holds only developed samples.
bool MeasureChartOnSource() {
  const SourceImageState& source = CurrentSourceImage();
  std::unique_ptr<ByteSource> bytes = ByteSource::OpenFile(source.SourcePath());
  if (bytes == nullptr) {
    return false;
  }
  RawImage image;
  if (DecodeDng(*bytes, image) != DngError::None) {
    return false;
  }
  // The chart was picked on the preview, which shows the image upright.
  const RawImage upright = UprightRawImage(image);
  return MeasurePendingColourChart(PixelsOf(upright));
}

}  // namespace

PictureFrameValues PictureValuesOf(const FrameSettings& frame) {
  return PictureFrameValues{frame.rawExposure, frame.rawExposureSecond, frame.rawSaturation,
                            frame.rawFilterFirstStage, frame.rawFilterSecondStage};
}

// The inverse of PictureValuesOf: a value added to one must be added to the other, or an edit is
// lost between window and frame. The first filter stage carries colour noise, the second luminance
// smoothing.
void SetPictureValues(FrameSettings* frame, const PictureFrameValues& values) {
  frame->rawExposure = values.exposure;
  frame->rawExposureSecond = values.secondExposure;
  frame->rawSaturation = values.saturation;
  frame->rawFilterFirstStage = values.colourNoise;
  frame->rawFilterSecondStage = values.luminanceSmoothing;
}

void ConnectPictureSettings() { SetPictureSettingsHost(MakeHost()); }

void ShowPictureSettingsForSource(HWND mainWindow) {
  if (CurrentSourceImage().HasSource() && CurrentSourceImage().IsCameraRaw()) {
    OpenPictureSettingsDialog(mainWindow);
    LayoutPictureSettingsControls(mainWindow);
  } else {
    ClosePictureSettingsDialog();
  }
  // Runs after both branches, so the stored handle follows a closing as well as an opening.
  SetPictureSettingsHandle(PictureSettingsWindow());
}

void ClosePictureSettings() {
  // The dialog is closed while its host is still connected; the callbacks are emptied last.
  ClosePictureSettingsDialog();
  SetPictureSettingsHandle(nullptr);
  SetPictureSettingsHost({});
}

void PickColourChartAt(HWND mainWindow, POINT inPreview) {
  // The pick mode ends before any check, so a click that yields no area still returns the mouse to
  // normal.
  if (MainWindowSession* g = RunningMainWindow()) g->mouseMode = MouseMode::Normal;
  const SourceImageState& source = CurrentSourceImage();
  HWND item = GetDlgItem(mainWindow, IDC_MAIN_PREVIEW);
  RECT client{};
  if (!source.IsCameraRaw() || item == nullptr || !GetClientRect(item, &client)) {
    return;
  }
  RECT square{inPreview.x - kChartPickSize / 2, inPreview.y - kChartPickSize / 2,
              inPreview.x + kChartPickSize / 2, inPreview.y + kChartPickSize / 2};
  // Near an edge the square shrinks: a click at x = 3 spans -5 to 11 and is cut to 0 to 11. A
  // click outside the control leaves an empty square.
  IntersectRect(&square, &square, &client);
  const FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr) return;
  const FramePreviewMapping mapping(*preview);
  const ShortRect pixels{
      static_cast<std::int16_t>(square.top), static_cast<std::int16_t>(square.left),
      static_cast<std::int16_t>(square.bottom), static_cast<std::int16_t>(square.right)};
  const RectD scan = mapping.PreviewToScan(pixels);
  const PointD extent = source.ScanExtent();
  if (extent.x <= 0.0 || extent.y <= 0.0) {
    return;
  }
  // Scan units to the image's pixels, kept inside the image.
  const double perX = source.Info().width / extent.x;
  const double perY = source.Info().height / extent.y;
  // With 6000 pixels across an extent of 20, perX is 300, so a scan x of 2.5 becomes pixel 750.
  // Clamping comes before the cast because converting a negative double to an unsigned type is
  // undefined.
  const auto left =
      static_cast<std::uint32_t>(std::clamp(scan.x * perX, 0.0, double(source.Info().width)));
  const auto top =
      static_cast<std::uint32_t>(std::clamp(scan.y * perY, 0.0, double(source.Info().height)));
  const auto right = static_cast<std::uint32_t>(
      std::clamp((scan.x + scan.width) * perX, 0.0, double(source.Info().width)));
  const auto bottom = static_cast<std::uint32_t>(
      std::clamp((scan.y + scan.height) * perY, 0.0, double(source.Info().height)));
  // Clamping and truncation can leave no whole pixel, and such an area is not queued.
  if (right <= left || bottom <= top) {
    return;
  }
  const ChartArea area{left, top, right - left, bottom - top};
  ProfileFromColorChecker(&area);
  UpdatePictureSettingsDialog();
}

// While the preview is not valid this returns early and the chart stays pending for a later call.
bool MeasurePendingChartForPreview() {
  const SourceImageState& source = CurrentSourceImage();
  const PreviewContext* const preview = RunningPreview();
  if (!PendingColourChart() || !source.IsCameraRaw() || preview == nullptr ||
      !preview->store.preview16Valid) {
    return false;
  }
  const bool made = MeasureChartOnSource();
  if (!made) {
    // A chart that gives no profile is not measured again on every tick.
    ProfileFromColorChecker(nullptr);
    MessageBeep(MB_ICONWARNING);
  }
  // Both refreshes also run after a failed measurement, so the window stops showing a pending
  // pick.
  UpdatePictureSettingsDialog();
  RerenderAfterDevelopment();
  return made;
}

bool RenderNavigatorRows(int width, int height, std::vector<std::uint8_t>& rows) {
  PreviewContext* const preview = RunningPreview();
  if (width <= 0 || height <= 0 || preview == nullptr) {
    return false;
  }
  // The render image is the whole picture unless the preview is zoomed; then the cache of
  // the whole picture is rendered into an image of its own.
  PackedDib whole;
  // `whole` is declared outside the zoom branch because `picture` may point to it until the
  // stretch is done.
  const PackedDib* picture = &preview->store.renderImage;
  PreviewEnvironment& env = preview->env;
  if (env.zoomed) {
    // The cache of the mode is the zoom's while zoomed; the whole picture is the other one.
    env.zoomed = false;
    const bool loaded = LoadPreviewFromCache(*preview, &whole);
    // The flag is restored before the result is tested, so a failed load cannot leave the preview
    // marked as unzoomed.
    env.zoomed = true;
    if (!loaded) {
      return false;
    }
    picture = &whole;
  }
  const PackedDib target = CreateDib(height, width, kDibBits, true);
  if (!*picture || !target ||
      !StretchDibIntoDib(*picture, DibBounds(*picture), target, DibRect{0, 0, width, height})) {
    return false;
  }
  DibLock lock(target);
  if (!lock) {
    return false;
  }
  const DibView& view = lock.View();
  // The stride includes the row padding: 101 pixels take 303 bytes and a stride of 304. `rows` is
  // touched only here, so every failure above leaves the caller's buffer as it was.
  rows.resize(static_cast<std::size_t>(view.stride) * view.height);
  std::memcpy(rows.data(), view.pixels, rows.size());
  return true;
}

}  // namespace vq

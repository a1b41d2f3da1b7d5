/*
 * Draws the descreening preview from a kept copy of the source pixels. KeepDescreenSource stores
 * the pixels and TakeDescreenPreviewGeometry saves the frame's settings and puts the preview
 * resolution in force. RenderDescreenPreview can then measure the screen, filter the source when
 * the cached result does not fit the ratio, and scale the result into the pane. The state object
 * links these calls: it holds the source, both cached results with their ratios, and the detection
 * flags. After RestoreDescreenPreviewGeometry rendering answers false until the geometry is taken
 * again.
 */
#include "filters/descreen_preview.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/error_log.h"
#include "filters/adaptive_descreen.h"
#include "filters/auto_sharpen.h"
#include "filters/classic_descreen.h"
#include "filters/low_pass_fir.h"
#include "filters/screen_detector.h"

namespace vq {
namespace {

constexpr std::int32_t kPlanes = 3;
constexpr std::int32_t kTileBorder = 12;
constexpr std::int32_t kBlockSize = 75;
constexpr int kPixelBytes = 4;
// Detection needs an area of at least two thirds of its window each way.
constexpr double kLeastDetectionSide = ScreenDetector8::kWindow / 1.5;
// A ruling under this many lines per inch is no screen the detection can have found.
constexpr double kLeastDetectedRuling = 15.0;

bool IsDescreenType(FilterType t) {
  return t == FilterType::Descreen || t == FilterType::DescreenAndSharpen;
}

// The screen ratio measured on the kept source; 1.0 when nothing could be measured.
double DetectScreen(const DescreenPreviewState& p, std::int32_t resolution) {
  // The detector measures whole windows: a smaller area holds none.
  if (p.source.Width() < ScreenDetector8::kWindow || p.source.Height() < ScreenDetector8::kWindow)
    return 1.0;
  ScreenDetector8 detector;
  // This is the detector's own buffer, so filling it hands over the source. It gets the source's
  // dimensions, which lets one copy carry all planes.
  ImageBuffer8& image = detector.Image();
  if (!image.Allocate(p.source.Height(), p.source.Width(), kPlanes)) return 1.0;
  std::memcpy(image.Data(), p.source.Data(), static_cast<std::size_t>(p.source.SampleCount()));
  detector.SetResolution(resolution);
  detector.SetDefaults();
  detector.AutomaticScreenDetect();
  return detector.Result();
}

// The classic filter over each plane of the kept source, into the descreened image.
bool DescreenClassic(DescreenPreviewState& p, double cutoff, std::int32_t window) {
  LowPassFir fir;
  (void)fir.Design(cutoff, window, static_cast<std::int32_t>(FirWindow::HannSinc));
  fir.Build2D();
  if (!p.descreened.Allocate(p.source.Height(), p.source.Width(), kPlanes)) return false;
  std::memcpy(p.descreened.Data(), p.source.Data(),
              static_cast<std::size_t>(p.source.SampleCount()));
  const std::size_t planeSamples = std::size_t{1} * p.source.Width() * p.source.Height();
  for (std::int32_t plane = 0; plane < kPlanes; ++plane) {
    // The buffer holds whole planes one after another, while a three-plane view would have them
    // alternate row by row, so each plane goes in as an image of its own.
    const PlanarRowImage view{{p.descreened.Data() + planeSamples * plane, planeSamples},
                              p.source.Width(),
                              p.source.Height(),
                              1,
                              8};
    if (!DescreenPlanarRows(view, fir.Kernel2D(), fir.Length(), {})) {
      // Render has already recorded the new ratio, so only the missing data makes the next call
      // filter again instead of showing half-filtered planes.
      p.descreened.Free();
      return false;
    }
  }
  return true;
}

// The adaptive descreener on a tile of the kept source, kept until the ratio changes.
bool DescreenAdaptive(DescreenPreviewState& p, const FrameSettings& frame, double ratio,
                      SimdPath path) {
  PaddedTile8 tile;
  PaddedTile8 work;
  tile.Create(p.source.Width(), p.source.Height(), kPlanes, kTileBorder);
  work.Create(p.source.Width(), p.source.Height(), kPlanes, kTileBorder);
  if (!tile.LoadFromImageBuffer(p.source) || !work.CopyPixels(tile)) return false;
  if (frame.colorMode != FrameColorMode::Color) {
    (void)tile.AverageToGrey();
    (void)work.AverageToGrey();
  }
  const AdaptiveDescreenSettings settings{frame.retainText != 0, ratio, kBlockSize,
                                          frame.autoDescreenSensitivity,
                                          frame.autoDescreenAdaptation};
  // The result is left in `tile`. On any other outcome p.adaptive stays empty, as Render freed it
  // before this call.
  if (DescreenAdap(tile, work, settings, {}, path) != DescreenOutcome::Done) return false;
  p.adaptive = std::move(tile);
  return true;
}

// Truncates, so a caller that wants rounding adds 0.5 first: 2 * 1.3 + 0.5 = 3.1 gives column 3.
// Positions past the right or bottom edge give 0; x and y must not be negative.
std::uint8_t NearestSample(const ImageBuffer8& image, double x, double y, std::int32_t plane) {
  const auto column = static_cast<std::int64_t>(x);
  const auto row = static_cast<std::int64_t>(y);
  if (column >= image.Width() || row >= image.Height()) return 0;
  return image.At(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), plane);
}

void FillFromClassic(const DescreenPreviewState& p, const DescreenPreviewScale& s,
                     const DibView& target, const DibRect& area) {
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    std::uint8_t* out = target.Row(y) + std::ptrdiff_t{area.left} * kPixelBytes;
    for (std::int32_t x = area.left; x < area.right; ++x, out += kPixelBytes) {
      // The pane's bytes run blue, green, red and the planes red, green, blue, so byte 0 takes
      // plane 2. The fourth byte keeps its value.
      for (std::int32_t b = 0; b < kPlanes; ++b)
        out[b] = NearestSample(p.descreened, x * s.x + 0.5, y * s.y + 0.5, kPlanes - 1 - b);
    }
  }
}

void FillFromAdaptive(const DescreenPreviewState& p, const DescreenPreviewScale& s,
                      const DibView& target, const DibRect& area) {
  // A copy is scaled because Rescale changes the tile itself, and the cached one must keep the
  // source's scale for the next area.
  PaddedTile8 shown;
  shown.Create(p.adaptive.Width(), p.adaptive.Height(), kPlanes, p.adaptive.Border());
  (void)shown.CopyPixels(p.adaptive);
  // The tile from the source's origin to the area's far corner, at the pane's scale.
  shown.Rescale(1.0 / s.y, 1.0 / s.x, area.bottom, area.right);
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    std::uint8_t* out = target.Row(y) + std::ptrdiff_t{area.left} * kPixelBytes;
    for (std::int32_t x = area.left; x < area.right; ++x, out += kPixelBytes) {
      for (std::int32_t b = 0; b < kPlanes; ++b) out[b] = shown.SampleAt(y, x, kPlanes - 1 - b);
    }
  }
}

// Runs the detection when the dialog asks for it and the data read has not been measured;
// answers the ratio the render descreens with.
double DetectIfWanted(DescreenPreviewState& p, const FrameSettings& frame, const DibRect& area,
                      const DescreenPreviewRequest& request) {
  const double ratio = frame.filterParameter;
  if (!request.detect || p.detectionOff || p.detectionDone || !p.source.HasData() ||
      area.right - area.left < kLeastDetectionSide ||
      area.bottom - area.top < kLeastDetectionSide) {
    return ratio;
  }
  // Set before measuring, so that a failed detection is not repeated at each redraw of the same
  // source.
  p.detectionDone = true;
  const double value = DetectScreen(p, frame.outputResolution);
  // A value of 1.0 means nothing was measured. At a resolution of 300 a ratio of 0.03 gives a
  // ruling of 0.03 * 300 * 1.25 = 11.25 and is rejected, while 0.05 gives 18.75 and passes.
  if (value >= 1.0 || value * frame.outputResolution * 1.25 < kLeastDetectedRuling) {
    if (request.detectionFailed) request.detectionFailed();
    return ratio;
  }
  p.detectedValue = static_cast<float>(value);
  if (request.detected) request.detected(value);
  // Replaces the frame's ratio for this render only. The frame is not changed here, so the next
  // render reads filterParameter again.
  return value;
}

bool Render(const DibView& target, const DibRect& area, const FrameSettings& frame,
            DescreenPreviewState& p, std::int32_t window, const DescreenPreviewRequest& request) {
  const double ratio = DetectIfWanted(p, frame, area, request);
  const DescreenPreviewScale s = DescreenScaleOf(frame, p);
  // The area's far corner must map inside the source: with s.x = 1.5, an area ending at column 400
  // needs 600 source columns.
  if (!p.source.HasData() || area.right * s.x > p.source.Width() ||
      area.bottom * s.y > p.source.Height()) {
    return false;
  }
  if (frame.retainEdges != 0) {
    if (!p.adaptive.HasData() || ratio != p.adaptiveValue) {
      // Freed first, so the old and new tiles do not take up memory together and a failure leaves
      // no tile of another ratio behind.
      p.adaptive.Free();
      if (!DescreenAdaptive(p, frame, ratio, request.path)) return false;
      p.adaptiveValue = ratio;
    }
    FillFromAdaptive(p, s, target, area);
    return true;
  }
  if (!p.descreened.HasData() || ratio != p.cachedValue) {
    // scaleX is a percentage: a ratio of 0.3 at scale 50 gives a cutoff of 0.6.
    const double cutoff = ratio / (static_cast<double>(frame.scaleX) / 100.0);
    p.cachedValue = ratio;
    if (!DescreenClassic(p, cutoff, window)) return false;
    // A new classic result lifts the stop that RestoreDescreenPreviewGeometry puts on detection.
    p.detectionOff = false;
  }
  FillFromClassic(p, s, target, area);
  return true;
}

}  // namespace

DescreenPreviewScale DescreenScaleOf(const FrameSettings& frame,
                                     const DescreenPreviewState& state) {
  // The scale is the number of source pixels per pane pixel. A saved resolution of 300 at 50
  // percent counts as 150, so a frame now at 300 steps two source pixels at a time. The tests for
  // zero below keep the default scale instead of dividing by zero.
  const double x = state.saved.outputResolution * static_cast<double>(state.saved.scaleX) / 100.0;
  const double y = state.saved.outputResolution * static_cast<double>(state.saved.scaleY) / 100.0;
  DescreenPreviewScale s;
  if (x > 0.0) s.x = frame.outputResolution / x;
  if (y > 0.0) s.y = frame.outputResolution / y;
  return s;
}

bool KeepDescreenSource(DescreenPreviewState& state, std::span<const std::uint8_t> rows,
                        std::int32_t width, std::int32_t height) {
  const std::size_t rowSamples = std::size_t{kPlanes} * std::max(width, 0);
  if (width <= 0 || height <= 0 || rows.size() < rowSamples * height ||
      !state.source.Allocate(height, width, kPlanes)) {
    // Without a source, Render answers false instead of working on pixels that no longer belong to
    // the request.
    state.source.Free();
    return false;
  }
  // The chain's planes are green, red, blue; the source keeps red, green, blue.
  constexpr std::int32_t kFromPlane[kPlanes] = {1, 0, 2};
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* line = rows.data() + rowSamples * y;
    // An input row holds its three planes side by side. At width 100 green starts at 0, red at 100
    // and blue at 200, so plane 0 of the source, red, is copied from offset 100.
    for (std::int32_t plane = 0; plane < kPlanes; ++plane) {
      std::memcpy(state.source.PlaneRow(y, plane),
                  line + std::size_t{1} * kFromPlane[plane] * width,
                  static_cast<std::size_t>(width));
    }
  }
  // New data: both results are made anew, and the screen may be detected on it.
  state.cachedValue += 0.01;
  state.adaptiveValue += 0.01;
  state.detectionOff = false;
  state.detectionDone = false;
  return true;
}

void ShowDescreenSource(const DescreenPreviewState& state, const DescreenPreviewScale& scale,
                        const DibView& target) {
  // Limits the loops to the smaller of pane and source; pane pixels beyond that are not touched.
  // With a scale of 2 and a source 600 wide, columns from 300 on map past its edge and become
  // black.
  const std::int32_t width = std::min(target.width, state.source.Width());
  const std::int32_t height = std::min(target.height, state.source.Height());
  for (std::int32_t y = 0; y < height; ++y) {
    std::uint8_t* out = target.Row(y);
    for (std::int32_t x = 0; x < width; ++x, out += kPixelBytes) {
      for (std::int32_t b = 0; b < kPlanes; ++b)
        out[b] = NearestSample(state.source, x * scale.x, y * scale.y, kPlanes - 1 - b);
      out[3] = 0;
    }
  }
}

bool RenderDescreenPreview(const DibView& target, const DibRect& area, const FrameSettings& frame,
                           DescreenPreviewContext& context) {
  // The geometry has to be in force because the pane's scale is worked out from the saved
  // settings. An empty or reversed area is refused before any filtering starts.
  if (context.state == nullptr || !IsDescreenType(frame.filterType) ||
      !context.state->geometryInForce || area.right <= area.left || area.bottom <= area.top) {
    return false;
  }
  try {
    return Render(target, area, frame, *context.state, context.window, context.request);
  } catch (const std::bad_alloc&) {
    // Only a shortage of memory is caught here; other exceptions pass on to the caller.
    WriteErrorLog(ErrorLogInstance(), "SharpDescreen PrevUSM failed");
    return false;
  }
}

void TakeDescreenPreviewGeometry(FrameSettings& frame,
                                 std::span<const std::int16_t> sourceResolutions,
                                 DescreenPreviewState& p, DescreenState& state) {
  // Saves on the first call only. A second call while the geometry is in force would otherwise
  // overwrite the user's settings with those chosen for the preview.
  if (!p.geometryInForce) {
    p.saved = {};
    p.saved.qFactor = frame.qFactor;
    p.saved.screenRuling = frame.screenRuling;
    p.saved.outputResolution = frame.outputResolution;
    p.saved.scaleX = frame.scaleX;
    p.saved.scaleY = frame.scaleY;
    p.saved.quarterTurns = frame.quarterTurns;
  }
  ChooseDescreenResolution(frame, false, sourceResolutions, state);
  // The screen ratio is taken at this resolution from now on.
  frame.filterDialogValue = frame.outputResolution;
  p.geometryInForce = true;
}

void RestoreDescreenPreviewGeometry(FrameSettings& frame, DescreenPreviewState& p) {
  // Makes a second restore harmless: without this test it would write old saved values over
  // settings changed since.
  if (!p.geometryInForce) return;
  p.geometryInForce = false;
  frame.qFactor = p.saved.qFactor;
  frame.screenRuling = p.saved.screenRuling;
  frame.outputResolution = p.saved.outputResolution;
  frame.scaleX = p.saved.scaleX;
  frame.scaleY = p.saved.scaleY;
  // Keeps detection from running until a new source is kept or a new classic result is made.
  p.detectionOff = true;
}

}  // namespace vq

#include "pipeline/prescan.h"

#include <algorithm>
#include <vector>

#include "pipeline/prescan_cache.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/processing_run.h"
#include "pipeline/resource_ids.h"

namespace vq {

namespace {

constexpr std::int32_t kBandLines = 10;
constexpr std::int32_t kMonochromeBandLines = 30;
// The prescan record keeps the preview's size in 16 bits.
constexpr std::int32_t kLargestPreviewSide = 32767;

// Restores the prescan record whatever way the prescan ends.
class PrescanSettingsGuard {
 public:
  explicit PrescanSettingsGuard(FrameSettings* settings) : settings_(settings), saved_(*settings) {}
  ~PrescanSettingsGuard() { *settings_ = saved_; }
  PrescanSettingsGuard(const PrescanSettingsGuard&) = delete;
  PrescanSettingsGuard& operator=(const PrescanSettingsGuard&) = delete;

 private:
  FrameSettings* settings_;
  FrameSettings saved_;
};

PrescanAreaDevice AreaDevice(const SourceImageState& source) {
  const SourceDeviceInfo& device = source.DeviceInfo();
  return {source.ScanExtent(), &source.Steps(), device.minScalePercent, device.maxScalePercent,
          device.scaleStepPercent};
}

void Report(int messageId) {
  if (PreviewEnv().reportError) PreviewEnv().reportError(messageId);
}

// Rows of the 16-bit preview through the screen path into the render image.
bool ShowPreviewRows(std::int32_t first, std::int32_t count, bool cameraRaw) {
  PreviewImageStore& store = PreviewStore();
  const std::int32_t w = store.width;
  const SampleLayout planar{3 * w, 1, w};
  const std::uint16_t* rows = store.preview16.data() + static_cast<std::size_t>(first) * 3 * w;
  std::vector<std::uint16_t> converted;
  if (cameraRaw) {
    converted.resize(static_cast<std::size_t>(count) * 3 * w);
    if (!ConvertRawColours(store.display.raw, &store.display.rawCurves, rows, planar,
                           converted.data(), planar, count, w, false)) {
      return false;
    }
    rows = converted.data();
  }
  DibLock lock(store.renderImage);
  if (!lock) return false;
  const DibView& view = lock.View();
  std::uint8_t* target = view.Row(first) + 2;
  const ByteLayout to{view.stride, 4, -1};
  if (PreviewEnv().options->Internal_Negative == 0) {
    return ApplyDisplayTransform(store.display, {}, rows, planar, target, to, count, w, false);
  }
  return ConvertForDisplay(store.display, rows, planar, target, to, count, w, false);
}

void CopyRowsToDisplay(std::int32_t first, std::int32_t count) {
  PreviewImageStore& store = PreviewStore();
  CopyDibRect(store.renderImage, store.displayImage, DibRect{0, first, store.width, first + count});
}

struct BandLoop {
  std::int32_t rowsDone = 0;
  bool interrupted = false;
  bool failed = false;
};

BandLoop ReadBands(ProcessingRunState& run, bool grey, bool cameraRaw, bool silent) {
  PreviewImageStore& store = PreviewStore();
  PreviewEnvironment& env = PreviewEnv();
  BandLoop loop;
  const std::int32_t bandLines = grey ? kMonochromeBandLines : kBandLines;
  std::vector<std::uint8_t> band(run.OutputLineBytes() * bandLines);
  while (loop.rowsDone < store.height) {
    const bool stop = env.checkInterrupt && env.checkInterrupt();
    const std::int32_t want = std::min(bandLines, store.height - loop.rowsDone);
    std::int32_t made = 0;
    const BandResult result = ProcessImageBand(run, stop, band, loop.rowsDone, want, &made);
    if (stop) {
      loop.interrupted = true;
      return loop;
    }
    if (result == BandResult::Failed) {
      loop.failed = true;
      return loop;
    }
    made = std::min(made, store.height - loop.rowsDone);
    if (made > 0) {
      const auto* lines = reinterpret_cast<const std::uint16_t*>(band.data());
      if (!StorePreviewLine(lines, loop.rowsDone, made, grey) ||
          !ShowPreviewRows(loop.rowsDone, made, cameraRaw && !grey)) {
        ReleaseProcessingRun(run);
        loop.failed = true;
        return loop;
      }
      if (!silent) {
        CopyRowsToDisplay(loop.rowsDone, made);
        if (env.bandReady) env.bandReady(loop.rowsDone, made);
      }
      loop.rowsDone += made;
    }
    if (result == BandResult::Finished) break;
  }
  if (run.Prepared()) ReleaseProcessingRun(run);
  // A run that ends before the preview is full delivered a short image.
  loop.failed = loop.rowsDone < store.height;
  return loop;
}

// The previous picture under the new lines, stretched to the new size when it differs.
void ShowKeptPicture(const PackedDib& kept) {
  PreviewImageStore& store = PreviewStore();
  const DibRect whole{0, 0, store.width, store.height};
  if (DibWidth(kept) == store.width && DibHeight(kept) == store.height) {
    CopyDibPixels(kept, store.renderImage);
  } else if (!StretchDibIntoDib(kept, DibBounds(kept), store.renderImage, whole)) {
    return;
  }
  CopyDibPixels(store.renderImage, store.displayImage);
}

class RunningFlag {
 public:
  RunningFlag() { PreviewStore().prescanRunning = true; }
  ~RunningFlag() { PreviewStore().prescanRunning = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;
};

}  // namespace

PrescanResult RunPrescan(std::int32_t previewWidth, std::int32_t previewHeight, bool silent) {
  PreviewEnvironment& env = PreviewEnv();
  PreviewImageStore& store = PreviewStore();
  FreePreviewImages();
  if (env.source == nullptr || !env.source->HasSource() || env.options == nullptr ||
      env.prescanSettings == nullptr || previewWidth <= 0 || previewHeight <= 0 ||
      previewWidth > kLargestPreviewSide || previewHeight > kLargestPreviewSide) {
    return PrescanResult::Failed;
  }
  FrameSettings& prescan = *env.prescanSettings;
  const PrescanSettingsGuard restore(&prescan);
  const RunningFlag running;
  const bool mono = env.options->Special_Prescan_Monochrome != 0 &&
                    env.options->Special_Colour_Filter >= 1 && env.options->Special_Colour_Filter <= 3;
  const bool grey = mono || env.source->Info().planes == 1;
  prescan.bitsPerSample = 16;
  prescan.colorMode = static_cast<std::int32_t>(grey ? FrameColorMode::Grey : FrameColorMode::Color);
  prescan.outputWidth = static_cast<std::uint16_t>(previewWidth);
  prescan.outputHeight = static_cast<std::uint16_t>(previewHeight);
  if (env.currentFrame != nullptr) {
    // The focus settings of the frame being edited go with the prescan.
    const FrameSettings& frame = *env.currentFrame;
    prescan.focusMode = silent ? 0 : frame.focusMode;
    std::copy(std::begin(frame.focusPoint), std::end(frame.focusPoint), prescan.focusPoint);
    prescan.focusValue = frame.focusValue;
    prescan.prescanFocusValue = frame.prescanFocusValue;
  }
  const PointD extent = env.source->ScanExtent();
  const RectD whole{0, 0, extent.x, extent.y};
  ComputePrescanArea(&prescan, env.zoomed ? env.zoomBox.box : whole, ZoomMargins::None,
                     AreaDevice(*env.source), nullptr);
  if (!AllocatePreviewImages(previewHeight, previewWidth) || !PrepareDisplayForPrescan(store.display)) {
    FreePreviewImages();
    Report(IDS_PRESCAN_NO_MEMORY);
    return PrescanResult::Failed;
  }
  if (env.keptPicture != nullptr && *env.keptPicture) ShowKeptPicture(*env.keptPicture);
  ProcessingRunContext context = ContextForSource(*env.source, *env.options, env.mode.transparency, true);
  context.tone.sixteenBitPreview = true;  // the preview is held at 16 bits for every source
  const auto crop = FrameCropOnSource(*env.source, prescan);
  const auto reader = env.source->OpenLineReader(context.grey);
  ProcessingRunState run;
  if (!crop || !reader ||
      PrepareProcessingRun(run, prescan, true, {reader.get(), *crop, env.source->Info().planes == 1 ? 1 : 3},
                           context) != ProcessingRunError::None) {
    FreePreviewImages();
    Report(IDS_PROCESSING_START_FAILED);
    return PrescanResult::Failed;
  }
  const BandLoop loop = ReadBands(run, grey, env.source->IsCameraRaw(), silent);
  store.display.Free();
  if (loop.interrupted) return PrescanResult::Interrupted;
  if (loop.failed) {
    FreePreviewImages();
    Report(IDS_PROCESSING_START_FAILED);
    return PrescanResult::Failed;
  }
  if (silent) CopyDibPixels(store.renderImage, store.displayImage);
  if (PreviewStage* source = store.stages.stages.empty() ? nullptr : store.stages.stages.front().get()) {
    source->MarkChanged();
  }
  store.preview16Valid = true;
  bool cacheWritten = false;
  if (!silent) {
    RerenderPreview(false, false, true);
    cacheWritten = WritePrescanCache() && !env.zoomed;
  }
  if (env.prescanFinished) env.prescanFinished(silent, cacheWritten);
  return PrescanResult::Done;
}

bool WritePrescanCache() {
  const PreviewImageStore& store = PreviewStore();
  const PreviewEnvironment& env = PreviewEnv();
  if (!store.preview16Valid || env.prescanSettings == nullptr || env.source == nullptr) return false;
  const std::filesystem::path path = CurrentPreviewCachePath(env.zoomed);
  const auto time = GetSourceFileTime(env.source->SourcePath());
  if (path.empty() || !time) return false;
  std::error_code ignored;
  std::filesystem::create_directories(path.parent_path(), ignored);
  const FrameSettings& prescan = *env.prescanSettings;
  PrescanCacheHeader header;
  header.width = store.width;
  header.height = store.height;
  header.area = {prescan.areaLeft, prescan.areaTop, prescan.areaWidth, prescan.areaHeight};
  header.time = *time;
  return WritePrescanCache16(path, header, store.preview16);
}

namespace {

bool KeyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

PrescanZoomMode ZoomModeForKeys(bool zoomed, bool zoomStepAvailable) {
  if (!KeyDown(VK_CONTROL)) return PrescanZoomMode::None;
  if (KeyDown(VK_SHIFT)) return zoomed ? PrescanZoomMode::ZoomOut : PrescanZoomMode::None;
  if (KeyDown(VK_MENU) && zoomed) return PrescanZoomMode::LeaveZoom;
  return zoomStepAvailable ? PrescanZoomMode::ZoomIn : PrescanZoomMode::None;
}

// One click waiting for the preview control: with a zoom mode set it stops the prescan.
bool ClickedIntoPreview(HWND previewItem, PrescanZoomMode mode) {
  HWND main = previewItem ? GetParent(previewItem) : nullptr;
  MSG message;
  if (main == nullptr || !PeekMessageA(&message, main, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) {
    return false;
  }
  POINT point{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
  ClientToScreen(main, &point);
  RECT item;
  GetWindowRect(previewItem, &item);
  return mode != PrescanZoomMode::None && PtInRect(&item, point);
}

}  // namespace

bool CheckPrescanInterrupt(PrescanInterruptState& state) {
  const PreviewEnvironment& env = PreviewEnv();
  bool stop = KeyDown(VK_CONTROL) && (KeyDown(VK_OEM_PERIOD) || KeyDown(VK_DECIMAL));
  state.zoomMode = ZoomModeForKeys(env.zoomed, state.zoomStepAvailable);
  if (!stop && state.cancelRequested) stop = state.cancelRequested();
  if (!stop) stop = state.previewClicked = ClickedIntoPreview(env.previewItem, state.zoomMode);
  return stop;
}

}  // namespace vq

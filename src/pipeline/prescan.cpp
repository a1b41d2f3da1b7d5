#include "pipeline/input_colour_transform.h"
#include "pipeline/prescan.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <vector>

#include "pipeline/large_preview_cache.h"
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

// The prescan's own failures, with the messages it reports.
constexpr Status kNoMemory{StatusCode::OutOfMemory, IDS_PRESCAN_NO_MEMORY};
constexpr Status kStartFailed{StatusCode::Failed, IDS_PROCESSING_START_FAILED};

Status Report(PreviewContext& preview, Status failure) {
  if (preview.env.reportError) preview.env.reportError(failure.Message());
  return failure;
}

// Rows of the 16-bit preview through the screen path into the render image.
bool ShowPreviewRows(PreviewContext& preview, std::int32_t first, std::int32_t count,
                     bool cameraRaw) {
  PreviewImageStore& store = preview.store;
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
  if (preview.env.options->Internal_Negative == 0) {
    return ApplyDisplayTransform(store.display, {}, rows, planar, target, to, count, w, false);
  }
  return ConvertForDisplay(store.display, rows, planar, target, to, count, w, false);
}

void CopyRowsToDisplay(PreviewContext& preview, std::int32_t first, std::int32_t count) {
  PreviewImageStore& store = preview.store;
  CopyDibRect(store.renderImage, store.displayImage, DibRect{0, first, store.width, first + count});
}

struct BandLoop {
  std::int32_t rowsDone = 0;  // rows of the run, at the high resolution
  bool interrupted = false;
  bool failed = false;
};

// What a high-resolution prescan adds to the bands: every row goes into the large cache and
// the whole image kept for zooming; every n-th row and pixel makes the preview.
struct HighResolution {
  std::int32_t factor = 1;
  LargePreviewCacheWriter cache;
  bool keepImage = false;  // the store's zoom image receives the rows
};

// Rows of the run (planes x width each) at their place in the zoom image of three planes.
void KeepRows(PreviewContext& preview, const std::uint16_t* lines, std::int32_t first,
              std::int32_t count, bool grey) {
  PreviewImageStore& store = preview.store;
  const auto w = static_cast<std::size_t>(store.zoomWidth);
  const std::size_t inRow = grey ? w : 3 * w;
  for (std::int32_t i = 0; i < count && first + i < store.zoomHeight; ++i) {
    const std::uint16_t* in = lines + static_cast<std::size_t>(i) * inRow;
    std::uint16_t* out = store.zoomImage16.data() + static_cast<std::size_t>(first + i) * 3 * w;
    for (std::size_t p = 0; p < 3; ++p) std::copy_n(grey ? in : in + p * w, w, out + p * w);
  }
}

// The preview's rows among `count` run rows from `first`: every n-th row, every n-th pixel.
std::vector<std::uint16_t> EveryNthPixel(const std::uint16_t* lines, std::int32_t first,
                                         std::int32_t count, std::int32_t n, std::int32_t width,
                                         int planes, std::int32_t* firstPreviewRow,
                                         std::int32_t* previewRows) {
  const auto wide = static_cast<std::size_t>(width) * static_cast<std::size_t>(n);
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::uint16_t> rows;
  *firstPreviewRow = (first + n - 1) / n;
  *previewRows = 0;
  for (std::int32_t r = *firstPreviewRow * n; r < first + count; r += n) {
    const std::uint16_t* in = lines + static_cast<std::size_t>(r - first) * planes * wide;
    for (int p = 0; p < planes; ++p) {
      for (std::size_t j = 0; j < w; ++j)
        rows.push_back(in[p * wide + j * static_cast<std::size_t>(n)]);
    }
    ++*previewRows;
  }
  return rows;
}

// Shows `count` rows of the preview from `first` (the store's preview, 16 bits).
bool ShowRows(PreviewContext& preview, const std::uint16_t* rows, std::int32_t first,
              std::int32_t count, bool grey, bool cameraRaw, bool silent) {
  PreviewImageStore& store = preview.store;
  PreviewEnvironment& env = preview.env;
  count = std::min(count, store.height - first);
  if (count <= 0) return true;
  if (!StorePreviewLine(preview, rows, first, count, grey) ||
      !ShowPreviewRows(preview, first, count, cameraRaw && !grey)) {
    return false;
  }
  if (!silent) {
    CopyRowsToDisplay(preview, first, count);
    if (env.bandReady) env.bandReady(first, count);
  }
  return true;
}

BandLoop ReadBands(PreviewContext& preview, ProcessingRun& run, bool grey, bool cameraRaw,
                   bool silent, HighResolution& high) {
  PreviewImageStore& store = preview.store;
  PreviewEnvironment& env = preview.env;
  BandLoop loop;
  const std::int32_t n = high.factor;
  const std::int32_t rows = store.height * n;
  const int planes = grey ? 1 : 3;
  const std::int32_t bandLines = grey ? kMonochromeBandLines : kBandLines;
  std::vector<std::uint8_t> band(run.OutputLineBytes() * bandLines);
  const auto fail = [&] {
    run.Release();
    loop.failed = true;
    return loop;
  };
  while (loop.rowsDone < rows) {
    const bool stop = env.checkInterrupt && env.checkInterrupt();
    if (stop) {
      run.Release();
      loop.interrupted = true;
      return loop;
    }
    const std::int32_t want = std::min(bandLines, rows - loop.rowsDone);
    const Result<RunBand> result = run.ProcessBand(band, loop.rowsDone, want);
    if (!result) {
      loop.failed = true;
      return loop;
    }
    const std::int32_t made = std::min(result->lines, rows - loop.rowsDone);
    if (made > 0) {
      const auto* lines = reinterpret_cast<const std::uint16_t*>(band.data());
      const std::size_t samples = static_cast<std::size_t>(made) * planes * store.width * n;
      if (high.cache.IsOpen() && !high.cache.AppendRows({lines, samples}, made))
        high.cache.Abandon();
      if (high.keepImage) KeepRows(preview, lines, loop.rowsDone, made, grey);
      bool shown = true;
      if (n == 1) {
        shown = ShowRows(preview, lines, loop.rowsDone, made, grey, cameraRaw, silent);
      } else {
        std::int32_t first = 0;
        std::int32_t count = 0;
        const std::vector<std::uint16_t> sampled =
            EveryNthPixel(lines, loop.rowsDone, made, n, store.width, planes, &first, &count);
        shown =
            count == 0 || ShowRows(preview, sampled.data(), first, count, grey, cameraRaw, silent);
      }
      if (!shown) return fail();
      loop.rowsDone += made;
    }
    if (result->finished) break;
  }
  run.Release();
  // A run that ends before the preview is full delivered a short image.
  loop.failed = loop.rowsDone < rows;
  return loop;
}

// The factor of a high-resolution prescan: the option's level within what the device offers,
// lowered until the prescan fits the source's pixels and the record's 16-bit sizes.
std::int32_t HighResolutionFactor(const SourceImageState& source, bool zoomed, std::int32_t level,
                                  std::int32_t width, std::int32_t height) {
  const SourceDeviceInfo& device = source.DeviceInfo();
  if (!device.highResPrescanOffered || zoomed || device.onePassPerColour) return 1;
  std::int32_t n =
      std::clamp<std::int32_t>(level, 1, std::max<std::int32_t>(device.largestPrescanFactor, 1));
  const auto fits = [&](std::int64_t f) {
    return width * f <= std::min<std::int64_t>(source.Info().width, kLargestPreviewSide) &&
           height * f <= std::min<std::int64_t>(source.Info().height, kLargestPreviewSide);
  };
  while (n > 1 && !fits(n)) --n;
  return n;
}

// The prescan record's pixel size and area for the preview at `factor` times its size.
void PlacePrescanArea(PreviewContext& preview, FrameSettings& prescan, std::int32_t width,
                      std::int32_t height, std::int32_t factor) {
  const PreviewEnvironment& env = preview.env;
  const PointD extent = env.source->ScanExtent();
  const RectD whole{0, 0, extent.x, extent.y};
  prescan.outputWidth = static_cast<std::uint16_t>(width * factor);
  prescan.outputHeight = static_cast<std::uint16_t>(height * factor);
  ComputePrescanArea(&prescan, env.zoomed ? env.zoomBox.box : whole, ZoomMargins::None,
                     AreaDevice(*env.source), nullptr);
}

// Places the prescan and opens what a high-resolution one writes besides the preview: the
// large cache (without which it stays at the preview's resolution) and the zoom image (when
// memory allows). The old large cache goes unless the preview is zoomed.
void StartHighResolution(PreviewContext& preview, HighResolution& high, FrameSettings& prescan,
                         std::int32_t width, std::int32_t height, bool grey) {
  const PreviewEnvironment& env = preview.env;
  PreviewImageStore& store = preview.store;
  if (!env.zoomed) FreeZoomImage(preview);
  const std::filesystem::path largeCache = CurrentLargeCachePath(preview);
  if (!env.zoomed && !largeCache.empty()) DeleteCacheFile(largeCache);
  high.factor = largeCache.empty()
                    ? 1
                    : HighResolutionFactor(*env.source, env.zoomed,
                                           env.options->General_Large_Prescan, width, height);
  PlacePrescanArea(preview, prescan, width, height, high.factor);
  if (high.factor == 1) return;
  LargeCacheHeader header;
  header.planes = grey ? 1 : 3;
  header.width = prescan.outputWidth;
  header.height = prescan.outputHeight;
  header.area = {prescan.areaLeft, prescan.areaTop, prescan.areaWidth, prescan.areaHeight};
  std::error_code ignored;
  std::filesystem::create_directories(largeCache.parent_path(), ignored);
  if (!high.cache.Open(largeCache, header)) {
    high.factor = 1;
    PlacePrescanArea(preview, prescan, width, height, 1);
    return;
  }
  try {
    store.zoomImage16.assign(static_cast<std::size_t>(header.width) * header.height * 3, 0xFFFF);
    store.zoomWidth = header.width;
    store.zoomHeight = header.height;
    high.keepImage = true;
  } catch (const std::bad_alloc&) {
    FreeZoomImage(preview);  // zooming then reads the large cache
  }
}

// The previous picture under the new lines, stretched to the new size when it differs.
void ShowKeptPicture(PreviewContext& preview, const PackedDib& kept) {
  PreviewImageStore& store = preview.store;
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
  explicit RunningFlag(PreviewImageStore& store) : store_(store) { store_.prescanRunning = true; }
  ~RunningFlag() { store_.prescanRunning = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  PreviewImageStore& store_;
};

}  // namespace

Status RunPrescan(PreviewContext& preview, std::int32_t previewWidth, std::int32_t previewHeight,
                  bool silent) {
  PreviewEnvironment& env = preview.env;
  PreviewImageStore& store = preview.store;
  FreePreviewImages(preview);
  if (env.source == nullptr || !env.source->HasSource() || env.options == nullptr ||
      env.prescanSettings == nullptr || previewWidth <= 0 || previewHeight <= 0 ||
      previewWidth > kLargestPreviewSide || previewHeight > kLargestPreviewSide) {
    return Status(StatusCode::BadData);
  }
  FrameSettings& prescan = *env.prescanSettings;
  const PrescanSettingsGuard restore(&prescan);
  const RunningFlag running(store);
  const bool grey = MonochromePrescan(*env.options) || env.source->Info().planes == 1;
  prescan.bitsPerSample = 16;
  prescan.colorMode = grey ? FrameColorMode::Grey : FrameColorMode::Color;
  if (env.currentFrame != nullptr) {
    // The focus settings of the frame being edited go with the prescan.
    const FrameSettings& frame = *env.currentFrame;
    prescan.focusMode = silent ? FocusMode::Off : frame.focusMode;
    std::copy(std::begin(frame.focusPoint), std::end(frame.focusPoint), prescan.focusPoint);
    prescan.focusValue = frame.focusValue;
    prescan.prescanFocusValue = frame.prescanFocusValue;
  }
  HighResolution high;
  StartHighResolution(preview, high, prescan, previewWidth, previewHeight, grey);
  if (!AllocatePreviewImages(preview, previewHeight, previewWidth) ||
      !PrepareDisplayForPrescan(preview, store.display)) {
    FreePreviewImages(preview);
    if (high.keepImage) FreeZoomImage(preview);
    return Report(preview, kNoMemory);
  }
  if (env.keptPicture != nullptr && *env.keptPicture) ShowKeptPicture(preview, *env.keptPicture);
  ProcessingRunContext context =
      ContextForSource(*env.source, *env.options, env.mode.transparency, true);
  context.tone.sixteenBitPreview = true;  // the preview is held at 16 bits for every source
  // A negative whose film has a default profile is matched through it as it is read; the
  // transform outlives the run below.
  UniqueTransform negativeProfile;
  if (env.defaultNegativeTransform && env.currentFrame != nullptr) {
    negativeProfile = env.defaultNegativeTransform(*env.currentFrame);
  }
  if (negativeProfile) {
    context.inputTransform = FixedInputTransform(negativeProfile.get());
    context.defaultNegativeProfile = true;
  }
  const auto crop = FrameCropOnSource(*env.source, prescan);
  // The preview reads a reduced decoding of the source where one still covers its pixels.
  PreviewReduction reduction{crop.value_or(SourceCrop{}), prescan.outputWidth,
                             prescan.outputHeight};
  const auto reader = crop ? env.source->OpenLineReader(context.grey, &reduction) : nullptr;
  ProcessingRun run;
  if (!reader ||
      !run.Prepare(prescan, true,
                   {reader.get(), reduction.crop, env.source->Info().planes == 1 ? 1 : 3},
                   context)) {
    FreePreviewImages(preview);
    if (high.keepImage) FreeZoomImage(preview);
    return Report(preview, kStartFailed);
  }
  const BandLoop loop = ReadBands(preview, run, grey, env.source->IsCameraRaw(), silent, high);
  store.display.Free();
  if (loop.interrupted || loop.failed) {
    // Neither the large cache nor the zoom image may pass for a whole prescan.
    high.cache.Abandon();
    if (high.keepImage) FreeZoomImage(preview);
  } else if (high.cache.IsOpen()) {
    (void)high.cache.Finish();
  }
  if (loop.failed) {
    FreePreviewImages(preview);
    return Report(preview, kStartFailed);
  }
  if (silent) CopyDibPixels(store.renderImage, store.displayImage);
  if (PreviewStage* source =
          store.stages.stages.empty() ? nullptr : store.stages.stages.front().get()) {
    source->MarkChanged();
  }
  // The rows read so far stay the preview; the rest is the white the images started with.
  store.preview16Valid = true;
  bool cacheWritten = false;
  if (!silent) {
    RerenderPreview(preview, false, false, true);
    cacheWritten = WritePrescanCache(preview, loop.interrupted) && !env.zoomed;
  }
  if (loop.interrupted) return kPrescanInterrupted;
  if (env.prescanFinished) env.prescanFinished(silent, cacheWritten);
  return Status::Ok();
}

bool WritePrescanCache(const PreviewContext& preview, bool partial) {
  const PreviewImageStore& store = preview.store;
  const PreviewEnvironment& env = preview.env;
  if (!store.preview16Valid || env.prescanSettings == nullptr || env.source == nullptr)
    return false;
  const std::filesystem::path path = CurrentPreviewCachePath(preview, env.zoomed);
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
  header.partial = partial;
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
  POINT point{static_cast<short>(LOWORD(message.lParam)),
              static_cast<short>(HIWORD(message.lParam))};
  ClientToScreen(main, &point);
  RECT item;
  GetWindowRect(previewItem, &item);
  return mode != PrescanZoomMode::None && PtInRect(&item, point);
}

}  // namespace

bool CheckPrescanInterrupt(const PreviewContext& preview, PrescanInterruptState& state) {
  const PreviewEnvironment& env = preview.env;
  bool stop = KeyDown(VK_CONTROL) && (KeyDown(VK_OEM_PERIOD) || KeyDown(VK_DECIMAL));
  state.zoomMode = ZoomModeForKeys(env.zoomed, state.zoomStepAvailable);
  if (!stop && state.cancelRequested) stop = state.cancelRequested();
  if (!stop) stop = state.previewClicked = ClickedIntoPreview(env.previewItem, state.zoomMode);
  return stop;
}

}  // namespace vq

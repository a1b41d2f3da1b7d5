#include "host/band_delivery.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "core/win32_handles.h"
#include "core/road_marks.h"
#include "core/resource_ids.h"
#include "host/acquisition_run.h"
#include "pipeline/band_engine.h"
#include "pipeline/band_source.h"
#include "host/host_callbacks.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "pipeline/rotated_delivery.h"
#include "ui/alerts.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

constexpr std::uint32_t kInterleavingHost = SignatureOf("PPUB");
constexpr char kRotationFileName[] = "~QZ_Tmp.rot";
// The rotation's progress has no picture; the delivery's own shows the image as it grows.
constexpr bool kCompactProgress = true;
// The progress bar and the Cancel button are seen to every so often, not for every band: a
// large image has hundreds, and each redraw and message poll costs about a millisecond.
constexpr std::int32_t kProgressSteps = 50;

// The output colour mode that names the image in the progress texts: CMYK for four planes.
// The output colour mode the progress title names: CMYK, Lab or else RGB.
int ProgressColourMode(const AcquireRecord& record) {
  constexpr int kCmykOutput = 3;
  constexpr int kLabOutput = 4;
  const auto mode = static_cast<HostImageMode>(record.imageMode);
  if (mode == HostImageMode::Lab || mode == HostImageMode::Lab48) return kLabOutput;
  return record.planes == 4 ? kCmykOutput : 0;
}

// The engine of the image being delivered, null before its first continue call and after its
// end.
BandEngine* DeliveryEngine() {
  AcquisitionRun* const acquisition = CurrentAcquisition();
  return acquisition != nullptr && acquisition->delivery ? &*acquisition->delivery : nullptr;
}

HWND ProgressOwner() {
  const PluginStateBlock& state = PluginState();
  return state.mainWindow != nullptr ? state.mainWindow : HostWindowOf(state.host);
}

void ShowDeliveryError(int textId) {
  ShowComposedAlert(PluginState().moduleInstance, IDS_ERROR_CAPTION, textId);
}

// Ends the delivery with result 1; the host gets no data.
void StopDelivery() {
  if (BandSource* bands = CurrentFinalImageSource().bands) {
    bands->Abandon();
  }
  AllocBandBuffers(false);
  PluginState().resultCode = kResultCancelled;
}

void FailDelivery(int textId) {
  StopDelivery();
  ShowDeliveryError(textId);
}

// The user's Cancel ends the image at once: no further band is made, the host gets no image
// and a multi-frame run ends with it.
void CancelDelivery(AcquireRecord& record) {
  StopDelivery();
  record.acquireAgain = 0;
}

ProgressPreview* DeliveryPreview() {
  AcquisitionRun* const acquisition = CurrentAcquisition();
  return acquisition != nullptr ? acquisition->deliveryPreview.get() : nullptr;
}

// Only the picture: nobody takes the samples at a reduced size from the delivery.
void BeginDeliveryPreview(const BandFormat& format) {
  auto preview = std::make_unique<ProgressPreview>();
  if (preview->Begin(format.columns, format.rows, false, false, 0, 0) == 0) {
    Acquisition().deliveryPreview = std::move(preview);
  }
}

// The band as gathered goes into the progress window's picture, turned as the host's.
void DrawDeliveredBand(const BandEngine& engine, const BandOrientation& orientation) {
  ProgressPreview* const preview = DeliveryPreview();
  const BandFormat& format = engine.Format();
  // Bilevel bands are packed for the host, first pixel in the high bit: no picture of them.
  if (preview == nullptr || format.depth == 1) return;
  const std::span<const std::uint8_t> samples = engine.LastBandSamples();
  const bool wide = format.depth == 16;
  ProgressPreviewBand band;
  band.rows = samples.data();
  band.firstRow = engine.LastBand().top;
  band.rowCount = engine.LastBand().Height();
  band.pixelsPerRow = format.columns;
  band.rowBytes = static_cast<std::size_t>(BandRowBytes(format));
  if (format.planes == 1) {
    band.format = wide ? PreviewSampleFormat::Grey16 : PreviewSampleFormat::Grey8;
  } else {
    band.format = wide ? PreviewSampleFormat::Rgb16 : PreviewSampleFormat::Rgb8;
  }
  band.invert = format.planes == 4;  // the host's ink, shown as the light it leaves
  band.mirror = orientation.mirrorX;
  band.flip = orientation.mirrorY;
  band.quarterTurn = orientation.exchangeAxes;
  preview->Draw(band);
}

// The image as the host's record describes it. Quarter turns exchange the host's size.
std::optional<BandFormat> FormatOfHostImage(const AcquireRecord& record,
                                            const FinalImageSource& source, int* refusal) {
  BandFormat format;
  const bool exchanged = source.orientation.exchangeAxes;
  std::int32_t rows = record.imageSize[0];
  std::int32_t columns = record.imageSize[1];
  // A size beyond the 16-bit fields shows in the 32-bit ones, or has wrapped to below 1.
  if (record.imageSize32[0] > kLargestHostExtent || rows < 1) {
    *refusal = IDS_OUTPUT_HEIGHT_TOO_BIG;
    return std::nullopt;
  }
  if (record.imageSize32[1] > kLargestHostExtent || columns < 1) {
    *refusal = IDS_OUTPUT_WIDTH_TOO_BIG;
    return std::nullopt;
  }
  if (exchanged) {
    std::swap(rows, columns);
  }
  format.rows = rows;
  format.columns = columns;
  format.depth = record.depth;
  format.planes = record.planes;
  format.colourChannels = record.planes == 1 ? 1 : source.colourChannels;
  if (!IsDeliverableFormat(format)) {
    *refusal = IDS_BAND_SOURCE_FAILED;
    return std::nullopt;
  }
  return format;
}

bool BeginImage(AcquireRecord& record) {
  PluginStateBlock& state = PluginState();
  const FinalImageSource& source = CurrentFinalImageSource();
  if (source.bands == nullptr) {
    FailDelivery(IDS_BAND_SOURCE_FAILED);
    return false;
  }
  int refusal = 0;
  const std::optional<BandFormat> format = FormatOfHostImage(record, source, &refusal);
  if (!format) {
    FailDelivery(refusal);
    return false;
  }
  // The rotated delivery stores plane rows and hands the rotated bands over as such.
  const bool interleave = record.hostSig == kInterleavingHost && !RotatedDeliveryApplies();
  // The engine lives with the acquisition's objects, made here for a source set without them.
  std::optional<BandEngine>& engine = Acquisition().delivery;
  engine.emplace(*format, source.orientation,
                 interleave ? HostSampleLayout::Interleaved : HostSampleLayout::Planar);
  if (!engine->AllocateBuffers()) {
    FailDelivery(IDS_BAND_NO_MEMORY);
    return false;
  }
  state.endOfImage = 0;
  state.progressOpen = 1;
  OpenProgress(
      true, IDS_PROGRESS_PROCESSING,
      ColorModeNameId(format->colourChannels == 3, format->depth, ProgressColourMode(record)),
      ProgressOwner(), false);
  BeginDeliveryPreview(*format);
  MarkRoad("the first band asked for, the progress window open");
  return true;
}

void Describe(AcquireRecord& record, const HostBand& band, int planes) {
  record.theRect = {
      static_cast<std::int16_t>(band.rect.top), static_cast<std::int16_t>(band.rect.left),
      static_cast<std::int16_t>(band.rect.bottom), static_cast<std::int16_t>(band.rect.right)};
  record.loPlane = 0;
  record.hiPlane = static_cast<std::int16_t>(planes - 1);
  record.colBytes = band.strides.colBytes;
  record.rowBytes = band.strides.rowBytes;
  record.planeBytes = band.strides.planeBytes;
  record.data = const_cast<std::uint8_t*>(band.samples);
}

void EndImage() {
  MarkRoad("the last band handed over");
  PluginState().endOfImage = 1;
  AllocBandBuffers(false);
}

// The temporary file of the rotated delivery: in the TMP folder, else the platform's temp
// folder, created anew and never shared; it goes when closed.
KernelHandle CreateRotationFile() {
  std::string folder;
  char buffer[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA("TMP", buffer, sizeof buffer);
  if (length > 0 && length < sizeof buffer) {
    folder = buffer;
  } else {
    const DWORD tempLength = GetTempPathA(sizeof buffer, buffer);
    if (tempLength == 0 || tempLength >= sizeof buffer) {
      return {};
    }
    folder = buffer;
  }
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') {
    folder += '\\';
  }
  const DWORD flags = FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE;
  KernelHandle file(CreateFileA((folder + kRotationFileName).c_str(), GENERIC_READ | GENERIC_WRITE,
                                0, nullptr, CREATE_NEW, flags, nullptr));
  if (!file && GetTempFileNameA(folder.c_str(), "~QZ", 0, buffer) != 0) {
    // Another run holds the fixed name: a name of our own, made (empty) by the call.
    file = KernelHandle(CreateFileA(buffer, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    TRUNCATE_EXISTING, flags, nullptr));
    if (!file) {
      DeleteFileA(buffer);
    }
  }
  return file;
}

class FileRotationStore final : public RotationStore {
 public:
  explicit FileRotationStore(HANDLE file) : file_(file) {}

  bool Write(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    return Seek(offset) && WriteAll(bytes);
  }

  bool ReadRect(const RotationPlan& plan, const BandRect& rect,
                std::span<std::uint8_t> buffer) override {
    std::uint8_t* out = buffer.data();
    std::uint8_t* const end = buffer.data() + buffer.size();
    return VisitStoredPieces(plan, rect, [&](std::int64_t at, std::size_t bytes) {
      DWORD read = 0;
      if (std::size_t(end - out) < bytes || !Seek(at) ||
          !ReadFile(file_, out, static_cast<DWORD>(bytes), &read, nullptr) || read != bytes) {
        return false;
      }
      out += bytes;
      return true;
    });
  }

 private:
  bool Seek(std::int64_t offset) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    return SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) != 0;
  }
  bool WriteAll(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD written = 0;
      if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr) || written == 0) {
        return false;
      }
      bytes = bytes.subspan(written);
    }
    return true;
  }
  HANDLE file_;
};

std::optional<ImageSize> AnnouncedRotatedSize(const ImageSize& image) {
  const FinalImageSource& source = CurrentFinalImageSource();
  return RotatedImageSize(image, source.unrotatedWidth, source.unrotatedHeight, source.rotatedWidth,
                          source.rotatedHeight);
}

void SetHostSize(AcquireRecord& record, const ImageSize& size) {
  record.imageSize[0] = static_cast<std::int16_t>(size.rows);
  record.imageSize[1] = static_cast<std::int16_t>(size.columns);
  // The host reads the 32-bit fields when they are set: both pairs name one size.
  record.imageSize32[0] = size.rows;
  record.imageSize32[1] = size.columns;
  record.planeBytes = size.columns * record.depth / 8;
  record.rowBytes = record.planes * record.planeBytes;
}

}  // namespace

void BeginReadingForHost() {
  const FinalImageSource& source = CurrentFinalImageSource();
  const AcquireRecord* const record = PluginState().host;
  if (source.bands == nullptr || record == nullptr || RotatedDeliveryApplies()) return;
  int refusal = 0;
  // The rows as the band engine will ask for them; a format it would refuse reads nothing.
  if (const std::optional<BandFormat> format = FormatOfHostImage(*record, source, &refusal)) {
    source.bands->BeginReading(RowsPerSubBand(*format), BandRowBytes(*format));
  }
}

bool AllocBandBuffers(bool allocate) {
  if (allocate) {
    BandEngine* const engine = DeliveryEngine();
    return engine == nullptr || !engine->AllocateBuffers();
  }
  PluginStateBlock& state = PluginState();
  if (AcquisitionRun* const acquisition = CurrentAcquisition()) {
    acquisition->delivery.reset();
    if (acquisition->deliveryPreview) {
      acquisition->deliveryPreview->End(nullptr, false);
      acquisition->deliveryPreview.reset();
    }
  }
  if (state.progressOpen != 0) {
    CloseProgress();
    state.progressOpen = 0;
  }
  if (state.host != nullptr) {
    state.host->data = nullptr;
  }
  return false;
}

void AcquireContinue() {
  PluginStateBlock& state = PluginState();
  AcquireRecord& record = *state.host;
  if (DeliveryEngine() == nullptr && !BeginImage(record)) {
    return;
  }
  BandEngine& engine = *DeliveryEngine();
  // A Cancel noticed elsewhere since the last band ends the image before another is made.
  if (ProgressCancelled()) {
    CancelDelivery(record);
    return;
  }
  HostBand band;
  const FinalImageSource& source = CurrentFinalImageSource();
  switch (engine.Next(*source.bands, &band)) {
    case BandStep::Delivered: {
      const BandRect& gathered = engine.LastBand();
      state.bandRect = {static_cast<std::int16_t>(gathered.top), 0,
                        static_cast<std::int16_t>(gathered.bottom),
                        static_cast<std::int16_t>(gathered.right)};
      DrawDeliveredBand(engine, source.orientation);
      if (UpdateProgress(engine.RowsDelivered(), std::max(engine.HostRows(), 1),
                         state.batchFrameNumber, state.batchFrameCount, kProgressSteps, false)) {
        CancelDelivery(record);
        return;
      }
      Describe(record, band, record.planes);
      return;
    }
    case BandStep::Finished:
      EndImage();
      return;
    case BandStep::Failed:
      FailDelivery(IDS_BAND_SOURCE_FAILED);
      return;
  }
}

bool RotatedDeliveryApplies() {
  const PluginStateBlock& state = PluginState();
  return state.host != nullptr && state.host->depth > 1 &&
         CurrentFinalImageSource().rotationAngle != 0.0f;
}

void AnnounceRotatedImageSize() {
  PluginStateBlock& state = PluginState();
  AcquireRecord& record = *state.host;
  state.unrotatedHostSize = {record.imageSize[0], record.imageSize[1]};
  if (const std::optional<ImageSize> rotated = AnnouncedRotatedSize(state.unrotatedHostSize)) {
    SetHostSize(record, *rotated);
  }
}

void DeliverRotatedImage() {
  PluginStateBlock& state = PluginState();
  AcquireRecord& record = *state.host;
  const ImageSize unrotatedSize = state.unrotatedHostSize;
  SetHostSize(record, unrotatedSize);
  const FinalImageSource& source = CurrentFinalImageSource();
  const std::optional<ImageSize> rotated = AnnouncedRotatedSize(unrotatedSize);
  if (!rotated) {
    FailDelivery(IDS_OUTPUT_WIDTH_TOO_BIG);
    return;
  }
  if (source.rotator == nullptr) {
    FailDelivery(IDS_BAND_SOURCE_FAILED);
    return;
  }
  // The rotated bands reach the host only through its advanceState.
  if (record.advanceState == nullptr) {
    FailDelivery(IDS_ROTATION_NEEDS_HOST);
    return;
  }
  const RotationPlan plan = PlanRotation(unrotatedSize, *rotated, record.depth, record.planes);
  KernelHandle file = CreateRotationFile();
  if (!file) {
    FailDelivery(IDS_BAND_TEMP_FILE_FAILED);
    return;
  }
  FileRotationStore store(file.Get());
  // Narrower bands go through a copy of the whole image in memory when one can be had.
  MemoryRotationStore gathered;
  bool inMemory = false;
  bool firstBand = true;

  // The oriented image into the file, band by band.
  for (;;) {
    AcquireContinue();
    if (state.resultCode != kResultSuccess) {
      return;  // already shown
    }
    if (record.data == nullptr) {
      break;
    }
    const HostBand band{
        {record.theRect.top, record.theRect.left, record.theRect.bottom, record.theRect.right},
        {record.colBytes, record.rowBytes, record.planeBytes},
        static_cast<const std::uint8_t*>(record.data)};
    if (firstBand && band.rect.Width() < plan.source.columns) {
      inMemory = gathered.Allocate(plan);
    }
    firstBand = false;
    if (!StoreBand(inMemory ? static_cast<RotationStore&>(gathered) : store, plan, band)) {
      FailDelivery(IDS_BAND_TEMP_FILE_FAILED);
      return;
    }
  }
  if (inMemory && !store.Write(0, gathered.Bytes())) {
    FailDelivery(IDS_BAND_TEMP_FILE_FAILED);
    return;
  }
  // The tiles read from the copy in memory when there is one: it holds what the file holds.
  RotationStore& rotationSource = inMemory ? static_cast<RotationStore&>(gathered) : store;

  SetHostSize(record, *rotated);
  OpenProgress(false, IDS_PROGRESS_ROTATING,
               ColorModeNameId(record.planes > 1, record.depth, ProgressColourMode(record)),
               ProgressOwner(), kCompactProgress);
  state.progressOpen = 1;
  std::int16_t hostResult = 0;
  const RotationOutcome outcome = DeliverRotatedBands(
      rotationSource, *source.rotator, plan, source.rotationAngle, [&](const HostBand& band) {
        UpdateProgress(band.rect.bottom, plan.rotated.rows, state.batchFrameNumber,
                       state.batchFrameCount, 0, false);
        Describe(record, band, record.planes);
        hostResult = HostAdvanceState();
        return hostResult == 0;
      });
  CloseProgress();
  state.progressOpen = 0;
  record.data = nullptr;
  if (outcome == RotationOutcome::Failed) {
    FailDelivery(IDS_BAND_TEMP_FILE_FAILED);
  } else if (outcome == RotationOutcome::Stopped) {
    state.resultCode = hostResult;  // the host's own answer
  }
}

}  // namespace vq

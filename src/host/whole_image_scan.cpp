#include "host/whole_image_scan.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "core/error_log.h"
#include "core/resource_ids.h"
#include "dust/descratch_curves.h"
#include "dust/descratch_params.h"
#include "dust/descratch_pass.h"
#include "dust/resource_ids.h"
#include "filters/adaptive_contrast.h"
#include "filters/automatic_descreen.h"
#include "filters/resource_ids.h"
#include "formats/image_file_writing.h"
#include "formats/raw_image_writer.h"
#include "host/automatic_descreen_services.h"
#include "host/frame_chain_rows.h"
#include "host/frame_contexts.h"
#include "host/frame_passes.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "host/region_tool_connection.h"
#include "host/resource_ids.h"
#include "host/settings_stores.h"
#include "host/temp_folder.h"
#include "pipeline/band_layout.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_init.h"
#include "pipeline/output_size.h"
#include "pipeline/processing_run.h"
#include "pipeline/sample_tile_rotator.h"
#include "pipeline/source_image.h"
#include "retouch/pixel_cloning_replay.h"
#include "retouch/red_eye_file_pass.h"
#include "retouch/resource_ids.h"
#include "ui/alerts.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

bool InfraredMode(DustRemovalMode mode) {
  return mode == DustRemovalMode::InfraredAutomatic || mode == DustRemovalMode::InfraredWithSets;
}

bool RedEyeNamed(const FrameSettings& f) {
  return f.regionName[0] != 0 && f.colorMode == FrameColorMode::Color;
}

// The removal pass runs for the dust modes this scan handles and for red eyes.
bool NeedsRemovalPass(const FrameSettings& f) {
  return f.descratchMode == DustRemovalMode::Software || InfraredMode(f.descratchMode) ||
         RedEyeNamed(f);
}

// The current frame and the options as the scan found them, back whatever happens.
class SettingsBackup {
 public:
  SettingsBackup()
      : state_(PluginState()),
        frame_(state_.settings.currentSettings),
        options_(state_.settings.options) {}
  ~SettingsBackup() {
    state_.settings.currentSettings = frame_;
    state_.settings.options = options_;
  }
  SettingsBackup(const SettingsBackup&) = delete;
  SettingsBackup& operator=(const SettingsBackup&) = delete;

 private:
  PluginStateBlock& state_;
  FrameSettings frame_;
  OptionsRecord options_;
};

// The preferences store, open while the scan points the output location elsewhere.
class PreferencesStoreOpen {
 public:
  PreferencesStoreOpen() : opened_(PluginState().preferencesStore.IsNull()) {
    if (opened_) OpenPreferencesStore();
  }
  ~PreferencesStoreOpen() {
    if (opened_) ClosePreferencesStore();
  }
  PreferencesStoreOpen(const PreferencesStoreOpen&) = delete;
  PreferencesStoreOpen& operator=(const PreferencesStoreOpen&) = delete;

 private:
  bool opened_;
};

HWND ProgressOwner() {
  const PluginStateBlock& state = PluginState();
  return state.mainWindow;
}

void ShowScanAlert(int textId) {
  ShowComposedAlert(PluginState().moduleInstance, IDS_ERROR_CAPTION, textId);
}

// The frame as the chain renders it into the temporary image: none of the whole-image
// filters and no band filter, the working space's RGB, no batch.
void PrepareTempWrite(FrameSettings& f, OptionsRecord& options) {
  f.hasName = 0;
  if (f.descratchMode != DustRemovalMode::DeviceInfraredClean &&
      f.descratchMode != DustRemovalMode::DeviceInfraredFine &&
      f.descratchMode != DustRemovalMode::DeviceInfraredSix) {
    f.descratchMode = DustRemovalMode::Off;
  }
  f.pixelCloningOn = 0;
  f.adaptiveContrastOn = 0;
  f.descreenSetting = 0;
  f.regionName[0] = 0;
  f.filterType = FilterType::None;
  options.General_Colour_Model_RGBModel = 1;
  SetOutputMode(options, OutputColourMode::Rgb);
  options.SaveFile_Batch = 0;
}

}  // namespace

Status WriteCurrentFrameTo(const std::filesystem::path& path, WriterType type, int progressTextId) {
  PluginStateBlock& state = PluginState();
  const PreferencesStoreOpen store;
  const OutputLocationSwap location(state.preferencesStore, path.string());
  if (!location.Pointed()) return Status(StatusCode::WriteFailed, IDS_WHOLE_IMAGE_TEMP_FAILED);
  (void)OpenProgress(true, progressTextId, 0, ProgressOwner(), false);
  bool cancelled = false;
  Status written = WriteImageFile(type, 1, 1, &cancelled, kImageSizeHint, kDisplaySizeHint,
                                  type == WriterType::RawCache);
  CloseProgress();
  if (cancelled && !written.IsOk()) written = Status(StatusCode::Cancelled);
  return written;
}

std::unique_ptr<DescratchCurveTables> FrameDescratchCurves(const FrameSettings& frame) {
  const PluginStateBlock& state = PluginState();
  const ProcessingRunContext context = ContextForSource(
      CurrentSourceImage(), state.settings.options, state.transparencyMode != 0, false);
  return BuildDescratchCurveTables(frame, context.tone,
                                   state.settings.options.Internal_Negative != 0,
                                   state.settings.options.General_GammaForHDR != 0);
}

InfraredSearchWindow FrameInfraredSearchWindow(const FrameSettings& frame) {
  const ScannerNote& scanner = CurrentSourceImage().Scanner();
  const BandOrientation o =
      BandOrientationOf(frame.flipHorizontal != 0, frame.flipVertical != 0, frame.quarterTurns);
  // An image file stores no axis exchange of its own: the preview's is the difference.
  return InfraredSearchRange(static_cast<int>(scanner.deviceKind), static_cast<int>(scanner.model),
                             o.exchangeAxes);
}

namespace {

// The temporary image `name` of the frame, none there yet: its geometry and path go into
// `info`, the frame with its output size into `current`.
Status PlaceTempImage(const FrameSettings& frame, TempImageInfo& info, std::string_view name,
                      FrameSettings& current) {
  SourceImageState& source = CurrentSourceImage();
  if (!source.HasSource()) return Status(StatusCode::NotFound, IDS_BAND_SOURCE_FAILED);
  current = frame;
  (void)ComputeScanResolution(&current, source.ScanDeviceValues());
  HostImageDescription description;
  if (DescribeImageForHost(current, OutputColourModel::Rgb, &description) != HostImageError::None)
    return Status(StatusCode::BadData, IDS_BAND_SOURCE_FAILED);
  SetTempImageInfo(info, current, description.columns, description.rows);
  const std::optional<std::filesystem::path> path = TempImagePath(TempFolder(), name);
  if (!path) return Status(StatusCode::TooLarge, IDS_WHOLE_IMAGE_TEMP_FAILED);
  info.path = *path;
  DiscardTempImage(info);
  return Status::Ok();
}

// Renders the frame into the temporary image `name`; its geometry and path go into `info`.
Status WriteTempImage(const FrameSettings& frame, TempImageInfo& info, std::string_view name,
                      int progressTextId) {
  PluginStateBlock& state = PluginState();
  FrameSettings current;
  if (const Status placed = PlaceTempImage(frame, info, name, current); !placed) return placed;
  PrepareTempWrite(current, state.settings.options);
  state.settings.currentSettings = current;
  return WriteCurrentFrameTo(info.path, WriterType::PlainRows, progressTextId);
}

// Renders the frame into the temporary image from its passes, merged: the passes go when
// the image is written.
Status WriteMergedTempImage(const FrameSettings& frame, TempImageInfo& info, int passes) {
  PluginStateBlock& state = PluginState();
  FrameSettings current;
  if (const Status placed = PlaceTempImage(frame, info, kTempImageName, current); !placed)
    return placed;
  // The passes are read as the single reading is: in the working space, the output colours
  // left to the delivery from the temporary image.
  PrepareTempWrite(current, state.settings.options);
  state.settings.currentSettings = current;
  FinalImageRun run;
  std::unique_ptr<MultiscanBands> merged;
  BandFormat format;
  if (const Status read = ReadFramePasses(run, current, passes, &merged, &format); !read)
    return read;
  const BandOrientation o = BandOrientationOf(current.flipHorizontal != 0,
                                              current.flipVertical != 0, current.quarterTurns);
  SampleTileRotator rotator;
  std::optional<FinalImageRows> rows;
  if (current.rotationAngle != 0.0f) {
    const FreeRotation rotation{
        &rotator,           current.rotationAngle,    current.areaWidth,
        current.areaHeight, current.unrotatedRect[2], current.unrotatedRect[3]};
    rows.emplace(*merged, format, o, WriterRowLayout::RunPlanes, rotation,
                 FinalImageRows::Progress{});
  } else {
    rows.emplace(*merged, format, o, WriterRowLayout::RunPlanes, FinalImageRows::Progress{});
  }
  if (rows->Width() != info.width || rows->Height() != info.height ||
      rows->RowBytes() != info.rowBytes)
    return Status(StatusCode::BadData, IDS_BAND_SOURCE_FAILED);
  OutputImage image;
  image.width = info.width;
  image.height = info.height;
  image.colour = info.colourMode == FrameColorMode::Color ? OutputColour::Rgb : OutputColour::Grey;
  image.bitsPerSample = info.bits;
  return WritePlainRowsFile(info.path, image, *rows);
}

// Adaptive contrast on the temporary image, with its own progress level.
Status ApplyAdaptiveContrast(const FrameSettings& frame, const TempImageInfo& info) {
  const BrimImageFile file{info.path,   info.width,
                           info.height, info.rowBytes,
                           info.bits,   info.bits == 8 && info.colourMode == FrameColorMode::Color};
  const BrimSettings settings{frame.adaptiveContrastStrength, frame.adaptiveContrastShadowWidth,
                              frame.adaptiveContrastSaturation};
  (void)OpenProgress(true, IDS_BRIM_APPLYING, 0, ProgressOwner(), false);
  const BrimOutcome outcome =
      ApplyBrimToFile(file, settings, [](std::int64_t position, std::int64_t total) {
        const std::int64_t scale = total > INT32_MAX ? total / INT32_MAX + 1 : 1;
        return UpdateProgress(static_cast<std::int32_t>(position / scale),
                              static_cast<std::int32_t>(total / scale), 0, 0, 0, false);
      });
  CloseProgress();
  switch (outcome) {
    case BrimOutcome::Applied:
    case BrimOutcome::NotApplicable:
      return Status::Ok();
    case BrimOutcome::Cancelled:
      return Status(StatusCode::Cancelled);
    case BrimOutcome::Failed:
      break;
  }
  WriteErrorLog(ErrorLogInstance(), "ImageOps BRIM failed");
  return Status(StatusCode::Failed, IDS_WHOLE_IMAGE_FILTER_FAILED);
}

// The whole-image filters in their order; the first failure ends the scan, as a file only
// partly corrected (or no longer of the frame's size) cannot be delivered.
Status RunWholeImageFilters(const FrameSettings& frame, TempImageInfo& info) {
  if (frame.descreenSetting != 0) {
    const std::string path = info.path.string();
    (void)OpenProgress(true, kDescreeningTextId, 0, ProgressOwner(), false);
    const bool descreened =
        DescreenAutomatic(path.c_str(), info.width, info.height, info.rowBytes, info.bits);
    // A stop in the descreening ends the scan as a stop: no alert and no picture.
    const bool cancelled = !descreened && ProgressCancelled();
    CloseProgress();
    if (cancelled) return Status(StatusCode::Cancelled);
    if (!descreened) return Status(StatusCode::Failed, IDS_WHOLE_IMAGE_FILTER_FAILED);
  }
  if (frame.pixelCloningOn != 0) {
    const BandOrientation o =
        BandOrientationOf(frame.flipHorizontal != 0, frame.flipVertical != 0, frame.quarterTurns);
    const CloningTarget target{info.path,       info.width, info.height, info.rowBytes, info.bits,
                               info.colourMode, o.mirrorX,  o.mirrorY,   o.exchangeAxes};
    if (!ReplayPixelCloningOnImage(PluginState().deviceStore, frame, target, ProgressOwner()))
      return Status(StatusCode::Failed, IDS_WHOLE_IMAGE_FILTER_FAILED);
  }
  if (frame.adaptiveContrastOn != 0) {
    if (const Status applied = ApplyAdaptiveContrast(frame, info); !applied) return applied;
  }
  return Status::Ok();
}

// What the infrared-guided pass needs of the source, the options and the frame.
InfraredPassInputs InfraredInputs(const FrameSettings& frame, const std::filesystem::path& image,
                                  const DescratchCurveTables* curves) {
  PluginStateBlock& state = PluginState();
  const SourceImageState& source = CurrentSourceImage();
  const BandOrientation o =
      BandOrientationOf(frame.flipHorizontal != 0, frame.flipVertical != 0, frame.quarterTurns);
  InfraredPassInputs in;
  in.sourceHasPlane = source.InfraredPlaneOfSource().has_value();
  in.image = image;
  in.options = &state.settings.options;
  in.orientation = {o.mirrorX, o.mirrorY, o.exchangeAxes};
  const ScannerNote& scanner = source.Scanner();
  in.searchWindow = FrameInfraredSearchWindow(frame);
  in.negative = state.settings.options.Internal_Negative != 0;
  in.resolution = frame.outputResolution;
  in.registrationResolution =
      static_cast<std::uint16_t>(std::max(0.0f, frame.scaleX) * frame.outputResolution / 100.0f);
  in.scannerType = static_cast<std::int32_t>(scanner.deviceKind);
  in.scannerModel = static_cast<std::int32_t>(scanner.model);
  in.curves = curves;
  return in;
}

// The dust and red-eye removal of the temporary image; `infraredImage` is the infrared
// temporary image this scan wrote, if any.
Status RunRemovalPass(const FrameSettings& frame, TempImageInfo& info,
                      const std::filesystem::path& infraredImage) {
  PluginStateBlock& state = PluginState();
  // The infrared stage compares the picture with its channel through the frame's curves.
  std::unique_ptr<DescratchCurveTables> curves;
  if (InfraredMode(frame.descratchMode)) {
    curves = FrameDescratchCurves(frame);
    if (curves == nullptr) return Status(StatusCode::OutOfMemory, IDS_BAND_NO_MEMORY);
  }
  FrameSettings pass = frame;
  bool alerted = false;
  DescratchPassInputs inputs;
  inputs.expert = state.settings.options.Internal_DSC_Expert_Mode_On != 0;
  inputs.progressOwner = ProgressOwner();
  inputs.module = state.moduleInstance;
  inputs.alerted = &alerted;
  inputs.infrared = InfraredInputs(frame, infraredImage, curves.get());
  const bool removed = RunDescratchPass(pass, info, false, frame.descratchMode, inputs);
  info.file.Reset();
  if (removed) return Status::Ok();
  if (ProgressCancelled()) return Status(StatusCode::Cancelled);
  if (alerted) return kShownFailure;
  return Status(StatusCode::Failed, IDS_WHOLE_IMAGE_FILTER_FAILED);
}

// The frame into the temporary image, its passes merged first when it has some, then the
// whole-image filters and, with `runPass`, the removal pass.
Status ScanToFilterTempFile(const FrameSettings& frame, TempImageInfo& info, bool runPass) {
  if (!TempImageSizeAllowed(frame)) {
    ShowScanAlert(IDS_IMAGE_TOO_LARGE);
    return kShownFailure;
  }
  {
    const SettingsBackup backup;
    const int passes = FramePassCount(frame);
    if (const Status written =
            passes > 0 ? WriteMergedTempImage(frame, info, passes)
                       : WriteTempImage(frame, info, kTempImageName, IDS_WHOLE_IMAGE_PROCESSING);
        !written) {
      DiscardTempImage(info);
      return written;
    }
  }
  Status filtered = RunWholeImageFilters(frame, info);
  if (filtered && runPass && NeedsRemovalPass(frame)) filtered = RunRemovalPass(frame, info, {});
  if (!filtered) {
    DiscardTempImage(info);
    return filtered;
  }
  info.file.Reset(OpenExistingFile(info.path.string().c_str()));
  if (!info.file) {
    DiscardTempImage(info);
    return Status(StatusCode::ReadFailed, IDS_WHOLE_IMAGE_TEMP_FAILED);
  }
  return Status::Ok();
}

// A frame whose only whole-image work is its pixel cloning or its red-eye correction,
// which touch only the pixels around their strokes or region.
bool StreamsCorrections(const FrameSettings& f) {
  return (RedEyeNamed(f) != (f.pixelCloningOn != 0)) && f.descratchMode == DustRemovalMode::Off &&
         f.adaptiveContrastOn == 0 && f.descreenSetting == 0 && f.infraredWithHdr == 0;
}

// The rows that strokes may hold in memory while the temporary image streams; strokes that
// would hold more are painted on the whole file.
constexpr std::int64_t kMostHeldBytes = sizeof(void*) >= 8 ? std::int64_t{1} << 30 : 256 << 20;

// The frame's strokes painting rows in memory, or its red-eye correction of the open file.
std::optional<std::vector<TouchedRows>> TempImageCorrections(const FrameSettings& frame,
                                                             const TempImageInfo& info) {
  if (frame.pixelCloningOn != 0) {
    const BandOrientation o =
        BandOrientationOf(frame.flipHorizontal != 0, frame.flipVertical != 0, frame.quarterTurns);
    const CloningTarget target{info.path,       info.width, info.height, info.rowBytes, info.bits,
                               info.colourMode, o.mirrorX,  o.mirrorY,   o.exchangeAxes};
    return PixelCloningPaints(PluginState().deviceStore, frame, target);
  }
  std::vector<TouchedRows> spans;
  const TempImageRedEye eye = FrameRedEyeOnTempImage(frame);
  const PlanarImageFile file{info.file.Get(), info.width, info.height, info.rowBytes, info.bits};
  for (RedEyeRowGroup& group :
       RedEyeRowGroups(eye.region, eye.feather, eye.parameters, info.height)) {
    spans.push_back(
        {group.first, group.end,
         [file, part = std::move(group.part), feather = eye.feather, parameters = eye.parameters] {
           return ApplyRedEyeToPlanarFile(file, part, feather, parameters);
         }});
  }
  return spans;
}

// The temporary image of a frame with only strokes or red eyes to correct, written while it
// is read back: rows beside them are handed on as the chain makes them, and strokes that
// touch different pixels are painted at the same time. None when its strokes would hold
// too many rows in memory: the whole file is written first then.
std::optional<Status> StreamCorrectedTempImage(const FrameSettings& frame, TempImageInfo& info) {
  if (!TempImageSizeAllowed(frame)) {
    ShowScanAlert(IDS_IMAGE_TOO_LARGE);
    return kShownFailure;
  }
  PluginStateBlock& state = PluginState();
  SourceImageState& source = CurrentSourceImage();
  FrameSettings current;
  if (const Status placed = PlaceTempImage(frame, info, kTempImageName, current); !placed)
    return placed;
  // The red-eye correction reads the open file; strokes paint rows held in memory.
  info.file.Reset(OpenOrCreateFile(info.path.string().c_str()));
  if (!info.file) return Status(StatusCode::WriteFailed, IDS_WHOLE_IMAGE_TEMP_FAILED);
  std::optional<std::vector<TouchedRows>> spans = TempImageCorrections(frame, info);
  if (!spans) {
    DiscardTempImage(info);
    return Status(StatusCode::Failed, IDS_WHOLE_IMAGE_FILTER_FAILED);
  }
  if (frame.pixelCloningOn != 0 &&
      std::int64_t{HeldCorrectionRows(*spans, info.height, info.rowBytes)} * info.rowBytes >
          kMostHeldBytes) {
    DiscardTempImage(info);
    return std::nullopt;
  }

  OptionsRecord options = state.settings.options;
  PrepareTempWrite(current, options);
  (void)ComputeScanResolution(&current, source.ScanDeviceValues());
  Status failure;
  std::unique_ptr<FrameChainRows> chain;
  {
    const SettingsBackup backup;
    state.settings.currentSettings = current;
    state.settings.options = options;
    chain = FrameChainRows::Open(current, options, true, WriterRowLayout::RunPlanes, {}, &failure);
  }
  // The rows go into the file as they come: they must be the image's rows exactly.
  if (chain != nullptr &&
      (chain->Rows().Width() != info.width || chain->Rows().Height() != info.height ||
       chain->Rows().RowBytes() != info.rowBytes)) {
    failure = Status(StatusCode::BadData, IDS_BAND_SOURCE_FAILED);
    chain.reset();
  }
  if (chain == nullptr) {
    DiscardTempImage(info);
    return failure;
  }
  if (frame.pixelCloningOn != 0) {
    try {
      info.workers = std::make_unique<RowWorkers>();
    } catch (const std::exception&) {
      // Without workers the strokes are painted in the reading thread.
    }
  }
  // The run renders from the settings it was opened with, whatever is current meanwhile.
  info.fill = std::make_unique<TempImageFill>(std::move(chain), info.file.Get(), info.height,
                                              info.rowBytes, std::move(*spans), info.workers.get());
  return Status::Ok();
}

// Mode 4 or 5 with a set of the infrared method, or mode 4 on a transparency.
bool TakesInfraredRoad(const FrameSettings& f) {
  if (!InfraredMode(f.descratchMode)) return false;
  const DescratchWorkingSets sets = LoadDescratchSets(f, false, false);
  for (int k = 1; k <= sets.count; ++k) {
    if (sets.Set(k).used != 0 && sets.Set(k).infraredOn != 0) return true;
  }
  return f.descratchMode == DustRemovalMode::InfraredAutomatic &&
         PluginState().transparencyMode != 0;
}

// A file of the scan's own that goes when the scan ends, whatever happened.
class RemovedAtEnd {
 public:
  explicit RemovedAtEnd(std::filesystem::path path) : path_(std::move(path)) {}
  ~RemovedAtEnd() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  RemovedAtEnd(const RemovedAtEnd&) = delete;
  RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

 private:
  std::filesystem::path path_;
};

// The picture's own file as the source again once its infrared copy has been rendered.
class PictureSourceBack {
 public:
  explicit PictureSourceBack(std::filesystem::path picture) : picture_(std::move(picture)) {}
  ~PictureSourceBack() { (void)CurrentSourceImage().OpenSourceImageFile(picture_); }
  PictureSourceBack(const PictureSourceBack&) = delete;
  PictureSourceBack& operator=(const PictureSourceBack&) = delete;

 private:
  std::filesystem::path picture_;
};

// The source's infrared plane made the source for the time of `render`, with the frame as
// the chain renders that plane: one plane, the default gradation, the infrared gamma and no
// colour management. The picture is the source again afterwards and the plane's copy goes.
Status RenderInfraredPlane(const FrameSettings& frame, const InfraredPlane& plane,
                           const std::function<Status(const FrameSettings& channel)>& render) {
  PluginStateBlock& state = PluginState();
  SourceImageState& source = CurrentSourceImage();
  const std::optional<std::filesystem::path> copy = TempImagePath(TempFolder(), kInfraredCopyName);
  if (!copy) return Status(StatusCode::TooLarge, IDS_WHOLE_IMAGE_TEMP_FAILED);
  const RemovedAtEnd copyGoes(*copy);
  std::vector<std::uint8_t> header;
  WritePsdHeader(&header, 1, static_cast<std::int32_t>(plane.rows),
                 static_cast<std::int32_t>(plane.columns), 16);
  if (!CopyInfraredPlane(source.SourcePath(), *copy, plane, header)) {
    return Status(StatusCode::ReadFailed, IDS_IWPX_NO_INFRARED);
  }
  const ImageInfo scan = source.Info();
  const PictureSourceBack pictureBack(source.SourcePath());
  if (const Status opened = source.OpenSourceImageFile(*copy); !opened) return opened;
  source.TakeResolutionOf(scan);

  FrameSettings channel = frame;
  channel.colorMode = FrameColorMode::Grey;
  std::memcpy(channel.tone, state.settings.defaultSettings.tone, sizeof channel.tone);
  const SettingsBackup backup;
  OptionsRecord& options = state.settings.options;
  const double gamma = options.Internal_Negative != 0 ? options.Special_iWPX_IR_GammaNegative
                                                      : options.Special_iWPX_IR_GammaPositive;
  options.General_Gamma_R = options.General_Gamma_T = options.General_Gamma_DC = gamma;
  options.CMS_Input_to_Internal = static_cast<std::int16_t>(InputColourMode::None);
  return render(channel);
}

// The source's infrared plane into the infrared temporary image.
Status WriteInfraredImage(const FrameSettings& frame, const InfraredPlane& plane,
                          TempImageInfo& infrared) {
  const std::filesystem::path folder = TempFolder();
  if (const Status written = RenderInfraredPlane(frame, plane,
                                                 [&infrared](const FrameSettings& channel) {
                                                   return WriteTempImage(
                                                       channel, infrared, kInfraredTempImageName,
                                                       IDS_IWPX_PROCESSING_INFRARED);
                                                 });
      !written) {
    return written;
  }
  (void)WriteInfraredInfo(folder / kInfraredInfoName, infrared.width, infrared.height,
                          frame.colorMode == FrameColorMode::Color ? 3 : 1, infrared.bits);
  return Status::Ok();
}

// The picture and its infrared channel into two temporary images, the picture corrected
// with the infrared channel's help. Nothing of the infrared channel stays behind.
Status ScanInfraredRoad(const FrameSettings& frame, TempImageInfo& info) {
  const std::optional<InfraredPlane> plane = CurrentSourceImage().InfraredPlaneOfSource();
  if (!plane) return Status(StatusCode::NotFound, IDS_IWPX_NO_INFRARED);
  if (const Status made = ScanToFilterTempFile(frame, info, false); !made) return made;
  info.file.Reset();
  TempImageInfo infrared;
  Status result = WriteInfraredImage(frame, *plane, infrared);
  infrared.file.Reset();
  // The stage reads both images pixel for pixel.
  if (result && (infrared.width != info.width || infrared.height != info.height)) {
    result = Status(StatusCode::BadData, IDS_IWPX_NO_INFRARED);
  }
  if (result) result = RunRemovalPass(frame, info, infrared.path);
  DiscardTempImage(infrared);
  if (result) {
    info.file.Reset(OpenExistingFile(info.path.string().c_str()));
    if (!info.file) result = Status(StatusCode::ReadFailed, IDS_WHOLE_IMAGE_TEMP_FAILED);
  }
  if (!result) DiscardTempImage(info);
  return result;
}

}  // namespace

bool NeedsWholeImageScan(const FrameSettings& f) {
  if (f.bitsPerSample < 8) return false;
  return f.descratchMode == DustRemovalMode::Software || f.pixelCloningOn != 0 ||
         f.adaptiveContrastOn != 0 || f.descreenSetting != 0 || InfraredMode(f.descratchMode) ||
         RedEyeNamed(f);
}

Status ScanWithDescratch(const FrameSettings& given, std::optional<TempImageInfo>* temp) {
  temp->reset();
  FrameSettings frame = given;
  // A frame descreened as a whole is not descreened band by band.
  if (frame.descreenSetting != 0) frame.filterType = FilterType::None;
  const DescreenGeometryScope descreenGeometry(frame);
  if (!NeedsWholeImageScan(frame)) return Status::Ok();
  TempImageInfo info;
  try {
    std::optional<Status> streamed;
    // Passes are merged before the corrections, which then run on the whole file.
    if (StreamsCorrections(frame) && FramePassCount(frame) == 0)
      streamed = StreamCorrectedTempImage(frame, info);
    const Status made = streamed                   ? *streamed
                        : TakesInfraredRoad(frame) ? ScanInfraredRoad(frame, info)
                                                   : ScanToFilterTempFile(frame, info, true);
    if (!made) return made;
  } catch (const std::bad_alloc&) {
    DiscardTempImage(info);
    return Status(StatusCode::OutOfMemory, IDS_BAND_NO_MEMORY);
  }
  *temp = std::move(info);
  return Status::Ok();
}

Status BuildDustPreviewFiles(const FrameSettings& frame, const std::filesystem::path& cache,
                             const std::optional<std::filesystem::path>& infraredCache) {
  PluginStateBlock& state = PluginState();
  if (!CurrentSourceImage().HasSource())
    return Status(StatusCode::NotFound, IDS_BAND_SOURCE_FAILED);
  std::error_code ignored;
  std::filesystem::remove(cache, ignored);
  if (infraredCache) std::filesystem::remove(*infraredCache, ignored);
  const SettingsBackup backup;
  // The infrared channel is rendered for the sets of the infrared method, and for the mode
  // whose automatic set always takes it.
  const bool infrared =
      infraredCache && InfraredMode(frame.descratchMode) &&
      (frame.descratchMode == DustRemovalMode::InfraredAutomatic || TakesInfraredRoad(frame));
  FrameSettings w = frame;
  // The dialog's previews show the dust removal, the tone corrections and the descreening
  // themselves; unsharp masking stays as the output has it.
  w.descratchMode = DustRemovalMode::Off;
  switch (w.filterType) {
    case FilterType::Descreen:
    case FilterType::AutoDescreen:
    case FilterType::AutoDescreenSharpen:
      w.filterType = FilterType::None;
      break;
    case FilterType::DescreenAndSharpen:
      w.filterType = FilterType::UnsharpMask;
      break;
    default:
      break;
  }
  w.descreenSetting = 0;
  w.multiExposure = 0;
  w.hdrMultiExposure = HdrMultiExposure::Off;
  w.bitsPerSample = 8;
  w.pixelCloningOn = 0;
  w.adaptiveContrastOn = 0;
  w.regionName[0] = 0;
  FrameSettings plain{};
  InitFrameSettings(&plain, false, CurrentFrameInitContext());
  std::copy(std::begin(plain.tone), std::end(plain.tone), std::begin(w.tone));
  state.settings.options.SaveFile_Batch = 0;
  state.settings.currentSettings = w;
  const Status written = WriteCurrentFrameTo(cache, WriterType::RawCache);
  if (!written.IsOk()) {
    std::filesystem::remove(cache, ignored);
    return written;
  }
  if (!infrared) return written;
  // The picture's cache stays usable for the software methods when its channel fails.
  const std::optional<InfraredPlane> plane = CurrentSourceImage().InfraredPlaneOfSource();
  if (!plane) return Status(StatusCode::NotFound, IDS_IWPX_NO_INFRARED);
  Status channelWritten = RenderInfraredPlane(w, *plane, [&](const FrameSettings& channel) {
    state.settings.currentSettings = channel;
    return WriteCurrentFrameTo(*infraredCache, WriterType::RawCache, IDS_IWPX_PROCESSING_INFRARED);
  });
  if (!channelWritten.IsOk()) std::filesystem::remove(*infraredCache, ignored);
  return channelWritten;
}

Status BuildCloneWorkFile(const FrameSettings& frame, const std::filesystem::path& file) {
  PluginStateBlock& state = PluginState();
  SourceImageState& source = CurrentSourceImage();
  if (!source.HasSource()) return Status(StatusCode::NotFound, IDS_BAND_SOURCE_FAILED);
  const PointD extent = source.ScanExtent();
  const ImageInfo& info = source.Info();
  if (!(extent.x > 0 && extent.y > 0) || info.width == 0)
    return Status(StatusCode::BadData, IDS_BAND_SOURCE_FAILED);
  const SettingsBackup backup;
  FrameSettings w = frame;
  w.areaLeft = w.areaTop = 0;
  w.areaWidth = extent.x;
  w.areaHeight = extent.y;
  constexpr float kFullSize = 100.0f;
  w.scaleX = w.scaleY = kFullSize;
  const auto resolution = static_cast<std::int16_t>(
      std::clamp(std::lround(info.width / extent.x), 1L, long{INT16_MAX}));
  w.outputResolution = w.screenRuling = resolution;
  w.bitsPerSample = 8;
  w.colorMode = FrameColorMode::Color;
  w.flipHorizontal = w.flipVertical = 0;
  w.quarterTurns = 0;
  w.rotationAngle = 0;
  w.multiExposure = 0;
  w.hdrMultiExposure = HdrMultiExposure::Off;
  PrepareTempWrite(w, state.settings.options);
  (void)ComputeScanResolution(&w, source.ScanDeviceValues());
  state.settings.currentSettings = w;
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  const Status written = WriteCurrentFrameTo(file, WriterType::RawCache, IDS_CLONE_PREPARING);
  if (!written.IsOk()) std::filesystem::remove(file, ignored);
  return written;
}

}  // namespace vq

#include "host/final_image.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "core/resource_ids.h"
#include "formats/resource_ids.h"
#include "color/colour_options.h"
#include "colorcorrect/current_correction.h"
#include "color/colour_state.h"
#include "color/profile_refs.h"
#include "color/profile_source.h"
#include "host/acquisition_run.h"
#include "host/band_delivery.h"
#include "host/colour_engines.h"
#include "host/frame_passes.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "pipeline/resource_ids.h"
#include "host/settings_stores.h"
#include "host/whole_image_scan.h"
#include "pipeline/current_source.h"
#include "pipeline/final_image_run.h"
#include "pipeline/frame_list.h"
#include "pipeline/image_colour_settings.h"
#include "pipeline/multiscan_bands.h"
#include "pipeline/output_conversion.h"
#include "pipeline/processing_run_bands.h"
#include "tone/tone_context.h"
#include "pipeline/output_size.h"
#include "pipeline/run_status.h"
#include "pipeline/source_metadata.h"
#include "ui/alerts.h"
#include "ui/batch_notice.h"
#include "ui/progress_window.h"
#include "ui/small_records.h"
#include "ui/work_folders.h"

namespace vq {
namespace {

// The last image of a batch has gone to the host when no frame count is left.
void NoticeBatchEnd() {
  PluginStateBlock& state = PluginState();
  OpenPreferencesStore();
  if (!OpenDeviceStore() && !ReadFrameCount(state.deviceStore)) {
    NotifyBatchFinished(HostWindowOf(state.host), state.preferencesStore, state.deviceStore);
  }
  CloseDeviceStore();
  ClosePreferencesStore();
}

FourCC StoredFrameType(const PluginStateBlock& state) {
  return FrameRecordType(
      FrameRecordFamily::EditedFrame,
      state.transparencyMode != 0 ? FrameSource::Transparency : FrameSource::Reflective, 0);
}

// With batch saving on and further stored frames, the host is asked to acquire again, and
// the frame count names the next frame for the next start. True when a run was recorded.
bool RecordMultiFrameRun() {
  PluginStateBlock& state = PluginState();
  state.batchFrameNumber = 1;
  state.batchFrameCount = 1;
  if (state.settings.options.SaveFile_Batch == 0) {
    return false;
  }
  const std::int32_t stored = CountRecords(state.deviceStore, StoredFrameType(state));
  if (stored <= 1) {
    return false;
  }
  state.batchFrameCount = static_cast<std::int16_t>(stored);
  if (!WriteFrameCount(state.deviceStore,
                       FrameCount{kFirstFrameRecordId + 1, state.transparencyMode != 0})) {
    return false;
  }
  state.host->acquireAgain = 1;
  (void)SetBatchMarker(state.preferencesStore);
  return true;
}

// A first frame that cannot be prepared starts no run of further frames.
void ForgetMultiFrameRun() {
  PluginStateBlock& state = PluginState();
  DeleteFirstFrameCount(state.deviceStore);
  ClearBatchMarker(state.preferencesStore);
  state.host->acquireAgain = 0;
}

void DescribeToHost(AcquireRecord& record, const HostImageDescription& description) {
  record.imageMode = static_cast<std::int16_t>(description.mode);
  record.imageSize[0] = static_cast<std::int16_t>(description.rows);
  record.imageSize[1] = static_cast<std::int16_t>(description.columns);
  record.imageSize32[0] = description.rows;
  record.imageSize32[1] = description.columns;
  record.depth = description.depth;
  record.planes = description.planes;
  record.imageHRes = description.resolutionFixed;
  record.imageVRes = description.resolutionFixed;
  record.loPlane = description.loPlane;
  record.hiPlane = description.hiPlane;
  record.colBytes = description.colBytes;
  record.rowBytes = description.rowBytes;
  record.planeBytes = description.planeBytes;
}

void ShowStartFailure(std::int16_t reason) {
  ShowComposedAlert(PluginState().moduleInstance, IDS_ERROR_CAPTION, IDS_PROCESSING_START_FAILED,
                    reason);
}

// The profile of the delivered colours goes to a host that takes profiles.
void HandProfileToHost(AcquireRecord& host) {
  const PluginStateBlock& state = PluginState();
  if (host.canUseICCProfiles == 0 || host.handleProcs == nullptr ||
      host.handleProcs->newProc == nullptr || state.settings.currentSettings.bitsPerSample <= 1 ||
      state.settings.options.CMS_Embed_Profile == 0 || !CurrentSourceImage().HasSource()) {
    return;
  }
  const std::vector<std::uint8_t> icc =
      OutputProfileBytes(state.settings.currentSettings, state.settings.options,
                         CurrentSourceImage(), state.transparencyMode != 0);
  if (icc.empty()) return;
  const HostHandle handle = host.handleProcs->newProc(static_cast<std::int32_t>(icc.size()));
  if (handle == nullptr) return;  // a host that refuses the handle gets no profile
  // A handle that cannot be filled goes back: the host gets no profile rather than a wrong one.
  char* bytes =
      host.handleProcs->lockProc != nullptr ? host.handleProcs->lockProc(handle, 1) : nullptr;
  if (bytes == nullptr) {
    if (host.handleProcs->disposeProc != nullptr) host.handleProcs->disposeProc(handle);
    return;
  }
  std::memcpy(bytes, icc.data(), icc.size());
  if (host.handleProcs->unlockProc != nullptr) host.handleProcs->unlockProc(handle);
  host.iCCprofileData = handle;
  host.iCCprofileSize = static_cast<std::int32_t>(icc.size());
}

// The bytes of a profile file, as the colour service reads them.
std::vector<std::uint8_t> ProfileFileBytes(ColorProfileRef& ref) {
  MemoryHandle block = nullptr;
  ProfileHandle profile = nullptr;
  std::uint32_t size = 0;
  std::vector<std::uint8_t> bytes;
  if (CopyProfileToMemory(ref, &block, &profile, &size)) {
    const auto* data = static_cast<const std::uint8_t*>(block->data);
    bytes.assign(data, data + size);
  }
  CloseProfileAndFree(&block, &profile);
  return bytes;
}

// The final image read back from the whole-image scan's temporary image, which must be the
// image the host was told of; `frame`'s band filter follows.
bool DeliverTempImage(const FrameSettings& frame, TempImageInfo temp,
                      const HostImageDescription& description) {
  PluginStateBlock& state = PluginState();
  if (temp.width != description.columns || temp.height != description.rows) {
    state.processingErrorId = static_cast<std::int16_t>(run_status::kBadFrame.Message());
    ShowStartFailure(state.processingErrorId);
    return false;
  }
  const int depth = temp.bits;
  const std::int32_t width = temp.width;
  auto bands = std::make_unique<TempImageBands>(std::move(temp));
  bands->SetSharpening(FrameBandSharpening(frame, depth, width));
  if (bands->Prepare(state.settings.options, description.planes) != OutputConversionError::None) {
    state.processingErrorId =
        static_cast<std::int16_t>(run_status::kOutputColoursUnavailable.Message());
    ShowStartFailure(state.processingErrorId);
    return false;
  }
  AcquisitionRun& acquisition = Acquisition();
  acquisition.tempImage = std::move(bands);
  FinalImageSource delivered;
  delivered.bands = acquisition.tempImage.get();
  delivered.colourChannels = acquisition.tempImage->Format().colourChannels;
  SetFinalImageSource(delivered);
  state.resultCode = 0;
  return true;
}

// A frame with whole-image filters is rendered and corrected first; a stop or a failure
// delivers nothing.
bool ScanWholeImage(const FrameSettings& frame, std::optional<TempImageInfo>* temp) {
  PluginStateBlock& state = PluginState();
  const Status scanned = ScanWithDescratch(frame, temp);
  if (scanned.IsOk()) return true;
  state.processingErrorId = static_cast<std::int16_t>(scanned.Message());
  if (scanned.Code() != StatusCode::Cancelled && scanned != kShownFailure) {
    ShowStartFailure(state.processingErrorId);
  }
  return false;
}

}  // namespace

std::vector<std::uint8_t> OutputProfileBytes(const FrameSettings& frame,
                                             const OptionsRecord& options,
                                             const SourceImageState& source, bool transparency) {
  const std::vector<std::uint8_t> embedded = ReadSourceMetadata(source.SourcePath()).icc;
  ImageColourSettings* image = CurrentImageColourSettings();
  const bool assigned = image != nullptr && image->ProfilePair().IsReady();
  ProfileSourceFacts facts;
  std::string tableFolder;
  (void)GetCmykProfileFolder(tableFolder);
  FillProfileSourceOptions(options, transparency, tableFolder, facts);
  facts.greyFrame = frame.colorMode == FrameColorMode::Grey;
  facts.rawDataFrame = frame.bitsPerSample == 16 && frame.highDynamicRange != 0;
  facts.consultImageProfile = true;
  facts.imageProfileExists = facts.imageProfileValid = assigned || !embedded.empty();
  facts.embeddedProfile = !embedded.empty();
  const ProfileSourceKind kind = GetProfileSourceKind(facts);
  if (kind == ProfileSourceKind::Embedded || kind == ProfileSourceKind::ImageObject) {
    // The image's own profile: the one assigned to it, else the one its file carries.
    return assigned ? ProfileFileBytes(image->ProfilePair().GetSource()) : embedded;
  }
  ColorProfileRef ref;
  SetRefFromKind(kind, facts, nullptr, ref);
  return ProfileFileBytes(ref);
}

double WorkingGammaOf(const OptionsRecord& options, bool transparency,
                      const SourceImageState& source) {
  WorkingGammaOptions gammas{options.General_Gamma_R, options.General_Gamma_T,
                             options.General_Gamma_DC};
  const double working = SelectWorkingGamma(gammas, transparency, source.IsCameraRaw());
  return working > 0.0 ? working : WorkingGammaOptions{}.reflective;
}

FinalImageSteps FinalImageStepsFor(const FrameSettings& frame, const OptionsRecord& options,
                                   const SourceImageState& source, bool transparency) {
  FinalImageSteps steps;
  steps.model = OutputModelOf(options);
  constexpr std::uint8_t kDeep = 16;
  if (frame.bitsPerSample == kDeep && frame.highDynamicRange != 0 &&
      options.General_GammaForHDR != 0) {
    const int sourceBits = source.Info().bitsPerSample > 0 ? source.Info().bitsPerSample : kDeep;
    steps.unprocessedGamma =
        CreateGammaLut(sourceBits, kDeep, WorkingGammaOf(options, transparency, source));
  }
  if (frame.colorMode == FrameColorMode::Color && options.Internal_Negative == 0) {
    steps.inputTransform = CurrentImageInputTransform(options, transparency);
  }
  // A negative of a film with a default profile is matched through it, grey frames as colour.
  steps.ownedInputTransform =
      DefaultNegativeTransform(frame, options, source.DeviceInfo().sixteenBitProcessing);
  if (steps.ownedInputTransform) {
    steps.inputTransform = steps.ownedInputTransform.get();
    steps.defaultNegativeProfile = true;
  }
  return steps;
}

void DescribeDescreenedImage(const FrameSettings& descreened, std::int32_t width,
                             std::int32_t height) {
  PluginStateBlock& state = PluginState();
  FrameSettings frame = descreened;
  (void)ComputeScanResolution(&frame, CurrentSourceImage().ScanDeviceValues());
  // The description turns a frame of one or three quarter turns: the file's own width and
  // height are what the host must be told.
  const bool turned = frame.quarterTurns == 1 || frame.quarterTurns == 3;
  frame.outputWidth = static_cast<std::uint16_t>(turned ? height : width);
  frame.outputHeight = static_cast<std::uint16_t>(turned ? width : height);
  HostImageDescription description;
  if (DescribeImageForHost(frame, OutputModelOf(state.settings.options), &description) !=
      HostImageError::None) {
    return;
  }
  if (state.host != nullptr) DescribeToHost(*state.host, description);
  Acquisition().descreenedImage = description;
}

bool OpenFinalImageForHost() {
  PluginStateBlock& state = PluginState();
  state.processingErrorId = 0;
  SourceImageState& source = CurrentSourceImage();
  FrameSettings& frame = state.settings.currentSettings;
  if (!source.HasSource()) {
    state.processingErrorId = static_cast<std::int16_t>(run_status::kSourceNotOpened.Message());
    ShowStartFailure(state.processingErrorId);
    return false;
  }
  (void)ComputeScanResolution(&frame, source.ScanDeviceValues());
  RebuildApplicationColourState();
  HostImageDescription description;
  FinalImageSteps steps =
      FinalImageStepsFor(frame, state.settings.options, source, state.transparencyMode != 0);
  if (DescribeImageForHost(frame, steps.model, &description) != HostImageError::None) {
    state.processingErrorId = static_cast<std::int16_t>(run_status::kBadFrame.Message());
    ShowStartFailure(state.processingErrorId);
    return false;
  }
  DescribeToHost(*state.host, description);
  std::optional<TempImageInfo> temp;
  Acquisition().descreenedImage.reset();
  if (!ScanWholeImage(frame, &temp)) return false;
  // A descreened image is delivered at the size the descreening left it, as described.
  if (const std::optional<HostImageDescription>& descreened = Acquisition().descreenedImage) {
    description.columns = descreened->columns;
    description.rows = descreened->rows;
  }
  if (temp) return DeliverTempImage(frame, std::move(*temp), description);
  AcquisitionRun& acquisition = Acquisition();
  FinalImageRun& run = acquisition.finalImage;
  acquisition.scaledBands.reset();
  acquisition.multiscan.reset();
  // A descreening type without whole-image descreening is rendered at twice its size and
  // scaled back band by band.
  const bool scaled = ReadsScaledForDescreening(frame);
  FrameSettings rendered = scaled ? DoubledForDescreening(frame) : frame;
  if (scaled) (void)ComputeScanResolution(&rendered, source.ScanDeviceValues());
  const int passes = FramePassCount(frame);
  BandFormat format;
  const Status opened =
      passes > 0 ? ReadFramePasses(run, rendered, passes, &acquisition.multiscan, &format)
                 : run.Open(source, rendered, state.settings.options, state.transparencyMode != 0,
                            std::move(steps));
  if (!opened) {
    state.processingErrorId = static_cast<std::int16_t>(opened.Message());
    ShowStartFailure(state.processingErrorId);
    return false;
  }
  FinalImageSource delivered;
  if (passes > 0) {
    delivered.bands = acquisition.multiscan.get();
  } else {
    delivered.bands = &run.Bands();
    format = run.Format();
  }
  if (scaled) {
    acquisition.scaledBands = MakeScaledBands(*delivered.bands, format, frame);
    delivered.bands = acquisition.scaledBands.get();
  }
  delivered.orientation = BandOrientationOf(rendered.flipHorizontal != 0,
                                            rendered.flipVertical != 0, rendered.quarterTurns);
  delivered.colourChannels = format.colourChannels;
  delivered.rotationAngle = rendered.rotationAngle;
  // A free angle turns the gathered image, which is the frame's area (the bounding box of
  // the turned frame), back upright into the frame's own extent.
  delivered.rotator = &acquisition.rotator;
  delivered.unrotatedWidth = frame.areaWidth;
  delivered.unrotatedHeight = frame.areaHeight;
  delivered.rotatedWidth = frame.unrotatedRect[2];
  delivered.rotatedHeight = frame.unrotatedRect[3];
  SetFinalImageSource(delivered);
  state.resultCode = 0;
  return true;
}

bool PrepareFinalImage() {
  const bool multiFrame = RecordMultiFrameRun();
  if (OpenFinalImageForHost()) return true;
  if (multiFrame) ForgetMultiFrameRun();
  return false;
}

void FreeTransforms() {
  SetFinalImageSource({});
  if (AcquisitionRun* const acquisition = CurrentAcquisition()) {
    acquisition->finalImage.Close();
    acquisition->tempImage.reset();
    acquisition->multiscan.reset();
  }
}

void AcquireFinish() {
  PluginStateBlock& state = PluginState();
  AcquireRecord& host = *state.host;
  const OptionsRecord& options = state.settings.options;
  SetFinalImageSource({});
  // A whole-image pass that replaced the source gives the settings it changed back first.
  PluginStateBlock& block = PluginState();
  ReplacedSourceTargets restored;
  restored.selectedFrame = &block.settings.currentSettings;
  restored.gammaForHdrOutput = &block.settings.options.General_GammaForHDR;
  restored.negativeOriginal = &block.settings.options.Internal_Negative;
  restored.inputColourMode = &block.settings.options.CMS_Input_to_Internal;
  restored.originalTypeFlag = &block.transparencyMode;
  CurrentSourceImage().ReleaseSourceImage(restored);
  FreeAcquisition();
  FreeColourCorrectionState(&CurrentColourCorrection());
  HandProfileToHost(host);
  // The image of this acquisition is done with; the next start opens its own.
  CloseSourceImage();
  (void)AllocBandBuffers(false);
  if (host.acquireAgain == 0 && options.SaveFile_Batch != 0) {
    NoticeBatchEnd();
  }
  // The colour engines stayed for the final image's bands.
  ReleaseApplicationColour();
  // The host opens the plug-in again after this image when the user wants it so.
  if (host.acquireAgain == 0) {
    host.acquireAgain = options.General_Reopen_QZ;
  }
  PluginState().prepareSeen = 0;
}

void AcquireFinalize() {
  if (PluginState().host->acquireAgain == 0) {
    return;
  }
  if (!OpenDeviceStore()) {
    DeleteFirstFrameCount(PluginState().deviceStore);
  }
  CloseDeviceStore();
}

}  // namespace vq

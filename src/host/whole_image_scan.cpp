#include "host/whole_image_scan.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "core/error_log.h"
#include "core/resource_ids.h"
#include "dust/descratch_pass.h"
#include "filters/adaptive_contrast.h"
#include "filters/automatic_descreen.h"
#include "filters/resource_ids.h"
#include "formats/image_file_writing.h"
#include "host/automatic_descreen_services.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/settings_stores.h"
#include "pipeline/band_layout.h"
#include "pipeline/current_source.h"
#include "pipeline/output_size.h"
#include "retouch/pixel_cloning_replay.h"
#include "ui/alerts.h"
#include "ui/progress_window.h"
#include "ui/work_folders.h"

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

// Renders the frame into the temporary image; its geometry and path go into `info`.
Status WriteTempImage(const FrameSettings& frame, TempImageInfo& info) {
  PluginStateBlock& state = PluginState();
  SourceImageState& source = CurrentSourceImage();
  if (!source.HasSource()) return Status(StatusCode::NotFound, IDS_BAND_SOURCE_FAILED);
  FrameSettings current = frame;
  (void)ComputeScanResolution(&current, source.ScanDeviceValues());
  HostImageDescription description;
  if (DescribeImageForHost(current, OutputColourModel::Rgb, &description) != HostImageError::None)
    return Status(StatusCode::BadData, IDS_BAND_SOURCE_FAILED);
  SetTempImageInfo(info, current, description.columns, description.rows);
  char folder[sizeof state.settings.options.General_Scratch_Disk] = {};
  std::memcpy(folder, state.settings.options.General_Scratch_Disk, sizeof folder - 1);
  (void)EnsureTempFolder(folder, sizeof folder);
  const std::optional<std::filesystem::path> path = TempImagePath(folder, kTempImageName);
  if (!path) return Status(StatusCode::TooLarge, IDS_WHOLE_IMAGE_TEMP_FAILED);
  info.path = *path;
  DiscardTempImage(info);

  PrepareTempWrite(current, state.settings.options);
  state.settings.currentSettings = current;
  const PreferencesStoreOpen store;
  const OutputLocationSwap location(state.preferencesStore, path->string());
  if (!location.Pointed()) return Status(StatusCode::WriteFailed, IDS_WHOLE_IMAGE_TEMP_FAILED);
  (void)OpenProgress(true, IDS_WHOLE_IMAGE_PROCESSING, 0, ProgressOwner(), false);
  bool cancelled = false;
  Status written = WriteImageFile(WriterType::PlainRows, 1, 1, &cancelled, kImageSizeHint,
                                  kDisplaySizeHint, false);
  CloseProgress();
  if (cancelled && !written.IsOk()) written = Status(StatusCode::Cancelled);
  return written;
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
    CloseProgress();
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
  if (NeedsRemovalPass(frame)) {
    FrameSettings pass = frame;
    const DescratchPassInputs inputs{
        PluginState().settings.options.Internal_DSC_Expert_Mode_On != 0, ProgressOwner()};
    const bool removed = RunDescratchPass(pass, info, false, frame.descratchMode, inputs);
    info.file.Reset();
    if (!removed) {
      if (ProgressCancelled()) return Status(StatusCode::Cancelled);
      return Status(StatusCode::Failed, IDS_WHOLE_IMAGE_FILTER_FAILED);
    }
  }
  return Status::Ok();
}

Status ScanToFilterTempFile(const FrameSettings& frame, TempImageInfo& info) {
  if (!TempImageSizeAllowed(frame)) {
    ShowScanAlert(IDS_IMAGE_TOO_LARGE);
    return kShownFailure;
  }
  {
    const SettingsBackup backup;
    if (const Status written = WriteTempImage(frame, info); !written) {
      DiscardTempImage(info);
      return written;
    }
  }
  if (const Status filtered = RunWholeImageFilters(frame, info); !filtered) {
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
    if (const Status made = ScanToFilterTempFile(frame, info); !made) return made;
  } catch (const std::bad_alloc&) {
    DiscardTempImage(info);
    return Status(StatusCode::OutOfMemory, IDS_BAND_NO_MEMORY);
  }
  *temp = std::move(info);
  return Status::Ok();
}

}  // namespace vq

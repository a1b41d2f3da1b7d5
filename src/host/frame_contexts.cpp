/*
 * Gathers what the frame code needs to know about the current image into context values, read from
 * the current source and the plugin state at the moment of the call. The reset context is built
 * from the other two, so a reset and a validation work with the same device facts and the same
 * clamping.
 */
#include "host/frame_contexts.h"

#include <algorithm>

#include "dust/descratch_params.h"
#include "host/colour_engines.h"
#include "host/frame_page_edits.h"
#include "host/main_window_picture_settings.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_params.h"
#include "raw/develop_settings_record.h"
#include "ui/host_signature.h"

namespace vq {
DescratchParamsBytes CurrentDescratchDefaults() {
  const bool plane = CurrentSourceImage().InfraredPlaneOfSource().has_value();
  const DustRemovalMode mode = PluginState().settings.currentSettings.descratchMode;
  return DescratchToBytes(
      DefaultDescratchParams(1, InfraredApplies(plane, false, false, false, mode)));
}

FrameInitContext CurrentFrameInitContext() {
  const SourceImageState& source = CurrentSourceImage();
  const PointD extent = source.ScanExtent();
  FrameInitContext context;
  // Points at the live options instead of copying them, so later changes to the options show
  // through an existing context.
  context.options = &PluginState().settings.options;
  context.sourceWidth = extent.x;
  context.sourceHeight = extent.y;
  // The finer axis counts: 2400 by 1200 gives 2400.
  context.sourceResolution = std::max(source.Info().xResolution, source.Info().yResolution);
  context.device.negativesSupported = source.DeviceInfo().negativesSupported;
  context.device.cameraRaw = source.IsCameraRaw();
  context.filmMakerName = FilmMakerNameOfSource();
  context.descratchDefaults = CurrentDescratchDefaults();
  return context;
}

FrameValidationContext CurrentFrameValidationContext() {
  const SourceImageState& source = CurrentSourceImage();
  const PointD extent = source.ScanExtent();
  FrameValidationContext context;
  context.sourceWidth = extent.x;
  context.sourceHeight = extent.y;
  // Taken from the init context so that the device facts are worked out in one place.
  context.device = CurrentFrameInitContext().device;
  context.saveToFile = PluginState().settings.options.SaveFile_To_File != 0;
  context.descratchDefaults = CurrentDescratchDefaults();
  context.filmMakerName = FilmMakerNameOfSource();
  // Without a source the callback stays unset. With one, the closure holds its own copy of the
  // device values and does not follow a later change of source.
  if (source.HasSource()) {
    context.limitScaleToDevice = [device = source.ScanDeviceValues()](FrameSettings* frame) {
      (void)LimitScaleToDevice(frame, device, 0.0);
    };
  }
  // An image file offers no scan-area margins, so a frame keeps its area.
  context.clampFrameToScanArea = [extent](FrameSettings* frame) {
    ClampFrameToScanArea(frame, ScanAreaMargins{}, extent);
  };
  return context;
}

void ApplyStoredDevelopSettings(FrameSettings* frame) {
  const PluginStateBlock& state = PluginState();
  // With no stored record the frame keeps the values it has.
  if (const auto values = FindDevelopSettingsRecord(state.deviceStore, state.preferencesStore)) {
    SetPictureValues(frame, *values);
  }
}

FrameResetContext CurrentFrameResetContext() {
  const PluginStateBlock& state = PluginState();
  FrameResetContext context;
  context.preferences = state.preferencesStore;
  context.device = state.deviceStore;
  context.init = CurrentFrameInitContext();
  context.defaultSettingsSetId = state.settings.options.Internal_defaultSettingRsrcId;
  // A missing host record counts as a foreign host.
  context.familyHost = state.host != nullptr && IsOwnHostApplication(state.host->hostSig);
  // The same callback as in validation, so a reset frame is confined by the same extent.
  context.clampFrameToScanArea = CurrentFrameValidationContext().clampFrameToScanArea;
  context.applyDevelopSettings = ApplyStoredDevelopSettings;
  return context;
}

}  // namespace vq

/*
 * Brings settings, frame list and main window into agreement whenever the run starts over or the
 * original type changes. The record type of the stored frames is derived from the transparency and
 * holder fields in the plugin state, so frames must be stored before those fields change and
 * loaded after. ResetScanState rereads the options, rebuilds the default, prescan and current
 * settings from them and then swaps the stored frames into the running window.
 * ApplyScanSourceChange wraps that reset: it saves under the old type, sets the new one, resets,
 * and has the window lay itself out and prescan again.
 */
#include "host/run_state_reset.h"

#include <algorithm>

#include "colorcorrect/current_correction.h"
#include "host/application_options.h"
#include "host/fixed_pipette_palette.h"
#include "host/frame_contexts.h"
#include "host/main_window_frames.h"
#include "host/main_window_layout.h"
#include "host/main_window_state.h"
#include "host/main_window_title.h"
#include "host/original_type.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window.h"
#include "host/scan_window_view.h"
#include "host/tool_palette.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_init.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/frame_list.h"
#include "pipeline/preview_store.h"
#include "pipeline/settings_sets.h"
#include "tone/tone_curves.h"
#include "ui/dialog_items.h"
#include "ui/host_signature.h"
#include "ui/small_records.h"

namespace vq {

namespace {

// Replaces whatever area the frame carried, since an area from a named setting or another frame
// need not match this source.
void CoverWholeSource(FrameSettings* frame, const SourceImageState& source) {
  const PointD extent = source.ScanExtent();
  frame->areaLeft = 0.0;
  frame->areaTop = 0.0;
  frame->areaWidth = extent.x;
  frame->areaHeight = extent.y;
}

// The current frame of a reset: from the options' default settings set when it loads, else
// the built-in defaults.
FrameSettings DefaultCurrentFrame(const SourceImageState& source, const FrameInitContext& context) {
  const PluginStateBlock& state = PluginState();
  FrameSettings frame{};
  InitFrameSettings(&frame, false, context);
  const std::int32_t setId = state.settings.options.Internal_defaultSettingRsrcId;
  FrameSanitizeContext sanitize;
  sanitize.sourceWidth = context.sourceWidth;
  sanitize.sourceHeight = context.sourceHeight;
  sanitize.descratchDefaults = context.descratchDefaults;
  // Id 0 stands for no chosen set and skips the load, leaving the built-in defaults filled in
  // above.
  if (setId != 0 && LoadNamedSetting(state.preferencesStore, setId, &frame, false, sanitize)) {
    CoverWholeSource(&frame, source);
  }
  return frame;
}

// The stored frames of the current type, started from `current` when none are stored.
void LoadCurrentFrames(const FrameSettings& current, const SourceImageState& source) {
  FrameList frames;
  (void)LoadFrameList(PluginState().deviceStore, CurrentFrameRecordType(), current,
                      source.SourcePath().filename().string(), CurrentFrameValidationContext(),
                      &frames);
  // Without a running window the loaded list is simply dropped. Otherwise the swap hands the
  // window's former frames to the local list, which ends with this function, so pointers to the
  // old head must not be used afterwards.
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  g->frames.Swap(frames);
  // The windows read the current frame through these; the list's storage is new.
  g->preview.env.currentFrame = &g->frames.Head();
}

// The General page's list of originals, read the way the page fills it.
OriginalType ChosenOriginalType() {
  // While the General page does not exist, position 0 is passed on in place of a selection.
  const HWND page = ScanWindowGeneralPage();
  const int position = page != nullptr ? ComboGetSelection(page, IDC_GENERAL_ORIGINAL) : 0;
  // An image file has no holder frames, so none carries transparencies.
  return OriginalTypeAt(position, false);
}

}  // namespace

void ClearFixedMeasuringPoints() {
  FramePreview* const current = CurrentFramePreview();
  if (current == nullptr || current->view == nullptr) return;
  FramePreview& preview = *current;
  // Read before the markers are replaced, so that the preview item is repainted only if markers
  // were on show.
  const bool shown = preview.view->markers.active;
  preview.view->markers = PreviewMarkers{};
  if (shown && preview.previewItem != nullptr) InvalidateRect(preview.previewItem, nullptr, FALSE);
  ShowFixedPipettePalette();  // closes it
}

FourCC CurrentFrameRecordType() {
  const PluginStateBlock& state = PluginState();
  // The holder flag outranks the transparency mode: with both set, the frames are filed as holder
  // frames.
  const FrameSource kind = state.settings.holderFrameFlag != 0 ? FrameSource::Holder
                           : state.transparencyMode != 0       ? FrameSource::Transparency
                                                               : FrameSource::Reflective;
  return FrameRecordType(FrameRecordFamily::EditedFrame, kind, state.settings.holderFrameIndex);
}

// An empty list writes nothing, so records already stored for the type stay as they are.
void StoreFrames(const FrameList& frames) {
  const ResourceFile store = PluginState().deviceStore;
  // A device store that did not open was reported when the start found it in use.
  if (!frames.Empty() && !store.IsNull() &&
      !StoreFrameList(store, CurrentFrameRecordType(), frames)) {
    TellUnsavedSettings();
  }
}

void StoreCurrentFrames() {
  if (const MainWindowSession* g = RunningMainWindow()) StoreFrames(g->frames);
}

void ResetScanState(const FrameSettings* source) {
  if (MainWindowSession* g = RunningMainWindow()) {
    g->preview.env.zoomed = false;
    g->mouseMode = MouseMode::Normal;
    g->pendingAction = PendingAction::None;
  }
  // Comes before the frames are built, because DefaultCurrentFrame takes the id of the default
  // settings set from the options.
  ReloadApplicationOptions();

  PluginStateBlock& state = PluginState();
  const SourceImageState& image = CurrentSourceImage();
  const FrameInitContext context = CurrentFrameInitContext();
  InitFrameSettings(&state.settings.defaultSettings, false, context);
  // The device fields the prescan kind leaves alone come from the defaults of a frame.
  state.settings.prescanSettings = state.settings.defaultSettings;
  InitFrameSettings(&state.settings.prescanSettings, true, context);
  // Applied after the prescan settings were copied, so the develop settings reach the default
  // frame but not the prescan.
  ApplyStoredDevelopSettings(&state.settings.defaultSettings);
  FrameSettings current{};
  if (source != nullptr) {
    // The copy is taken before the current settings and the window's frame list are replaced
    // below, so neither replacement can alter what `source` supplies.
    current = *source;
    CoverWholeSource(&current, image);
  } else {
    current = DefaultCurrentFrame(image, context);
    ApplyStoredDevelopSettings(&current);
  }
  state.settings.currentSettings = current;
  LoadCurrentFrames(current, image);
  // The head is read from the list rather than from `current`, because stored frames may have
  // taken the place of the one just built.
  if (MainWindowSession* g = RunningMainWindow()) {
    // The tone tools edit the channels of the current frame's kind.
    const FrameSettings& head = g->frames.Head();
    g->toneEdit.channelMask =
        head.colorMode == FrameColorMode::Color ? kColourToneChannels : kMasterToneChannel;
    LoadEditedToneBlock(&g->toneEdit, head);
  }
}

void LoadStoredOriginalType() {
  PluginStateBlock& state = PluginState();
  const ScanAreaCapabilities& offered = CurrentSourceImage().Capabilities();
  const SourceUnits units{offered.holderKind != 0, offered.holderFrames,
                          offered.transparencyOffered, offered.reflectiveOffered};
  state.transparencyMode = LoadTransparencyOption(state.deviceStore, units) ? 1 : 0;
  std::int16_t holderFrame = 0;
  // The index starts at 0 and is kept whatever the flag says; CurrentFrameRecordType passes it on
  // for each kind of source.
  state.settings.holderFrameFlag =
      LoadHolderFrameOption(state.deviceStore, units, &holderFrame) ? 1 : 0;
  state.settings.holderFrameIndex = holderFrame;
}

void ApplyScanSourceChange(bool refit) {
  PluginStateBlock& state = PluginState();
  ClearFixedMeasuringPoints();
  // The choice is held in a local before the scan window is refreshed further down.
  const OriginalType chosen = ChosenOriginalType();
  // Must run while the state still names the old type; after the assignments below, these frames
  // would be filed under the new one.
  StoreCurrentFrames();
  if (!SaveRunApplicationOptions()) TellUnsavedSettings();

  state.transparencyMode = chosen.transparency ? 1 : 0;
  state.settings.holderFrameFlag = chosen.holder ? 1 : 0;
  state.settings.holderFrameIndex = chosen.holderIndex;
  (void)SaveTransparencyOption(state.deviceStore, chosen.transparency);
  (void)SaveHolderFrameOption(state.deviceStore, chosen.holder, chosen.holderIndex);
  // The device offers the areas of the new type (an image file: the same reflective one).
  SourceImageState& source = CurrentSourceImage();
  source.InitSourceDevice();
  (void)source.SetFileDeviceCapabilities();

  PreviewContext* const preview = RunningPreview();
  // Images of the old type are released before the reset loads the new type's frames.
  if (preview != nullptr) FreePreviewImages(*preview);
  RestartColourCorrection();
  if (preview != nullptr) preview->env.mode.transparency = chosen.transparency;
  ResetScanState(nullptr);

  const HWND main = state.mainWindow;
  RefreshScanWindow();
  // Without a main window the new type is still set and loaded; only the layout and the prescan
  // are left out.
  if (main == nullptr) return;
  LayoutToolPalette(main);
  RefreshToolPaletteIcons(main);
  SetMainWindowTitle();
  FitMainWindowToImage(main, refit);
  // Posted rather than sent, so the prescan starts from the message loop after this function has
  // returned, while UpdateWindow paints the new layout first.
  PostMessageA(main, WM_COMMAND, IDM_MAIN_START_PRESCAN, 0);
  UpdateWindow(main);
}

}  // namespace vq

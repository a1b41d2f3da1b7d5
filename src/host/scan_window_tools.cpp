#include "host/scan_window_tools.h"

#include "core/key_state.h"
#include "host/application_options_dialog.h"
#include "host/main_window_frames.h"
#include "host/main_window_state.h"
#include "host/main_window_title.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/tool_palette.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_recompute.h"
#include "pipeline/preview_auto_tone.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_store.h"

namespace vq {
namespace {

bool PreviewExists() {
  const PreviewImageStore& store = PreviewStore();
  return CurrentSourceImage().HasSource() && static_cast<bool>(store.renderImage) &&
         static_cast<bool>(store.displayImage);
}

// The frame's area of the display image follows its settings, with the frames beside it.
void ShowCurrentFrameCorrected() {
  FramePreview& preview = CurrentFramePreview();
  if (preview.frames == nullptr || preview.frames->Empty()) return;
  ToggleFrameOutline(preview);
  RecomputeFlags flags;
  flags.neighbours = NeighbourFrames::All;
  (void)RecomputePreview(preview, preview.frames->Head(), flags);
  ToggleFrameOutline(preview);
}

// The windows that show options or what they decide, after the options changed.
void FollowOptions(HWND mainWindow) {
  if (PreviewExists()) {
    RerenderPreview(true, true, true);
    ShowCurrentFrameCorrected();
  }
  SetMainWindowTitle();
  RefreshToolPaletteIcons(mainWindow);
  LayoutToolPalette(mainWindow);
  RefreshScanWindow();
}

void RunOptionsFromScanWindow(HWND mainWindow) {
  OptionsDialogFollowUps followUps;
  followUps.optionsApplied = [mainWindow] { FollowOptions(mainWindow); };
  followUps.prescanRequested = [mainWindow] {
    PostMessageA(mainWindow, WM_COMMAND, IDM_MAIN_START_PRESCAN, 0);
  };
  HWND owner = ScanWindowHandle() != nullptr ? ScanWindowHandle() : mainWindow;
  if (!RunApplicationOptionsDialog(owner, MainWindowState().scanSession.editingJob, followUps)) {
    MessageBeep(0);
  }
}

AutoToneContext CurrentAutoToneContext() {
  const SourceImageState& source = CurrentSourceImage();
  const OptionsRecord& options = PluginState().settings.options;
  AutoToneContext context;
  context.cameraImage = source.IsCameraRaw();
  context.transparency = PluginState().transparencyMode != 0;
  context.filmConversion = options.Internal_Negative != 0 && options.Internal_Negative_Nikon == 0 &&
                           !source.DeviceInfo().sixteenBitPreview && source.DeviceInfo().negativeConversionAvailable;
  context.shiftHeld = IsKeyDown(VK_SHIFT);
  context.ctrlHeld = IsKeyDown(VK_CONTROL);
  return context;
}

}  // namespace

bool AutoAdjustCurrentFrame(HWND mainWindow) {
  MainWindowGlobals& g = MainWindowState();
  if (!PreviewExists() || g.frames.Empty()) {
    MessageBeep(0);
    return false;
  }
  FramePreview& preview = CurrentFramePreview();
  (void)AutoAdjustFrameOnPreview(PreviewStore().renderImage, *preview.view, PluginState().settings.options,
                                 &g.frames.Head(), CurrentAutoToneContext());
  ShowCurrentFrameCorrected();
  RefreshToolPaletteIcons(mainWindow);
  return true;
}

void ConnectScanWindowTools(HWND mainWindow, ScanWindowSession& session) {
  session.runOptions = [mainWindow] { RunOptionsFromScanWindow(mainWindow); };
  session.autoAdjust = [mainWindow] { (void)AutoAdjustCurrentFrame(mainWindow); };
}

}  // namespace vq

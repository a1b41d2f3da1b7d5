/*
 * Carries out what the scan-control window asks of the main window: options, automatic adjustment,
 * undo, resets, overlays and the positive or negative choice. ConnectScanWindowTools fills the
 * session's callbacks, which look up the running main window and its preview at each call. Most
 * edits change the head of the frame list and then call ShowCurrentFrameCorrected or
 * ShowFramesChanged to bring the preview into line. Automatic adjustment measures tone on the
 * render image, but sector colours on the display image, which must be corrected afresh before
 * that measurement.
 */
#include "host/scan_window_tools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

#include "core/key_state.h"
#include "host/application_options_dialog.h"
#include "host/colour_engines.h"
#include "host/extreme_point_display.h"
#include "host/frame_contexts.h"
#include "host/frame_transfer.h"
#include "host/main_window_frames.h"
#include "host/main_window_layout.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/main_window_title.h"
#include "host/overview_cursor.h"
#include "host/preview_overlays.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/run_state_reset.h"
#include "host/scan_lists.h"
#include "host/scan_window.h"
#include "host/source_activation.h"
#include "host/tool_palette.h"
#include "pipeline/current_source.h"
#include "prefs/resource_ids.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_preview.h"
#include "pipeline/orientation.h"
#include "pipeline/frame_measured_region.h"
#include "pipeline/frame_recompute.h"
#include "pipeline/auto_sector_correction.h"
#include "pipeline/preview_auto_tone.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_rendering.h"
#include "host/negative_palette_host.h"
#include "pipeline/preview_store.h"
#include "tone/tone_curves.h"
#include "tone/image_type_presets.h"

namespace vq {
namespace {

// The main window's preview when it shows a picture of the source; null otherwise.
PreviewContext* ShownPreview() {
  // Both images have to exist, because callers go on to lock or measure one or the other without
  // testing it again. Ask anew after work that may replace the preview instead of keeping the
  // pointer.
  PreviewContext* const preview = RunningPreview();
  if (preview == nullptr || !CurrentSourceImage().HasSource() || !preview->store.renderImage ||
      !preview->store.displayImage) {
    return nullptr;
  }
  return preview;
}

// The windows that show options or what they decide, after the options changed.
void FollowOptions(HWND mainWindow) {
  // Without a shown picture only this step falls away; title, palette and scan window still follow
  // the options. The palette is laid out before the final fit, which would otherwise work with its
  // old height.
  if (PreviewContext* const preview = ShownPreview()) {
    RerenderPreview(*preview, true, true, true);
    ShowCurrentFrameCorrected();
  }
  SetMainWindowTitle();
  RefreshToolPaletteIcons(mainWindow);
  LayoutToolPalette(mainWindow);
  RefreshScanWindow();
  FitMainWindowToZoom(mainWindow);  // the palette's height bounds the preview's
}

void ShowFramesChanged(HWND mainWindow) {
  if (MainWindowSession* g = RunningMainWindow()) {
    // The preview's environment holds a plain pointer to the current frame, so it is set again
    // before the steps below draw through it.
    g->preview.env.currentFrame = &g->frames.Head();
    // Undo or a reset may bring back another turn or flip: the window and the preview take
    // its shape, as after a click on the rotate or flip button.
    if (ShownPreview() != nullptr &&
        FrameOrientationSwitches(g->frames.Head()) != g->preview.env.orientation.Switches()) {
      FollowFrameOrientation(mainWindow);
    }
  }
  if (ShownPreview() != nullptr) ShowCurrentFrameCorrected();
  LayoutToolPalette(mainWindow);
  RefreshToolPaletteIcons(mainWindow);
  InvalidateRect(GetDlgItem(mainWindow, IDC_MAIN_PREVIEW), nullptr, FALSE);
  RefreshVexafilPalette();
}

// Another default settings set in the options: the current frame and the frames to come
// start from it, the current frame keeping where it lies.
void FollowDefaultSetting(HWND mainWindow) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  if (g->frames.Empty()) return;
  const FrameResetContext context = CurrentFrameResetContext();
  // The stored defaults are reset first, then the head frame. The copy taken in between supplies
  // the area, the unrotated shape and the angle, which the second reset would otherwise lose.
  ResetFrameSettings(&PluginState().settings.defaultSettings, true, context);
  FrameSettings& head = g->frames.Head();
  const FrameSettings before = head;
  ResetFrameSettings(&head, false, context);
  SetArea(&head, AreaOf(before));
  SetUnrotated(&head, UnrotatedOf(before));
  head.rotationAngle = before.rotationAngle;
  // The tone edit state is loaded from the frame again; it would otherwise still hold the tone
  // from before the reset, and the next save for undo is handed that state as well.
  LoadEditedToneBlock(&g->toneEdit, head);
  RefreshScanWindow();
  ShowFramesChanged(mainWindow);
}

void ResetFrames(HWND mainWindow, bool allFrames) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  PluginStateBlock& state = PluginState();
  // The reset gets the undo store and the tone edit state along with the frames, and its outcome
  // tells which follow-up work is due below.
  const FrameResetOutcome outcome =
      ResetCurrentFrame(allFrames, false, &g->frames, &state.settings.defaultSettings, &g->toneEdit,
                        &g->undo, CurrentFrameResetContext());
  if (allFrames) {
    // The one frame left is free again: no fixed output size, the scales linked; the
    // output goes to files when the host is one of the family's own.
    OptionsRecord& options = state.settings.options;
    // These options change only when all frames are reset; resetting the current frame alone
    // leaves them as the user set them.
    options.Internal_Lock = 1;
    options.Internal_Proplock = 0;
    options.Internal_SecondLock = 0;
    options.SaveFile_To_File = outcome.saveToFile ? 1 : 0;
    RefreshScanWindow();
  }
  // Only removed cloning strokes call for a new rendering. For other resets the correction done in
  // ShowFramesChanged is enough.
  if (PreviewContext* const preview = ShownPreview(); outcome.cloningStrokesRemoved && preview) {
    RerenderPreview(*preview, true, true, false);
  }
  ShowFramesChanged(mainWindow);
}

// The working gamma and the quality factor of the options are also the current frame's.
void FollowFrameOptions(int item) {
  const OptionsRecord& o = PluginState().settings.options;
  FrameSettings& frame = MainCurrentFrame();
  if (item == IDC_GENERAL_GAMMA) {
    const SourceImageState& source = CurrentSourceImage();
    // A camera raw source comes before the transparency mode: with both, General_Gamma_DC is taken
    // and General_Gamma_T is not looked at. Without a source the mode alone decides between the
    // other two.
    const double gamma = source.HasSource() && source.IsCameraRaw() ? o.General_Gamma_DC
                         : PluginState().transparencyMode != 0      ? o.General_Gamma_T
                                                                    : o.General_Gamma_R;
    // Every tone block gets the same gamma, and the tone edit state is then reloaded so that it
    // does not keep the old one.
    for (ToneBlock& tone : frame.tone) tone.gamma = gamma;
    if (MainWindowSession* const g = RunningMainWindow()) LoadEditedToneBlock(&g->toneEdit, frame);
  } else if (item == IDC_GENERAL_Q_FACTOR) {
    // The output resolution is cut, not rounded: a factor of 1.5 with a screen ruling of 133 gives
    // 199.5 and is stored as 199. The product has to fit into 16 bits.
    frame.qFactor = o.General_Q_Factor;
    frame.outputResolution =
        static_cast<std::int16_t>(std::trunc(o.General_Q_Factor * frame.screenRuling));
  }
}

void RunOptionsFromScanWindow(HWND mainWindow) {
  OptionsDialogFollowUps followUps;
  // The two remembered values are held by shared pointer because a std::function may be copied:
  // all copies of the callback then see the same state, and the callback can update it without
  // being mutable.
  auto defaultSet =
      std::make_shared<std::int32_t>(PluginState().settings.options.Internal_defaultSettingRsrcId);
  auto applied = std::make_shared<OptionsRecord>(PluginState().settings.options);
  followUps.optionsApplied = [mainWindow, defaultSet, applied] {
    FollowOptions(mainWindow);
    const OptionsRecord& options = PluginState().settings.options;
    const std::int32_t now = options.Internal_defaultSettingRsrcId;
    // The exchange stores the new id and returns the one before. Going from 3 to 5 compares 3 with
    // 5 and resets the frame; applying again with 5 compares 5 with 5 and does nothing.
    if (std::exchange(*defaultSet, now) != now) FollowDefaultSetting(mainWindow);
    // The automatic adjustment follows changed options; a Cancel, which puts the opening
    // ones back, leaves the frame's tone alone.
    const bool changed = std::memcmp(applied.get(), &options, sizeof options) != 0;
    *applied = options;
    // The comparison above is against the options as this callback last saw them, and the copy is
    // renewed each time, so applying twice without an edit adjusts the frame once at most.
    const MainWindowSession* const g = RunningMainWindow();
    if (changed && g != nullptr && !g->frames.Empty() && ShownPreview() != nullptr) {
      (void)AutoAdjustCurrentFrame(mainWindow);
    }
  };
  // The frame takes the edited value first, since FollowOptions redraws the preview from the
  // frame.
  followUps.optionEdited = [mainWindow](int item) {
    FollowFrameOptions(item);
    FollowOptions(mainWindow);
  };
  // The command is posted, so the prescan starts when the message is dispatched and not inside the
  // dialog's own callback.
  followUps.prescanRequested = [mainWindow] {
    PostMessageA(mainWindow, WM_COMMAND, IDM_MAIN_START_PRESCAN, 0);
  };
  // The scan window owns the dialog while it exists; opened from the main window without it, the
  // main window does.
  HWND owner = ScanWindowHandle() != nullptr ? ScanWindowHandle() : mainWindow;
  const MainWindowSession* const g = RunningMainWindow();
  const bool editingJob = g != nullptr && g->scanSession.editingJob;
  if (!RunApplicationOptionsDialog(owner, editingJob, followUps)) {
    MessageBeep(0);
  }
}

// Positive or negative from the General page's list. A source without negatives keeps a
// per-frame flag; otherwise the run's negative conversion switches and the preview is read
// again through it.
void SelectPositiveNegative(HWND mainWindow, std::int32_t value) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->frames.Empty()) return;
  // Values from PosNegValue::Negative upwards all count as negative, so a further kind of negative
  // in the list needs no case of its own here.
  const bool negative = value >= static_cast<std::int32_t>(PosNegValue::Negative);
  const SourceImageState& source = CurrentSourceImage();
  FrameSettings& frame = g->frames.Head();
  if (!source.HasSource() || !source.DeviceInfo().negativesSupported) {
    frame.invert = negative ? 1 : 0;
    if (ShownPreview() != nullptr) ShowCurrentFrameCorrected();
    return;
  }
  OptionsRecord& options = PluginState().settings.options;
  // Choosing the entry already in force ends here, which spares the undo store a needless entry
  // and the preview a second reading.
  if ((options.Internal_Negative != 0) == negative) return;
  // The frame is saved before the option changes and before the preview is read again.
  SaveFrameSettings(frame, g->toneEdit, &g->undo);
  options.Internal_Negative = negative ? 1 : 0;
  DeleteDustCacheFiles(g->preview);  // made from the other conversion
  // The negative conversion replaces the input matching; a positive gets it back.
  if (!negative) ApplyApplicationColourOptions();
  // The correction is drawn only after a successful reading, and the preview is asked for again
  // because the reading may have changed what is shown. The palettes are brought up to date in
  // either case.
  if (ReadShownPreviewAgain(mainWindow) && ShownPreview() != nullptr) ShowCurrentFrameCorrected();
  RefreshToolPaletteIcons(mainWindow);
  InvalidateRect(GetDlgItem(mainWindow, IDC_MAIN_PREVIEW), nullptr, FALSE);
  ShowVexafilPalette(mainWindow);
}

AutoToneContext CurrentAutoToneContext() {
  const SourceImageState& source = CurrentSourceImage();
  const OptionsRecord& options = PluginState().settings.options;
  AutoToneContext context;
  context.cameraImage = source.IsCameraRaw();
  context.transparency = PluginState().transparencyMode != 0;
  // All four conditions must hold: the negative option is on, Internal_Negative_Nikon is off, the
  // device has no sixteen-bit preview and it offers the negative conversion.
  context.filmConversion = options.Internal_Negative != 0 && options.Internal_Negative_Nikon == 0 &&
                           !source.DeviceInfo().sixteenBitPreview &&
                           source.DeviceInfo().negativeConversionAvailable;
  // The modifier keys are read when the context is built, so they count as they stand at the start
  // of the adjustment.
  context.shiftHeld = IsKeyDown(VK_SHIFT);
  context.ctrlHeld = IsKeyDown(VK_CONTROL);
  return context;
}

}  // namespace

void ShowCurrentFrameCorrected() {
  FramePreview* const shown = CurrentFramePreview();
  if (shown == nullptr || shown->frames == nullptr || shown->frames->Empty()) return;
  FramePreview& preview = *shown;
  // The outline is toggled, not set: the first call takes it off the picture and the last puts it
  // back. A return between the two would leave it in the wrong state for every later toggle.
  ToggleFrameOutline(preview);
  RecomputeFlags flags;
  flags.neighbours = NeighbourFrames::All;
  (void)RecomputePreview(preview, preview.frames->Head(), flags);
  ToggleFrameOutline(preview);
}

bool EditCurrentFramePreview(const std::function<void(const FramePreviewPicture&)>& edit) {
  const MainWindowSession* const g = RunningMainWindow();
  if (ShownPreview() == nullptr || CurrentFramePreview() == nullptr || g == nullptr ||
      g->frames.Empty()) {
    return false;
  }
  // The picture is corrected afresh first, so the edit starts from the frame's present settings
  // and does not pile up on an earlier edit. Both pointers are then fetched again, as the
  // recomputation ran in between.
  ShowCurrentFrameCorrected();
  const PreviewContext* const shown = ShownPreview();
  const FramePreview* const preview = CurrentFramePreview();
  if (shown == nullptr || preview == nullptr) return false;
  {
    // The block ends the lock before the control is repainted. The callback gets a pointer into
    // the locked pixels, so it must not keep the picture after it returns.
    DibLock lock(shown->store.displayImage);
    if (!lock || lock.View().bitsPerPixel != 32) return false;
    const DibView& pixels = lock.View();
    // The frame's region is worked out for the size of this image, so the edges handed on are in
    // its pixels.
    const MeasuredRegion region =
        FrameRegionOnPreview(*preview->view, g->frames.Head(), pixels.width, pixels.height, 0);
    FramePreviewPicture picture;
    picture.bits = pixels.pixels;
    picture.width = pixels.width;
    picture.height = pixels.height;
    picture.rowBytes = static_cast<std::int32_t>(pixels.stride);
    picture.left = region.rect.left;
    picture.top = region.rect.top;
    picture.right = region.rect.right;
    picture.bottom = region.rect.bottom;
    edit(picture);
  }
  if (HWND item = GetDlgItem(PluginState().mainWindow, IDC_MAIN_PREVIEW)) {
    // The edit lives only in the display image; the next correction of the frame replaces it.
    // UpdateWindow paints it at once instead of waiting for the message loop.
    InvalidateRect(item, nullptr, FALSE);
    UpdateWindow(item);
  }
  return true;
}

std::optional<FrameHistograms> CurrentFrameHistograms(bool baseImage) {
  const PreviewContext* const shown = ShownPreview();
  const FramePreview* const preview = CurrentFramePreview();
  const MainWindowSession* const g = RunningMainWindow();
  if (shown == nullptr || preview == nullptr || g == nullptr || g->frames.Empty()) {
    return std::nullopt;
  }
  // The render image gives the histograms before the frame's correction, the display image those
  // after it. The result is empty when the image cannot be locked or has no colour pixels.
  DibLock lock(baseImage ? shown->store.renderImage : shown->store.displayImage);
  if (!lock || !lock.View().HasColourPixels()) return std::nullopt;
  const DibView& pixels = lock.View();
  PreviewPixels image;
  image.bits = pixels.pixels;
  image.width = pixels.width;
  image.height = pixels.height;
  image.bitsPerPixel = pixels.bitsPerPixel;
  image.stride = static_cast<std::int32_t>(pixels.stride);
  const MeasuredRegion region =
      FrameRegionOnPreview(*preview->view, g->frames.Head(), pixels.width, pixels.height, 0);
  FrameHistograms histograms;
  HistogramCounter counter(histograms, nullptr, nullptr);
  CountRegionHistograms(image, region, counter);
  return histograms;
}

bool MeasureAutoToneOnPreview(FrameSettings* frame) {
  const PreviewContext* const shown = ShownPreview();
  const FramePreview* const preview = CurrentFramePreview();
  if (shown == nullptr || preview == nullptr || frame == nullptr) return false;
  // Works on the frame passed in, which need not be the current one, though the measured area is
  // still that of the shown preview. Nothing is redrawn here.
  AutoToneContext context = CurrentAutoToneContext();
  context.measureOnly = true;
  if (const auto preset = ReadImageTypePreset(PluginState().preferencesStore, frame->imageType)) {
    context.preset = preset->values;
    context.presetPreservation = preset->preservation;
  }
  return AutoAdjustFrameOnPreview(shown->store.renderImage, *preview->view,
                                  PluginState().settings.options, frame, context);
}

bool AutoAdjustCurrentFrame(HWND mainWindow) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return false;
  const PreviewContext* const shown = ShownPreview();
  if (shown == nullptr || g->frames.Empty()) {
    MessageBeep(0);
    return false;
  }
  const FramePreview& preview = *CurrentFramePreview();  // the main window exists
  FrameSettings& frame = g->frames.Head();
  AutoToneContext context = CurrentAutoToneContext();
  // A preset image type brings its stored amounts and cast flags; without its record it
  // behaves as "user defined...".
  if (const auto preset = ReadImageTypePreset(PluginState().preferencesStore, frame.imageType)) {
    context.preset = preset->values;
    context.presetPreservation = preset->preservation;
  }
  // The adjustment reads the render image, so a correction already shown on the display image does
  // not feed into the new measurement and repeated calls do not build on each other.
  const OptionsRecord& options = PluginState().settings.options;
  const bool adjusted =
      AutoAdjustFrameOnPreview(shown->store.renderImage, *preview.view, options, &frame, context);
  if (adjusted && options.Auto_Use_KVR != 0) {
    // The sector values are measured on the frame corrected without them.
    ApplyAutoSectorCorrection(&frame, nullptr, 0);
    ShowCurrentFrameCorrected();
    (void)AutoSectorCorrectionOnPreview(shown->store.displayImage, *preview.view, options, &frame);
  }
  // Drawn once more in every case: after the sector step the display image still shows the frame
  // without its new sector values.
  ShowCurrentFrameCorrected();
  RefreshToolPaletteIcons(mainWindow);
  // True tells that the adjustment was run on a shown preview; it is also returned when the frame
  // could not be adjusted.
  return true;
}

bool ResetAutoAdjustOfCurrentFrame(HWND mainWindow) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->frames.Empty()) return false;
  const PluginStateBlock& state = PluginState();
  const OptionsRecord& options = state.settings.options;
  FrameSettings& frame = g->frames.Head();
  // The edited tone block is reset together with the frame, so the two stay in step.
  ResetAutoTone(&frame, &g->toneEdit.edited,
                AutoContrastOption(options, state.transparencyMode != 0));
  // The hue corrections are cleared only while the option that lets the adjustment set them is on;
  // with it off, values made by hand stay.
  if (options.Auto_Use_KVR != 0) {
    std::fill(std::begin(frame.hueCorrection), std::end(frame.hueCorrection), std::int16_t{0});
  }
  ShowCurrentFrameCorrected();
  RefreshToolPaletteIcons(mainWindow);
  return true;
}

void AutoAdjustAfterPrescan(HWND mainWindow) {
  const PreviewContext* const preview = ShownPreview();
  // A zoomed preview is left out, as is one that shows no picture. This check comes before the
  // adjustment, which would beep without a picture.
  if (PluginState().settings.options.Auto_When_Opening_Image == 0 || preview == nullptr ||
      preview->env.zoomed) {
    return;
  }
  if (AutoAdjustCurrentFrame(mainWindow)) ResetScanWindowButtons();
}

void ConnectScanWindowTools(HWND mainWindow, ScanWindowSession& session) {
  // The callbacks capture nothing but the window handle. They find the session when called, so
  // they stay usable when the frames or the preview have been replaced since, and do nothing or
  // return false without a main window.
  session.runOptions = [mainWindow] { RunOptionsFromScanWindow(mainWindow); };
  session.autoAdjust = [mainWindow] {
    // Alt without Ctrl undoes the adjustment instead.
    if (IsKeyDown(VK_MENU) && !IsKeyDown(VK_CONTROL)) {
      (void)ResetAutoAdjustOfCurrentFrame(mainWindow);
    } else {
      (void)AutoAdjustCurrentFrame(mainWindow);
    }
  };
  session.previewShown = [] { return ShownPreview() != nullptr; };
  session.saveForUndo = [] {
    MainWindowSession* const g = RunningMainWindow();
    if (g == nullptr) return;
    if (!g->frames.Empty()) SaveFrameSettings(g->frames.Head(), g->toneEdit, &g->undo);
  };
  // A swap, not a restore: the present settings go to the undo store, so a second call brings them
  // back.
  session.swapWithSaved = [mainWindow] {
    MainWindowSession* const g = RunningMainWindow();
    if (g == nullptr) return;
    if (g->frames.Empty()) return;
    SwapFrameSettings(&g->frames.Head(), &g->toneEdit, &g->undo);
    ShowFramesChanged(mainWindow);
  };
  session.copyFrame = [] {
    const MainWindowSession* const g = RunningMainWindow();
    if (g != nullptr && !g->frames.Empty()) (void)CopyFrameToClipboard(g->frames.Head());
  };
  session.resetFrames = [mainWindow](bool allFrames) { ResetFrames(mainWindow, allFrames); };
  session.showMaskOverlay = [] {
    FramePreview* const preview = CurrentFramePreview();
    return preview != nullptr && ShownPreview() != nullptr && ShowMaskOverlay(*preview);
  };
  session.hideMaskOverlay = [] {
    if (FramePreview* const preview = CurrentFramePreview(); preview && ShownPreview()) {
      HideMaskOverlay(*preview);
    }
  };
  session.showExtremePoint = [](bool brightest) { ShowExtremePoint(brightest); };
  session.hideExtremePoint = [] { HideExtremePoint(); };
  session.activateSource = [](int position) { ActivateListedSource(position); };
  session.openImage = [](const std::string& path, int selector) {
    return OpenRequestedImage(path, selector);
  };
  session.sourceCount =
      kMaxDeviceEntries;  // the list grows as images open; the opening checks it again
  session.busy = [] {
    const MainWindowSession* const g = RunningMainWindow();
    return g != nullptr && g->busy != BusyState::Idle;
  };
  session.positiveNegative = [mainWindow](std::int32_t value) {
    SelectPositiveNegative(mainWindow, value);
  };
  // Renders again and then corrects, in that order, because the correction starts from the
  // rendered image.
  session.previewSettingsChanged = [] {
    if (PreviewContext* const preview = ShownPreview()) {
      RerenderPreview(*preview, true, true, true);
      ShowCurrentFrameCorrected();
    }
  };
  session.maximizePreview = [mainWindow] {
    if (ShownPreview() == nullptr) {
      MessageBeep(0);
      return;
    }
    if (FitPreviewToControl(mainWindow)) ShowFramesChanged(mainWindow);
  };
  // Called from the scan window's timer every 100 ms, so it has to stay short. The outline's step
  // and the cursor's update are independent: a busy run stops the first only.
  session.idleTick = [mainWindow] {
    const MainWindowSession* const g = RunningMainWindow();
    if (g == nullptr) return;
    // While a long operation sets up its run the outline stays as it is.
    if (g->busy == BusyState::Idle) {
      FramePreview* const preview = CurrentFramePreview();
      if (preview != nullptr && !preview->calibrationTargetMode && ShownPreview() != nullptr) {
        StepAntsPhase(*preview);
      }
    }
    // The cursor follows modifier keys pressed over the still preview as well; a dialog that
    // disabled the main window keeps its own.
    POINT cursor{};
    GetCursorPos(&cursor);
    // The cursor is touched only over the main window or one of its children, so other windows,
    // the scan window among them, keep theirs.
    const HWND under = WindowFromPoint(cursor);
    if (IsWindowEnabled(mainWindow) != FALSE &&
        (under == mainWindow || IsChild(mainWindow, under))) {
      (void)UpdateOverviewCursor(mainWindow);
    }
  };
}

// The selective colour dialog's automatic colour.
bool SetAutoSectorCorrection(bool on) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->frames.Empty()) return false;
  // Null levels clear the automatic values. Neither branch redraws the frame with its final
  // values, which is left to the caller.
  if (!on) {
    ApplyAutoSectorCorrection(&g->frames.Head(), nullptr, 0);
    return true;
  }
  // Measuring clears the frame's automatic sector values first, so they are gone even when no
  // levels come back and false is returned.
  const std::optional<std::array<std::int32_t, 6>> levels = MeasureAutoSectorLevels();
  if (!levels) return false;
  ApplyAutoSectorLevels(*levels, PluginState().settings.options.Internal_autoSatStrength);
  return true;
}

std::optional<std::array<std::int32_t, 6>> MeasureAutoSectorLevels() {
  MainWindowSession* const g = RunningMainWindow();
  const PreviewContext* const shown = ShownPreview();
  if (g == nullptr || g->frames.Empty()) return std::nullopt;
  FrameSettings& frame = g->frames.Head();
  // The old values are cleared and the frame is redrawn without them before the display image is
  // measured; otherwise the levels would include the correction they are meant to determine.
  ApplyAutoSectorCorrection(&frame, nullptr, 0);
  if (shown == nullptr) return std::nullopt;
  ShowCurrentFrameCorrected();
  return SectorLevelsOnPreview(shown->store.displayImage, *CurrentFramePreview()->view,
                               PluginState().settings.options, frame);
}

// Levels and strength come separately, so a caller can try another strength on levels measured
// once. Without a current frame the call does nothing.
void ApplyAutoSectorLevels(const std::array<std::int32_t, 6>& levels, std::int8_t strength) {
  MainWindowSession* const g = RunningMainWindow();
  if (g != nullptr && !g->frames.Empty())
    ApplyAutoSectorCorrection(&g->frames.Head(), &levels, strength);
}

void RunOptionsFromMainWindow(HWND mainWindow) { RunOptionsFromScanWindow(mainWindow); }

}  // namespace vq

#include "host/main_commands.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/key_state.h"
#include "core/resource_ids.h"
#include "formats/batch_output_path.h"
#include "formats/image_file_writing.h"
#include "host/about_box.h"
#include "jobs/job_manager.h"
#include "host/basic_mode_commands.h"
#include "host/frame_format_menu.h"
#include "host/guided_workflow_palette.h"
#include "host/help_system.h"
#include "host/main_window_frames.h"
#include "host/main_window_layout.h"
#include "host/main_window_picture_settings.h"
#include "host/main_window_preview.h"
#include "host/main_window_source.h"
#include "pipeline/preview_cache_reuse.h"
#include "raw/picture_settings_window.h"
#include "pipeline/frame_mouse.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/source_device.h"
#include "pipeline/preview_store.h"
#include "filters/adaptive_contrast_dialog.h"
#include "dust/descratch_dialog.h"
#include "host/dust_modes.h"
#include "host/main_window_state.h"
#include "host/overview_cursor.h"
#include "host/own_windows.h"
#include "host/pixel_cloning_dialog.h"
#include "host/red_eye_dialog.h"
#include "host/it8_calibration_dialog.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_output_check.h"
#include "host/simple_print_connection.h"
#include "host/scan_window.h"
#include "host/run_state_reset.h"
#include "host/scan_window_tools.h"
#include "host/source_entry_selection.h"
#include "host/tool_palette.h"
#include "host/zoom_menu.h"
#include "jobs/iptc/iptc_image_editing.h"
#include "host/main_window_zoom.h"
#include "jobs/hotfolder/hot_folder_service.h"
#include "jobs/job_editing.h"
#include "lighttable/light_table_window.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_list.h"
#include "ui/alerts.h"
#include "ui/tool_windows.h"
#include "core/module_instance.h"
#include "ui/tool_dialog_frame.h"
#include "ui/menu_button.h"
#include "ui/mode_records.h"
#include "ui/small_records.h"

namespace vq {
namespace {

constexpr int kPressedLookMs = 100;
constexpr int kQuarterTurns = 4;
constexpr int kZoomTextCapacity = 64;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

FrameSettings& CurrentFrame() { return MainCurrentFrame(); }

void EndRun(HWND window, bool cancelled) {
  if (HWND host = HostWindowOf(PluginState().host)) {
    EnableWindow(host, TRUE);
  }
  if (MainWindowSession* g = RunningMainWindow()) g->userCancelled = cancelled;
  (void)CloseScanWindow();
  DestroyWindow(window);
}

// Save-to-file mode writes every frame and keeps the window open for the next image.
void SaveFramesToFiles(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  PluginStateBlock& state = PluginState();
  const HWND scanWindow = ScanWindowHandle();
  // The dialog proposes the current frame's name.
  state.settings.currentSettings = CurrentFrame();
  if (!GetBatchOutputPath(scanWindow != nullptr ? scanWindow : window, nullptr,
                          BatchOutputKind::Scan)) {
    return;  // cancelled: nothing is written and the window stays as it was
  }
  g->busy = BusyState::LongOperation;
  UpdateOwnWindows();
  if (state.settings.options.SaveFile_Batch != 0) {
    // A batch writes the stored frames, so the list is stored first.
    const FourCC type = FrameRecordType(
        FrameRecordFamily::EditedFrame,
        state.transparencyMode != 0 ? FrameSource::Transparency : FrameSource::Reflective, 0);
    (void)StoreFrameList(state.deviceStore, type, g->frames);
  }
  SaveWindowPlaces();
  SaveZoomedPreviewBox();
  const bool saved = SaveAllFrames();
  g->busy = BusyState::Idle;
  state.resultCode = kResultCancelled;
  RefreshToolPaletteIcons(window);
  (void)saved;  // the writer has told the user about a frame it could not write
}

void ShowHelpLinks(std::initializer_list<HelpLink> links) {
  const std::vector<HelpLink> list(links);
  ShowHelpMenuAtCursor(list);
}

// The guided workflow goes on from its prescan step, or starts at the frame; an image source
// that was not opened ends the step's wait.
void FollowGuideAfterPrescan(bool prescanned) {
  GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette();
  if (guide == nullptr) return;
  if (!prescanned) {
    guide->StopWaiting();
  } else if (guide->IsWaitingForStep()) {
    guide->ContinueAfterStep();
  } else {
    guide->GoToStep(static_cast<int>(WorkflowStep::DrawFrame));
  }
}

void RunPrescanBody(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  g->busy = BusyState::Prescan;
  g->mouseMode = MouseMode::Normal;
  // The development settings stay as they are while the picture is read with them.
  const HWND pictureSettings = PictureSettingsWindow();
  if (pictureSettings != nullptr) {
    EnableWindow(pictureSettings, FALSE);
  }
  if (!g->preview.env.zoomed) {
    // A new whole picture outdates the zoomed one and the work files made from the picture.
    DeleteCurrentZoomFile(g->preview);
    DeleteDustCacheFiles(g->preview);
    DeleteCloneWorkFile(g->preview);
  }
  bool done = false;
  {
    const PrescanInProgress prescan(g->preview.env);
    done = PrescanIntoPreview(window);
  }
  if (!done) {
    MessageBeep(MB_ICONWARNING);
  } else {
    AutoAdjustAfterPrescan(window);
  }
  if (pictureSettings != nullptr && IsWindow(pictureSettings)) {
    EnableWindow(pictureSettings, TRUE);
  }
  // The source may have changed before the prescan (the source list, the open dialog): the
  // picture settings follow what is shown now.
  ShowPictureSettingsForSource(window);
  RefreshToolPaletteIcons(window);
  g->busy = BusyState::Idle;
  FollowGuideAfterPrescan(true);
}

void InvalidatePreview(HWND window) {
  if (HWND preview = GetDlgItem(window, IDC_MAIN_PREVIEW)) {
    InvalidateRect(preview, nullptr, TRUE);
  }
}

// A clockwise quarter turn on screen; with Shift a counter-clockwise one. A mirrored view
// turns the other way, so two more quarters are added when Shift and the mirroring differ.
void RotatePreview(HWND window) {
  FrameSettings& f = CurrentFrame();
  const bool mirrored = (f.flipHorizontal != 0) != (f.flipVertical != 0);
  int turns = f.quarterTurns;
  if (KeyDown(VK_SHIFT) != mirrored) {
    turns += 2;
  }
  f.quarterTurns = static_cast<std::int16_t>((turns + 1) % kQuarterTurns);
  SendBasicModeQuarterTurns(f);
  FollowFrameOrientation(window);
  RefreshScanWindow();  // the Frame page shows the turned frame's sizes
  InvalidatePreview(window);
}

// The upper half of the button flips, the lower half mirrors; both together are two turns.
void FlipOrMirrorPreviewAtCursor(HWND window) {
  HWND button = GetDlgItem(window, IDC_MAIN_FLIP);
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT r{};
  if (button == nullptr || !GetWindowRect(button, &r) || !PtInRect(&r, cursor)) {
    return;
  }
  FrameSettings& f = CurrentFrame();
  if (cursor.y < (r.top + r.bottom) / 2) {
    f.flipVertical = f.flipVertical != 0 ? 0 : 1;
  } else {
    f.flipHorizontal = f.flipHorizontal != 0 ? 0 : 1;
  }
  if (f.flipHorizontal != 0 && f.flipVertical != 0) {
    f.flipHorizontal = 0;
    f.flipVertical = 0;
    f.quarterTurns = static_cast<std::int16_t>((f.quarterTurns + 2) % kQuarterTurns);
  }
  FollowFrameOrientation(window);
  InvalidatePreview(window);
}

void ShowPressedMoment(HWND window, int item) {
  if (HWND button = GetDlgItem(window, item)) {
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    Sleep(kPressedLookMs);
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
  }
}

// "Delete ALL previews": every frame back to one frame of defaults, the measuring points
// gone, the cached previews of every listed image deleted and the preview emptied; the new
// state is the undo copy.
void ResetAllPreviews(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  FramePreview& preview = *CurrentFramePreview();
  InvalidateFrameCentreMarker(preview);
  if (g->scanSession.resetFrames) g->scanSession.resetFrames(true);
  g->preview.env.currentFrame = &CurrentFrame();
  LayoutToolPalette(window);
  ClearFixedMeasuringPoints();
  DeleteAllEntryPreviewCaches(g->preview, ListedSourceCacheNames(), true, true);
  FreePreviewImages(g->preview);
  InvalidatePreview(window);
  UpdateWindow(window);
  ToggleFrameOutline(preview);
  RefreshScanWindow();
  ResetScanWindowButtons();
  RefreshToolPaletteIcons(window);
  if (g->scanSession.saveForUndo) g->scanSession.saveForUndo();
}

// With one frame the whole preview is reset, after asking; further frames are the
// frame list's, which a delete removes one by one.
void DeleteCurrentFrame(HWND window) {
  if (MainWindowSession* g = RunningMainWindow(); g && g->frames.CountFrames() > 1) {
    FramePreview& preview = *CurrentFramePreview();
    InvalidateFrameCentreMarker(preview);
    (void)RemoveCurrentFrame(preview);
    g->preview.env.currentFrame = &CurrentFrame();
    RefreshScanWindow();
    ResetScanWindowButtons();
    RefreshToolPaletteIcons(window);
    InvalidatePreview(window);
    return;
  }
  if (PreviewZoomed()) {
    return;
  }
  const int answer = ShowAlert(PluginState().moduleInstance, IDS_WARNING_CAPTION,
                               IDS_CONFIRM_DELETE_ALL, true, window);
  if (answer == IDYES) {
    ResetAllPreviews(window);
  }
  SetForegroundWindow(window);
}

// The light table and the main window take turns; leaving for the light table leaves the zoom.
void ToggleLightTable(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->scanSession.editingJob) {
    return;
  }
  BrowserToggle windows;
  windows.lightTableVisible = [] { return LightTableVisible(); };
  windows.hideLightTable = [] { return HideLightTable(true, false); };
  windows.showLightTable = [] { return ShowLightTable(); };
  windows.showOverviewUnzoomed = [window] { LeaveZoom(window); };
  if (!ToggleBrowserAndLeaveZoom(g->preview, windows)) MessageBeep(MB_ICONWARNING);
}

void ZoomRoad(HWND window) {
  const std::int16_t choice = GetMenuButtonChoice(window, IDC_MAIN_ZOOM);
  if (choice == kZoomMenuFullId) {
    LeaveZoom(window);
    return;
  }
  char text[kZoomTextCapacity] = {};
  GetMenuItemText(GetButtonMenu(window, IDC_MAIN_ZOOM), 0, text, sizeof text);
  HMENU menu = GetButtonMenu(window, IDC_MAIN_ZOOM);
  if (menu == nullptr ||
      GetMenuStringA(menu, static_cast<UINT>(choice), text, sizeof text, MF_BYCOMMAND) <= 0) {
    return;
  }
  MainWindowSession* const g = RunningMainWindow();
  const int percent = atoi(text);
  if (g == nullptr) return;
  const int current = ZoomPercentOfScale(g->previewScale);
  if (percent == current) {
    return;
  }
  if (percent > current) {
    UpdateWindow(window);
    ZoomToPercentAtCursor(window, percent);
  } else {
    g->pendingAction = PendingAction::ZoomOut;
    ZoomOutToScale(window, percent / 100.0);
  }
}

// After a drag of the border the preview is read again at its new size, so it stays sharp.
void EndOfResize(HWND window) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  g->resizeWatcher.Reset();
  (void)FitPreviewToControl(window);
  g->previewScale = CurrentPreviewScale(window);
  RebuildZoomMenu();
  InvalidatePreview(window);
}

// The dialog edits the sets of the software mode and of the infrared mode with stored sets.
void RunDustDialogRoad(HWND window, const FrameSettings& f) {
  if (f.descratchMode != DustRemovalMode::Software &&
      f.descratchMode != DustRemovalMode::InfraredWithSets) {
    MessageBeep(0);
    return;
  }
  if (RunDescratchDialog(window) == -1) return;
  RefreshToolPaletteIcons(window);
  if (const auto& recompute = ToolDialogHostOf().recomputePreview) recompute(false);
}

constexpr std::int16_t kMaxHiddenToolWindows = 20;

// The calibration measures a positive: the tool windows step aside while it runs. A printer
// wizard that asked for it hears that it is over.
void RunIt8Road(HWND window) {
  const FrameSettings& f = CurrentFrame();
  if (PluginState().settings.options.Internal_Negative != 0 && f.filmProfile == 0 &&
      CurrentSourceImage().HasSource() && CurrentSourceImage().DeviceInfo().negativesSupported) {
    (void)ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_IT8_POSITIVE_ONLY, false, window);
  } else {
    HWND tools[kMaxHiddenToolWindows] = {};
    std::uint8_t flags[kMaxHiddenToolWindows] = {};
    const int hidden = GetToolWindows(kMaxHiddenToolWindows, tools, flags);
    HideToolWindows(hidden, tools, flags);
    RunIt8Calibration(window);
    ShowToolWindows(hidden, tools, flags);
    RefreshToolPaletteIcons(window);
  }
  CompanionEntryPoints& companion = PluginState().companion;
  if (std::exchange(companion.calibrationRequested, std::uint8_t{0}) != 0 &&
      companion.signalIT8CalibIsFinishedToPrinterWizard != nullptr) {
    companion.signalIT8CalibIsFinishedToPrinterWizard(0);
  }
}

void ToggleByte(std::uint8_t& value) { value = value != 0 ? 0 : 1; }

INT_PTR RunCommand(HWND window, int id) {
  FrameSettings& f = CurrentFrame();
  switch (id) {
    case IDCANCEL:
    case IDC_MAIN_CANCEL_BUTTON:
    case IDM_ACCEL_CLOSE:
    case IDM_ACCEL_QUIT:
    case IDM_ACCEL_EXIT:
      // While a job entry is edited, closing ends the editing and the window stays.
      if (IsEditingJob()) {
        FinishJobEntryEditFromMain();
      } else {
        EndRun(window, true);
      }
      return TRUE;
    case IDC_MAIN_WORKROSTER:
      ShowWorkroster();
      return TRUE;
    case IDC_MAIN_SCAN:
      // While a job entry is edited, Scan stores the settings into it.
      if (IsEditingJob()) {
        StoreEditedJobEntry();
        return TRUE;
      }
      // A modified job is offered for saving first; Cancel keeps the run. No frame may
      // make an output that files or the host cannot hold.
      if (!ConfirmJobSaved() || !CheckScanOutputSizes(window)) return TRUE;
      if (PluginState().settings.options.SaveFile_To_File != 0) {
        SaveFramesToFiles(window);
      } else {
        EndRun(window, false);
      }
      return TRUE;
    case IDC_MAIN_PRESCAN:
      // Alt while the whole image shows, or a plain click while zoomed, reads the preview
      // again; otherwise the button opens an image through the first source entry.
      if (KeyDown(VK_MENU) != PreviewZoomed()) {
        RunPrescanBody(window);
      } else {
        FollowGuideAfterPrescan(ActivateListedSource(window, 0));
      }
      return TRUE;
    case IDM_MAIN_START_PRESCAN:
      RunPrescanBody(window);
      return TRUE;
    case IDC_MAIN_QUICK_HELP:
      ShowHelpLinks(
          {InitHelpLink(HelpType::Guide, "GuideGuide", IDS_HELP_GUIDE_FILE, IDS_HELP_QUICK_START,
                        false),
           InitHelpLink(HelpType::Guide, "GuideUpgrade", 0, IDS_HELP_UPGRADE_ADDENDUM, false)});
      return TRUE;
    case IDC_MAIN_MOVIE:
      ShowHelpLinks({InitHelpLink(HelpType::Movie, "MovieMain", IDS_HELP_MAIN_MOVIE, 0, false)});
      return TRUE;
    case IDC_MAIN_PREVIEW:
      return TRUE;
    case IDC_MAIN_GUIDE:
      if (GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette())
        guide->TogglePalette(window);
      return TRUE;
    case IDM_MAIN_CLOSE_GUIDE:
      if (GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette())
        guide->ClosePaletteForGood();
      return TRUE;
    case IDC_MAIN_ABOUT:
      (void)ShowAboutBox(false, window, true);
      return TRUE;
    case IDC_MAIN_AUTO_EXPOSURE:
      ToggleByte(f.deviceToolSwitch);
      RefreshToolPaletteIcons(window);
      return TRUE;
    case IDC_MAIN_GRAIN:
      ToggleByte(f.grainSwitch);
      RefreshToolPaletteIcons(window);
      return TRUE;
    case IDC_MAIN_DEVICE_REFRESH:
    case IDC_MAIN_DEVICE_STATE:
      RefreshToolPaletteIcons(window);
      return TRUE;
    case IDC_MAIN_DEVICE_KEY_1:
    case IDC_MAIN_DEVICE_KEY_2:
    case IDC_MAIN_DEVICE_KEY_3:
      ShowPressedMoment(window, id);
      return TRUE;
    case IDC_MAIN_FLIP:
      FlipOrMirrorPreviewAtCursor(window);
      return TRUE;
    case IDC_MAIN_ROTATE:
      RotatePreview(window);
      return TRUE;
    case IDC_MAIN_PICTURE_INDEX:
      return TRUE;
    case IDC_MAIN_MULTI_SAMPLING: {
      constexpr std::int32_t kImageFileSamplingSteps = 0;  // an image file offers none
      f.multiExposure = static_cast<std::uint8_t>(
          NextMultiSamplingIndex(f.multiExposure, kImageFileSamplingSteps, IsKeyDown(VK_SHIFT)));
      RefreshToolPaletteIcons(window);
      return TRUE;
    }
    case IDC_MAIN_MULTI_EXPOSURE:
      if (PluginState().transparencyMode != 0) {
        f.hdrMultiExposure = f.hdrMultiExposure != HdrMultiExposure::Off ? HdrMultiExposure::Off
                                                                         : HdrMultiExposure::One;
        if (f.hdrMultiExposure != HdrMultiExposure::Off) {
          f.multiExposure = 0;
          f.sixColourMode = SixColourMode::Off;
        }
        RefreshToolPaletteIcons(window);
      }
      return TRUE;
    case IDC_MAIN_SIX_COLOUR:
      if (f.colorMode == FrameColorMode::Color) {
        f.sixColourMode =
            f.sixColourMode != SixColourMode::Off ? SixColourMode::Off : SixColourMode::On;
        if (f.sixColourMode != SixColourMode::Off) {
          f.hdrMultiExposure = HdrMultiExposure::Off;
        }
        RefreshToolPaletteIcons(window);
      }
      return TRUE;
    case IDC_MAIN_PIXEL_CLONING:
      RunPixelCloningDialog(window);
      RefreshToolPaletteIcons(window);
      return TRUE;
    case IDC_MAIN_IT8:
      RunIt8Road(window);
      return TRUE;
    case IDC_MAIN_RED_EYE:
      RunRedEyeDialog(window);
      RefreshToolPaletteIcons(window);
      return TRUE;
    case IDC_MAIN_IPTC:
      (void)EditFrameIptc(window);
      return TRUE;
    case IDC_MAIN_PRINT:
      PrintFrameFromMain();
      return TRUE;
    case IDC_MAIN_FULL_SCREEN:
      if (MainWindowSession* const g = RunningMainWindow(); g && g->scanSession.saveForUndo)
        g->scanSession.saveForUndo();
      ShowFrameFullScreen();
      return TRUE;
    case IDC_MAIN_ADAPTIVE_CONTRAST:
      // The dialog shows its effect on the preview: without one there is nothing to show.
      if (RunningPreview() == nullptr || CurrentFramePreview() == nullptr) {
        MessageBeep(0);
      } else {
        (void)BrimDialog(window);
      }
      return TRUE;
    case IDC_MAIN_SOFTWARE_DUST:
      // A file with an infrared plane cycles through the infrared-guided modes.
      f.descratchMode = NextDustRemovalMode(
          f.descratchMode, CurrentSourceImage().InfraredPlaneOfSource().has_value());
      LayoutToolPalette(window);
      RefreshToolPaletteIcons(window);
      return TRUE;
    case IDC_MAIN_INFRARED_DUST:
      f.descratchMode = NextDeviceInfraredMode(f.descratchMode, false, false);
      LayoutToolPalette(window);
      RefreshToolPaletteIcons(window);
      return TRUE;
    case IDC_MAIN_DUST_DIALOG:
      RunDustDialogRoad(window, f);
      return TRUE;
    case IDC_MAIN_STRIP_OFFSET: {
      if (MainWindowSession* g = RunningMainWindow()) {
        MouseMode& mode = g->mouseMode;
        mode = mode == MouseMode::FilmStripOffset ? MouseMode::Normal : MouseMode::FilmStripOffset;
      }
      return TRUE;
    }
    case IDC_MAIN_MEDIUM_HOLDER:
      (void)SetTdemMode((GetTdemMode() + (KeyDown(VK_SHIFT) ? 3 : 1)) % 4);
      ReactivateCurrentSource(true);
      RefreshToolPaletteIcons(window);
      return TRUE;
    case IDC_MAIN_35MM_HOLDER:
      (void)SetTmffMode(GetTmffMode() != 0 ? 0 : 1);
      ReactivateCurrentSource(true);
      RefreshToolPaletteIcons(window);
      return TRUE;
    case IDC_MAIN_PRINTER_WIZARD:
      RunPrinterWizard(window, PluginState().transparencyMode != 0);
      return TRUE;
    case IDC_MAIN_HOT_FOLDER:
      if (!IsEditingJob()) RunHotFolder(window);
      return TRUE;
    case IDC_MAIN_EJECT:
      // Ctrl ejects, a plain click loads; the image file's feeder has nothing to move.
      (void)CurrentSourceImage().AdfLoadSheet(!KeyDown(VK_CONTROL));
      return TRUE;
    case IDC_MAIN_BROWSER:
      ToggleLightTable(window);
      return TRUE;
    case IDC_MAIN_DELETE_FRAME:
      DeleteCurrentFrame(window);
      return TRUE;
    case IDC_MAIN_FIND_FRAMES: {
      RECT button{};
      GetWindowRect(GetDlgItem(window, IDC_MAIN_FIND_FRAMES), &button);
      RunFrameFormatMenu(window, false, button.left, button.bottom);
      return TRUE;
    }
    case IDC_MAIN_ZOOM:
      ZoomRoad(window);
      return TRUE;
    case IDM_MAIN_RESIZE_ENDED:
      EndOfResize(window);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

std::int32_t NextMultiSamplingIndex(std::int32_t index, std::int32_t steps, bool back) {
  if (steps <= 0) {
    return 0;
  }
  return back ? (index + steps - 1) % steps : (index + 1) % steps;
}

INT_PTR HandleMainCommand(HWND window, WPARAM wParam, LPARAM) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return FALSE;
  const int id = LOWORD(wParam);
  if (id == IDM_MAIN_START_PRESCAN) {
    DeferredCommandRun();  // even when busy, so that the next one can be posted
  }
  if (g->busy != BusyState::Idle) {
    const bool cancel = id == IDCANCEL || id == IDC_MAIN_CANCEL_BUTTON || id == IDM_ACCEL_CLOSE;
    if (cancel && g->busy == BusyState::Prescan) {
      g->busy = BusyState::PrescanCancelRequested;
    }
    return TRUE;
  }
  // Tools that are not part of this version stay off even when their command is posted.
  const bool paletteItem = std::find(PaletteItemOrder().begin(), PaletteItemOrder().end(), id) !=
                           PaletteItemOrder().end();
  if (paletteItem && !IsPaletteToolAvailable(id)) {
    return FALSE;
  }
  return RunCommand(window, id);
}

}  // namespace vq

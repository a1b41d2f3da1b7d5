/*
 * Connects the tool dialogs to the running main window. ConnectToolDialogs fills one host record
 * of callbacks for each dialog family and hands it over; DisconnectToolDialogs replaces each with
 * an empty one. The callbacks look up the session, preview, source or state block when they are
 * called, so they follow the present state and must cope with its absence. Edits go to the head
 * frame of the session's list, and the tone edit state has to be kept in step with it.
 * BeginToolDialog and EndToolDialog bracket a dialog's run and allow one at a time.
 */
#include "host/tool_dialog_host.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "colorcorrect/colour_layer_tabs.h"
#include "colorcorrect/colour_tool_host.h"
#include "colorcorrect/mask_row.h"
#include "colorcorrect/resource_ids.h"
#include "dust/descratch_params.h"
#include "dust/dust_dialog_host.h"
#include "dust/resource_ids.h"
#include "filters/filter_tool_host.h"
#include "filters/resource_ids.h"
#include "filters/sharpen_tool_host.h"
#include "host/help_index.h"
#include "host/resource_ids.h"
#include "host/scan_lists.h"
#include "host/scan_window_state.h"
#include "host/sharpen_area_reader.h"
#include "host/frame_contexts.h"
#include "pipeline/band_layout.h"
#include "pipeline/frame_init.h"
#include "pipeline/frame_preview.h"
#include "pipeline/preview_coordinates.h"
#include "pipeline/sharpen_tables.h"
#include "pipeline/store_names.h"
#include "ui/module_resources.h"
#include "core/app_folders.h"
#include "host/application_options.h"
#include "host/colour_engines.h"
#include "host/densitometer_panel.h"
#include "host/help_system.h"
#include "host/guided_workflow_palette.h"
#include "host/main_window_frames.h"
#include "host/whole_image_scan.h"
#include "host/fixed_pipette_palette.h"
#include "host/main_window_state.h"
#include "retouch/region_record.h"
#include "retouch/region_tool_host.h"
#include "retouch/saved_mask_tools.h"
#include "retouch/stored_regions.h"
#include "host/plugin_state_block.h"
#include "host/settings_stores.h"
#include "host/scan_window_tools.h"
#include "host/scan_window_view.h"
#include "host/statistics_report_source.h"
#include "host/tool_palette.h"
#include "pipeline/current_source.h"
#include "pipeline/processing_run.h"
#include "pipeline/frame_lifecycle.h"
#include "tone/resource_ids.h"
#include "tone/tone_curves.h"
#include "tone/tone_tool_host.h"
#include "ui/tool_dialog_frame.h"

namespace vq {
namespace {

// The pointer leads into the session's own list, so a dialog that writes through it changes the
// run's settings directly. It is null when no main window runs or the list is empty.
FrameSettings* HeadFrame() {
  MainWindowSession* const g = RunningMainWindow();
  return g == nullptr || g->frames.Empty() ? nullptr : &g->frames.Head();
}

// The dialog keeps the curve's hover point and shows what it changes against the colours
// as it opens: the densitometer's reference sample and the fixed points' reference colours.
bool BeginToolDialog(ReferenceSample reference) {
  MainWindowSession* const g = RunningMainWindow();
  // A second dialog is refused while one runs, since it would overwrite the held hover point. The
  // refusal comes before any state is touched, so a false result needs no EndToolDialog.
  if (g == nullptr || g->toolDialogRunning || g->frames.Empty()) return false;
  g->toolDialogRunning = true;
  g->heldHoverPoint = g->toneEdit.hoverPoint;
  SetDensitometerReference(reference == ReferenceSample::Displayed);
  MeasureFixedPipettes();
  (void)RefreshFixedPipettePalette();
  return true;
}

// Pairs with a BeginToolDialog that returned true, because heldHoverPoint is set only there. The
// session is looked up again, as the window may have closed while the dialog ran.
void EndToolDialog() {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  g->toolDialogRunning = false;
  g->toneEdit.hoverPoint = g->heldHoverPoint;
  (void)RefreshFixedPipettePalette();
}

// The frame was written whole: the tone edit starts from it again and the scan-control
// window shows it.
void FollowReplacedFrame() {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->frames.Empty()) return;
  // The tone edit holds its own copy of the tone settings. It is reloaded before the window
  // refreshes; otherwise later curve edits would start from the values of the replaced frame.
  LoadEditedToneBlock(&g->toneEdit, g->frames.Head());
  RefreshScanWindow();
}

// The measuring points: the selected fixed point's sample for the graphs, and the readouts
// refreshed after an edit.
void ConnectMeasuringPoints(ToneToolHost& tone) {
  tone.selectedFixedPoint = []() -> std::optional<MeasuredPoint> {
    const std::optional<FixedPointMeasurement> m = MeasureSelectedFixedPoint();
    if (!m) return std::nullopt;
    // The position travels with the width and height of the image rectangle, which lets the
    // receiver relate the point to the picture's size: a rectangle from 10 to 410 across gives a
    // width of 400.
    return MeasuredPoint{{m->colour.red, m->colour.green, m->colour.blue},
                         m->position.x,
                         m->position.y,
                         m->imageRect.right - m->imageRect.left,
                         m->imageRect.bottom - m->imageRect.top};
  };
}

// The preview's colour under a point of the screen through `frame`'s corrections.
std::optional<std::array<std::uint8_t, 3>> PickPreviewColour(std::int32_t x, std::int32_t y,
                                                             const FrameSettings& frame) {
  // The corrections come from the frame passed in, not from the session's head, so a dialog can
  // pick colours through settings it has not stored. A point without a sample gives nullopt.
  const std::optional<RgbSample> sample = CorrectedPreviewSampleAt(POINT{x, y}, frame);
  if (!sample) return std::nullopt;
  return std::array<std::uint8_t, 3>{sample->red, sample->green, sample->blue};
}

// The help button of a tool dialog: the menu of its instruction movie at the cursor; a movie
// that is not installed says where to get it.
void ShowToolHelpMenu(int dialogId) {
  struct Movie {
    int dialogId;
    const char* key;
    std::int32_t fileNameId;  // the movie file's name, a string of the plug-in
  };
  // Each row ties a dialog to its movie. A dialog that is not listed falls through the loop below
  // and gets no menu, so a new dialog with a help movie needs a row here.
  static constexpr Movie kMovies[] = {
      {IDD_EXPERT, "MovieExpert", 0},
      {IDD_GREY_CONVERSION, "MovieGRX4", 590},  // "GRX4 Guide.mov"
      {IDD_GLOBAL_COLOUR_DIALOG, "MovieGlobalColorCorrection", 576},
      {IDD_ADAPTIVE_CONTRAST, "MovieBRIM", 591},  // "BRIM Guide.mov"
  };
  for (const Movie& movie : kMovies) {
    if (movie.dialogId != dialogId) continue;
    const HelpLink link = InitHelpLink(HelpType::Movie, movie.key, movie.fileNameId, 0, true);
    POINT cursor{};
    GetCursorPos(&cursor);
    // The span covers the single local link, which lives until this call returns.
    ShowHelpMenu(std::span<const HelpLink>(&link, 1), cursor, GetActiveWindow());
    return;
  }
}

// The dust dialog's cache file (the infrared one with true) in the previews folder.
std::optional<std::filesystem::path> DustCachePath(bool infrared) {
  const PreviewContext* const preview = RunningPreview();
  // Both the folder and the file name can be missing, and the caller gets nullopt instead of a
  // partial path.
  if (preview == nullptr || preview->env.previewsFolder.empty()) return std::nullopt;
  const std::optional<std::string> name = DustRemovalFileName(preview->env.device, infrared);
  if (!name) return std::nullopt;
  return preview->env.previewsFolder / *name;
}

// Where the preset imports start, and the image source's store, which is never imported from.
std::string PreferencesFolder() {
  std::string folder;
  return GetPrefsFolder(folder, FolderBase::ApplicationData) ? folder : std::string();
}

std::string DeviceStorePath() {
  std::string folder;
  const DeviceEntry* device = SelectedDeviceEntry();
  // No selected source or no preferences folder gives an empty path. The import that uses it then
  // has no store path to exclude.
  if (device == nullptr || !GetPrefsFolder(folder, FolderBase::ApplicationData)) return {};
  return folder + DeviceStoreFileName(*device);
}

// The sharpening dialog: the stores, the main preview's points, the area read through the
// chain and the device's limits of the screen ruling.
void ConnectSharpenDialog() {
  SharpenToolHost sharpen;
  sharpen.options = [] { return &PluginState().settings.options; };
  sharpen.deviceStore = [] { return PluginState().deviceStore; };
  sharpen.previewCachePath = [](bool descreening) -> std::string {
    const PreviewContext* preview = RunningPreview();
    if (preview == nullptr || preview->env.previewsFolder.empty()) return {};
    // The name depends on the device, the preview mode and the descreening flag, so the path is
    // built anew at each call and not kept across a change of mode.
    const auto name = SharpenCacheFileName(preview->env.device, preview->env.mode, descreening);
    return name ? (preview->env.previewsFolder / *name).string() : std::string();
  };
  sharpen.filterName = [](FilterType type) {
    const int id = FilterNameString(type);
    return id != 0 ? LoadModuleString(id) : std::string();
  };
  sharpen.previewPoint = [](POINT screen) -> std::optional<std::array<double, 2>> {
    const PreviewContext* context = RunningPreview();
    const FramePreview* preview = CurrentFramePreview();
    if (context == nullptr || preview == nullptr || context->env.previewItem == nullptr)
      return std::nullopt;
    RECT client{};
    GetClientRect(context->env.previewItem, &client);
    POINT p = screen;
    ScreenToClient(context->env.previewItem, &p);
    // The test runs in client coordinates, after ScreenToClient. A point outside the preview gives
    // nullopt and is never mapped to a scan position.
    if (!PtInRect(&client, p)) return std::nullopt;
    const auto x = static_cast<std::int16_t>(p.x);
    const auto y = static_cast<std::int16_t>(p.y);
    // The mapping takes rectangles, so the point is passed as one pixel: x 120 and y 45 become top
    // 45, left 120, bottom 46, right 121. Only the origin of the mapped rectangle is returned.
    const RectD scan = MapPreviewRectToScan(
        CurrentPreviewSpace(*preview),
        ShortRect{y, x, static_cast<std::int16_t>(y + 1), static_cast<std::int16_t>(x + 1)}, true);
    return std::array<double, 2>{scan.x, scan.y};
  };
  sharpen.imageExtent = []() -> std::optional<std::array<double, 2>> {
    const SourceImageState& source = CurrentSourceImage();
    if (!source.HasSource()) return std::nullopt;
    const PointD extent = source.ScanExtent();
    return std::array<double, 2>{extent.x, extent.y};
  };
  sharpen.readArea = ReadSharpenArea;
  sharpen.rulingDevice = [] {
    const ScanDevice device = CurrentFramePageContext().device;
    ScreenRulingDevice limits;
    limits.maxScalePercent = device.maxScalePercent;
    limits.minScalePercent = device.minScalePercent;
    // The steps are unsigned 16-bit values but the limits hold signed ones. A step of 40000 is
    // capped at 32767 instead of turning negative, and smaller steps pass unchanged.
    for (const std::uint16_t r : device.resolutionSteps)
      limits.resolutions.push_back(static_cast<std::int16_t>(std::min<int>(r, INT16_MAX)));
    limits.longerSideInches = std::max(device.scanExtent.x, device.scanExtent.y);
    return limits;
  };
  sharpen.defaultFrame = [] {
    FrameSettings frame{};
    InitFrameSettings(&frame, false, CurrentFrameInitContext());
    return frame;
  };
  // The dialog gets the address of the session's own flag, so a change there lasts beyond the
  // dialog as long as the session does. Without a session it gets null and must check for it.
  sharpen.screenDetection = []() -> bool* {
    MainWindowSession* const g = RunningMainWindow();
    return g == nullptr ? nullptr : &g->screenDetection;
  };
  // The menu holds a link for each flag that is set, sharpening first. With neither set the list
  // stays empty and no menu opens.
  sharpen.helpMenu = [](bool sharpening, bool descreening) {
    std::vector<HelpLink> links;
    if (sharpening) {
      links.push_back(InitHelpLink(HelpType::Movie, "MovieUSM", IDS_SHARPEN_USM_GUIDE,
                                   IDS_HELP_SHARPEN_MOVIE, true));
    }
    if (descreening) {
      links.push_back(InitHelpLink(HelpType::Movie, "MovieDescreening", IDS_SHARPEN_DESCREEN_GUIDE,
                                   IDS_HELP_DESCREEN_MOVIE, true));
    }
    if (links.empty()) return;
    POINT cursor{};
    GetCursorPos(&cursor);
    ShowHelpMenu(links, cursor, GetActiveWindow());
  };
  sharpen.descreenGuide = [] {
    const HelpLink link =
        InitHelpLink(HelpType::Guide, "GuideDescreening", IDS_SHARPEN_DESCREEN_GUIDE_PDF, 0, false);
    POINT cursor{};
    GetCursorPos(&cursor);
    ShowHelpMenu(std::span<const HelpLink>(&link, 1), cursor, GetActiveWindow());
  };
  sharpen.descreenState = [] { return &PluginState().descreen; };
  sharpen.descreenPreview = []() -> DescreenPreviewState* {
    MainWindowSession* const g = RunningMainWindow();
    return g == nullptr ? nullptr : &g->descreenPreview;
  };
  sharpen.sharpenTable = [](const FrameSettings& frame) {
    SharpenSource source;
    source.negative = frame.invert != 0;
    std::span<const SharpenRow> table;
    // A filter type without a table for this device gives an empty span, which callers have to
    // tell from a table with rows. The source is marked negative from the frame's own invert flag.
    if (!GetDeviceSharpenTable(static_cast<std::uint8_t>(frame.filterType), source, &table))
      return std::span<const SharpenRow>();
    return table;
  };
  SetSharpenToolHost(std::move(sharpen));
}

// The stored masks that other settings of the run name: the layers of the frames other than
// the one being edited (which may give its mask up) and every frame's dust sets.
std::vector<std::int32_t> MaskIdsInUse() {
  std::vector<std::int32_t> ids;
  const MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->frames.Empty()) return ids;
  const auto take = [&ids](std::string_view name) {
    // An id of 0 means that no stored mask has this name, so unnamed and deleted masks drop out
    // here. The same id can be listed more than once when several settings share a mask.
    if (const std::int32_t id = FindRegionRecordId(kMaskRecordType, name); id != 0)
      ids.push_back(id);
  };
  for (auto frame = g->frames.begin(); frame != g->frames.end(); ++frame) {
    for (const DescratchParamsBytes& bytes : frame->descratch) {
      const DescratchParams set = DescratchFromBytes(bytes);
      take(RegionNameOf(set.maskName));
    }
    // The skip stands after the dust sets on purpose of the rule above: the edited frame's dust
    // masks count as in use, while the masks of its own layers do not.
    if (frame == g->frames.begin()) continue;
    const CorrectionLayerList layers = StoredLayers(*frame);
    for (int n = 0; n < LayerCount(layers); ++n) take(RegionNameOf(layers.layers[n].maskName));
  }
  return ids;
}

}  // namespace

// Each host is built as a local and moved into place once complete, so callbacks must be assigned
// before the matching Set call.
void ConnectToolDialogs(HWND) {
  ToolDialogHost host;
  host.begin = BeginToolDialog;
  host.end = EndToolDialog;
  host.currentFrame = HeadFrame;
  host.frameReplaced = FollowReplacedFrame;
  // The frame and the tone edit are saved as a pair, and swapUndo exchanges them as a pair too.
  // Handling one without the other would leave the curves shown at odds with the frame.
  host.saveUndo = [] {
    MainWindowSession* const g = RunningMainWindow();
    if (g != nullptr && !g->frames.Empty())
      SaveFrameSettings(g->frames.Head(), g->toneEdit, &g->undo);
  };
  host.swapUndo = [] {
    MainWindowSession* const g = RunningMainWindow();
    if (g != nullptr && !g->frames.Empty())
      SwapFrameSettings(&g->frames.Head(), &g->toneEdit, &g->undo);
  };
  // While a control is dragged the frame is shown in the quick pass; the full render
  // follows when it is let go or rests.
  host.recomputePreview = [](bool quick) {
    FramePreview* const preview = CurrentFramePreview();
    if (preview == nullptr) return;
    // The flag lives on the shared preview, so it is set just for this one display and cleared
    // again below. Left set, later repaints from elsewhere would use the quick pass as well.
    preview->quickPass = quick;
    ShowCurrentFrameCorrected();
    preview->quickPass = false;
  };
  SetToolDialogHost(std::move(host));

  // The filters' dialogs: adaptive contrast.
  FilterToolHost filters;
  filters.editPreview = EditCurrentFramePreview;
  filters.layoutToolPalette = [] {
    LayoutToolPalette(PluginState().mainWindow);
    RefreshToolPaletteIcons(PluginState().mainWindow);
  };
  filters.helpMenu = ShowToolHelpMenu;
  SetFilterToolHost(std::move(filters));

  ToneToolHost tone;
  // Null tells the dialog that no main window is running; the other pointers into the session that
  // are handed out here follow the same rule.
  tone.toneEdit = []() -> ToneEditState* {
    MainWindowSession* const g = RunningMainWindow();
    return g == nullptr ? nullptr : &g->toneEdit;
  };
  // The grey conversion.
  tone.greyConversion = []() -> GreyConversionLayer* { return &ApplicationGreyConversion(); };
  tone.greyFilterIsWhite = [] {
    return ColourFilterOf(PluginState().settings.options) == ColourFilter::White;
  };
  tone.chooseWhiteGreyFilter = [] {
    SetColourFilter(PluginState().settings.options, ColourFilter::White);
  };
  tone.greyConversionEdited = [] {
    KeepGreyConversionSettings(ApplicationGreyConversion().Settings());
  };
  tone.pickPreviewColour = PickPreviewColour;
  // The histogram and image-type dialogs.
  tone.frameHistograms = CurrentFrameHistograms;
  tone.measureAutoTone = MeasureAutoToneOnPreview;
  tone.options = [] { return &PluginState().settings.options; };
  tone.histogramDisplay = []() -> HistogramDisplayState* {
    MainWindowSession* const g = RunningMainWindow();
    return g == nullptr ? nullptr : &g->histogramDisplay;
  };
  tone.preferences = [] { return PluginState().preferencesStore; };
  tone.frameEdited = [] { RefreshScanWindow(); };

  // The expert dialog's.
  tone.toneContext = [] {
    // With no source open the dialogs get a default context, since ContextForSource needs an image
    // to work from.
    const SourceImageState& source = CurrentSourceImage();
    if (!source.HasSource()) return ToneContext{};
    return ContextForSource(source, PluginState().settings.options,
                            PluginState().transparencyMode != 0, true)
        .tone;
  };
  tone.statisticsSource = CurrentStatisticsReportSource;
  tone.helpMenu = ShowToolHelpMenu;
  // The gradation dialog.
  tone.preferencesFolder = PreferencesFolder;
  tone.deviceStorePath = DeviceStorePath;
  tone.rgbCurveDisplay = []() -> bool* {
    MainWindowSession* const g = RunningMainWindow();
    return g == nullptr ? nullptr : &g->rgbCurveDisplay;
  };
  tone.livePreview = []() -> bool* {
    MainWindowSession* const g = RunningMainWindow();
    return g == nullptr ? nullptr : &g->framePreview.livePreview;
  };
  tone.simplifiedToneMode = GuidedGradation;
  // This has to come before the move on the next line, because it adds its callback to the local
  // record.
  ConnectMeasuringPoints(tone);
  SetToneToolHost(std::move(tone));

  // The global colour correction.
  ColourToolHost colour;
  // Changed curves are handled like a replaced frame: the tone edit is loaded from the head frame
  // again and the scan-control window is refreshed.
  colour.curvesChanged = FollowReplacedFrame;
  colour.globalSensitivity = []() -> std::uint8_t* {
    MainWindowSession* const g = RunningMainWindow();
    return g == nullptr ? nullptr : &g->globalCorrectionSensitivity;
  };
  colour.helpMenu = ShowToolHelpMenu;
  // The selective colour dialog: the preview's picks and the page's lasting state.
  colour.pickPreviewColour = PickPreviewColour;
  colour.selectiveState = [] { return &PluginState().selectiveColour; };
  colour.sixColourState = [] { return &PluginState().sixColourPage; };
  colour.compactLayout = [] { return &PluginState().settings.compactLayout; };
  colour.preferencesFolder = PreferencesFolder;
  colour.deviceStorePath = DeviceStorePath;
  colour.autoSectorCorrection = SetAutoSectorCorrection;
  colour.autoStrength = [] { return PluginState().settings.options.Internal_autoSatStrength; };
  colour.setAutoStrength = [](std::int8_t strength) {
    PluginState().settings.options.Internal_autoSatStrength = strength;
  };
  colour.measureSectorLevels = MeasureAutoSectorLevels;
  colour.applySectorLevels = ApplyAutoSectorLevels;
  colour.maskRow = [](MaskRowContext context) {
    OptionsRecord& options = PluginState().settings.options;
    // Only a layer mask gets the list of used ids, and it gets the function, not a finished list,
    // so the ids are gathered when they are asked for and reflect edits made since.
    if (context.kind == MaskRowKind::LayerMask) context.usedIds = MaskIdsInUse;
    // Red-eye masks and other masks keep separate modes. The tools receive the address inside the
    // options record, so the chosen mode stays in the run's options after the dialog closes.
    return MakeSavedMaskTools(context, context.kind == MaskRowKind::RedEye
                                           ? &options.Internal_RedEye_Mask_Mode
                                           : &options.Internal_Mask_Mode);
  };
  colour.maskBounds = [](const char* name) -> std::optional<ShortRect> {
    const RECT box = GetStoredRegionBounds(PluginState().mainWindow, name != nullptr ? name : "",
                                           kMaskRecordType);
    // A missing name is looked up as an empty one, and an empty box becomes nullopt, so callers
    // never receive bounds without an area.
    if (IsRectEmpty(&box)) return std::nullopt;
    const auto clamp = [](LONG v) {
      return static_cast<std::int16_t>(std::clamp<LONG>(v, -32768, 32767));
    };
    // RECT holds 32-bit values and ShortRect 16-bit ones, in the order top, left, bottom, right.
    // Clamping turns a right edge of 40000 into 32767, where a plain cast would wrap to -25536.
    return ShortRect{clamp(box.top), clamp(box.left), clamp(box.bottom), clamp(box.right)};
  };
  SetColourToolHost(std::move(colour));
  ConnectSharpenDialog();

  // The dust and scratch removal dialog.
  DustDialogHost dust;
  dust.options = [] { return &PluginState().settings.options; };
  // The flag is written only when a preview exists; opening or closing the dialog without one
  // changes nothing.
  dust.dialogOpen = [](bool open) {
    if (FramePreview* preview = CurrentFramePreview()) preview->dustDialogOpen = open;
  };
  dust.helpMenu = [](bool movie) {
    const HelpLink link =
        movie ? InitHelpLink(HelpType::Movie, "MovieWPX", IDS_DUST_MOVIE_LINK, 0, true)
              : InitHelpLink(HelpType::Guide, "GuideWPX", IDS_DUST_MANUAL_LINK, 0, false);
    POINT cursor{};
    GetCursorPos(&cursor);
    ShowHelpMenu(std::span<const HelpLink>(&link, 1), cursor, GetActiveWindow());
  };
  dust.mainPreview = [] { return GetDlgItem(PluginState().mainWindow, IDC_MAIN_PREVIEW); };
  dust.paintMainPreview = [](std::function<bool(HDC, const RECT&)> painter) {
    MainWindowSession* const g = RunningMainWindow();
    if (g == nullptr) return;
    // The painter is stored before the preview is invalidated, so the paint that follows already
    // finds it. The session owns the painter from here on, and whatever it captures must stay
    // valid until it is replaced.
    g->dustPreviewPainter = std::move(painter);
    InvalidateRect(GetDlgItem(PluginState().mainWindow, IDC_MAIN_PREVIEW), nullptr, FALSE);
  };
  dust.cachePath = DustCachePath;
  dust.buildPreviewFiles = [](const FrameSettings& frame) {
    const std::optional<std::filesystem::path> path = DustCachePath(false);
    // The ordinary cache path is required and its absence gives false. The infrared path is passed
    // on as it is, so it may be nullopt.
    return path && BuildDustPreviewFiles(frame, *path, DustCachePath(true)).IsOk();
  };
  dust.infraredData = [] { return CurrentSourceImage().InfraredPlaneOfSource().has_value(); };
  dust.infraredInputs = [](const FrameSettings& frame) {
    // The dialog's previews are 8-bit.
    FrameSettings eight = frame;
    // Only the descratch curves are computed from the 8-bit copy. The search window and the
    // orientation come from the frame as given, which is left unchanged.
    eight.bitsPerSample = 8;
    const BandOrientation o =
        BandOrientationOf(frame.flipHorizontal != 0, frame.flipVertical != 0, frame.quarterTurns);
    return DustInfraredInputs{FrameDescratchCurves(eight),
                              FrameInfraredSearchWindow(frame),
                              {o.mirrorX, o.mirrorY, o.exchangeAxes}};
  };
  SetDustDialogHost(std::move(dust));
}

// Empty records replace all six hosts set by ConnectToolDialogs, which releases the stored
// callbacks. A host added there needs its counterpart here, or its callbacks would outlast the
// connection.
void DisconnectToolDialogs() {
  SetToolDialogHost({});
  SetFilterToolHost({});
  SetToneToolHost({});
  SetColourToolHost({});
  SetSharpenToolHost({});
  SetDustDialogHost({});
}

}  // namespace vq

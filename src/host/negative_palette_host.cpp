/*
 * Connects the film palette to the running main window. MakeHost fills a set of callbacks through
 * which the palette reads the head frame, the preview samples and the gamma, and asks for redraws,
 * prescans and level measurements. The callbacks look up frame and preview anew at each call,
 * since either can be absent. The palette's handle lives in the main window session;
 * ShowVexafilPalette creates, refreshes or destroys the window according to the conversion
 * settings, and PickFilmSamplePoint takes clicks on the preview while a film is edited.
 */
#include "host/negative_palette_host.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "host/colour_engines.h"
#include "host/help_system.h"
#include "host/main_window_frames.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_view.h"
#include "host/scan_window_tools.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/frame_preview.h"
#include "pipeline/processing_run.h"
#include "pipeline/preview_coordinates.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_store.h"
#include "pipeline/current_source.h"
#include "pipeline/source_image.h"
#include "prefs/options_record.h"
#include "tone/default_negative_profile.h"
#include "tone/negative_palette.h"
#include "tone/resource_ids.h"
#include "tone/tone_context.h"
#include "tone/tone_curves.h"
#include "tone/tone_tables.h"
#include "ui/dialog_items.h"
#include "ui/owner_state_accessors.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

// Null both without a running main window and with an empty frame list, so callers have to test
// it. The pointer leads into the session's list; fetch it again after work that may change the
// frames, as MeasureLevels8 does.
FrameSettings* HeadFrame() {
  MainWindowSession* const g = RunningMainWindow();
  return g == nullptr || g->frames.Empty() ? nullptr : &g->frames.Head();
}

bool FilmConversionActive() {
  const OptionsRecord& options = PluginState().settings.options;
  const SourceImageState& source = CurrentSourceImage();
  return options.Internal_Negative != 0 && options.Internal_Negative_Nikon == 0 &&
         source.HasSource() && source.DeviceInfo().negativeConversionAvailable &&
         ApplicationFilmProfileSets() != nullptr;
}

// A running preview that lacks its render image or its display image counts as none.
PreviewContext* PreviewWithImage() {
  PreviewContext* const preview = RunningPreview();
  if (preview == nullptr || !preview->store.renderImage || !preview->store.displayImage) {
    return nullptr;
  }
  return preview;
}

// The 16-bit preview is rendered through the prescan record: it takes the frame's expansion.
// (Its film comes from the curve page's working copy, which the film curves read while the
// palette is open.)
void CopyFilmSettings(const FrameSettings& from, FrameSettings& to) {
  std::memcpy(to.negativePairs, from.negativePairs, sizeof to.negativePairs);
  to.keepNegativePairs = from.keepNegativePairs;
  to.autoChannelBalance = from.autoChannelBalance;
}

// A quick call only redraws the corrected frame. Otherwise, with a 16-bit preview, the frame's
// film settings are copied to the prescan record before the rerender, which would else show the
// old ones.
void ShowFrameAgain(bool quick) {
  PreviewContext* const preview = PreviewWithImage();
  if (preview == nullptr) return;
  if (!quick && UseHighBitPreview()) {
    if (const FrameSettings* const frame = HeadFrame(); frame && preview->env.prescanSettings) {
      CopyFilmSettings(*frame, *preview->env.prescanSettings);
    }
    RerenderPreview(*preview, true, true, true);
  }
  ShowCurrentFrameCorrected();
}

std::optional<ExpansionPreview> PreviewSamples() {
  const PreviewContext* const preview = PreviewWithImage();
  if (preview == nullptr || !preview->store.preview16Valid) return std::nullopt;
  const PreviewImageStore& store = preview->store;
  // The sample area starts as the whole preview and is narrowed only when the head frame maps to a
  // rectangle that is not empty.
  ExpansionPreview samples{store.preview16, store.width, store.height, 0, 0,
                           store.width,     store.height};
  const FramePreview* const frames = CurrentFramePreview();
  const FrameSettings* const frame = HeadFrame();
  if (frames != nullptr && frames->view != nullptr && frame != nullptr) {
    const ShortRect r = MapScanRectToPreviewArea(*frames->view, AreaOf(*frame));
    if (r.right > r.left && r.bottom > r.top) {
      samples.left = r.left;
      samples.top = r.top;
      samples.right = r.right;
      samples.bottom = r.bottom;
    }
  }
  return samples;
}

double WorkingGamma();

// Each colour channel's transfer curve at 16,384 steps, read at the preview's value there.
std::optional<FilmSample> SampleOfPreview(double fx, double fy) {
  const auto samples = PreviewSamples();
  const FrameSettings* const frame = HeadFrame();
  const SourceImageState& source = CurrentSourceImage();
  if (!samples || frame == nullptr || !source.HasSource() || samples->width < 1 ||
      samples->height < 1) {
    return std::nullopt;
  }
  // The position is a fraction of the preview. The clamp keeps the far edge inside: at width 400,
  // 1.0 gives 400 and becomes 399.
  const int x = std::clamp(static_cast<int>(fx * samples->width), 0, samples->width - 1);
  const int y = std::clamp(static_cast<int>(fy * samples->height), 0, samples->height - 1);
  const ToneContext context = ContextForSource(source, PluginState().settings.options,
                                               PluginState().transparencyMode != 0, true)
                                  .tone;
  constexpr int kSteps = 16384;
  std::vector<std::uint16_t> table(kSteps);
  FilmSample sample;
  FilmCurves* const curves = ApplicationFilmCurves();
  for (int c = 0; c < 3; ++c) {
    // Each row holds its three channels one after the other, a full width each: at width 400, row
    // 2, channel 1 and column 5 the index is (2 * 3 + 1) * 400 + 5 = 2805.
    const std::uint16_t value =
        samples->samples[(std::size_t(y) * 3 + std::size_t(c)) * std::size_t(samples->width) +
                         std::size_t(x)];
    // Reads the table as it stands at the call, so it serves both curves built below. The value
    // scales to the last index: 65535 reads entry 16383 and 32768 reads entry 8191.
    const auto read = [&] {
      return table[std::size_t(value) * (kSteps - 1) / 65535] / double(kSteps - 1);
    };
    BuildTransferCurve(table, WorkingGamma(), c + 1, 1, *frame, context);
    sample.converted[std::size_t(c)] = read();
    // The reference: the edited film stands aside for a linear one, on gamma 1.
    if (curves != nullptr) curves->SetLinearWorkingCopy(true);
    BuildTransferCurve(table, 1.0, c + 1, 1, *frame, context);
    // Put back before the next channel, whose first curve needs the edited film again.
    if (curves != nullptr) curves->SetLinearWorkingCopy(false);
    sample.reference[std::size_t(c)] = read();
    // The film curve runs across the negative's range the other way.
    const double low = frame->negativePairs[c + 1][0];
    const double high = frame->negativePairs[c + 1][1];
    // With a range of 0.2 to 0.8, a value at 0.35 lies a quarter of the way up and gives 0.75. An
    // empty or reversed range gives 0, which also avoids dividing by zero.
    sample.place[std::size_t(c)] =
        high > low ? std::clamp(1.0 - (value / 65535.0 - low) / (high - low), 0.0, 1.0) : 0.0;
  }
  return sample;
}

double WorkingGamma() {
  const OptionsRecord& options = PluginState().settings.options;
  WorkingGammaOptions gammas{options.General_Gamma_R, options.General_Gamma_T,
                             options.General_Gamma_DC};
  const double working = SelectWorkingGamma(gammas, PluginState().transparencyMode != 0,
                                            CurrentSourceImage().IsCameraRaw());
  // A gamma that is zero or negative cannot be used for a curve, so the default of the reflective
  // gamma replaces it.
  return working > 0.0 ? working : WorkingGammaOptions{}.reflective;
}

// --- the expansion of an 8-bit preview ------------------------------------------------------

ExpansionValues8 AppliedLevels() {
  ExpansionValues8 values{};
  // The length comes from the array, so the option's LevelPairs must hold at least that many
  // bytes; SetAppliedLevels relies on the same.
  std::memcpy(values.data(), PluginState().settings.options.LevelPairs, values.size());
  return values;
}

// Changes the option record only. The preview keeps its old look until the caller has it read
// again.
void SetAppliedLevels(const ExpansionValues8& values) {
  std::memcpy(PluginState().settings.options.LevelPairs, values.data(), values.size());
}

ExpansionValues8 DefaultLevels() {
  ExpansionValues8 values{};
  std::memcpy(values.data(), CurrentDeviceOptionDefaults().levelBytes, values.size());
  return values;
}

// The frame's histograms on a prescan of it, zoomed in when the frame is small against the
// area now shown; the preview is read back as it was afterwards.
std::optional<FrameHistograms> MeasureFrameOnZoomedPrescan() {
  PluginStateBlock& state = PluginState();
  PreviewContext* const preview = RunningPreview();
  const FrameSettings* const frame = HeadFrame();
  if (preview == nullptr || frame == nullptr || state.mainWindow == nullptr) return std::nullopt;
  // Copied whole and put back at the end, so that the prescans in between leave no change in the
  // default settings.
  const FrameSettings savedDefaults = state.settings.defaultSettings;
  const bool wasZoomed = preview->env.zoomed;
  const RectD shown = ShownSourceArea();
  const RectD area = AreaOf(*frame);
  // Zooming pays only when the frame is at most four fifths of the shown area in both directions:
  // for an area 100 wide, a frame up to 80 wide.
  const bool small = area.width > 0 && area.height > 0 && area.width * 1.25 <= shown.width &&
                     area.height * 1.25 <= shown.height;
  const bool read =
      small ? ShowSourceArea(state.mainWindow, area) : PrescanIntoPreview(state.mainWindow);
  // The histograms have to be taken here, before the old view is read back over the zoomed one.
  std::optional<FrameHistograms> histograms = read ? CurrentFrameHistograms(true) : std::nullopt;
  // Runs even when the zoomed read failed, so the view returns either way. A frame that was not
  // small left the shown area alone and needs nothing.
  if (small) {
    (void)(wasZoomed ? ShowSourceArea(state.mainWindow, shown) : ShowWholeSource(state.mainWindow));
  }
  state.settings.defaultSettings = savedDefaults;
  return histograms;
}

// Per channel the default gradation built without the negative conversion and with it but
// without the film curve, composed into the table the measured levels convert through.
ExpansionTables8 ConversionTables8() {
  const PluginStateBlock& state = PluginState();
  const FrameSettings& defaults = state.settings.defaultSettings;
  const ProcessingRunContext run = ContextForSource(CurrentSourceImage(), state.settings.options,
                                                    state.transparencyMode != 0, false);
  const ToneContext& context = run.tone;
  // The source's encoding as the run's gradation takes it: the pairs are read on it.
  const double sourceGamma = context.matchedCameraRaw ? 1.0
                             : run.sourceGamma > 0.0  ? run.sourceGamma
                                                      : state.settings.options.General_Gamma_48Bit;
  // Two copies of the run's context, with the negative flag forced off in one and on in the other
  // whatever the run itself uses. Everything else that goes into the two tables is the same.
  ToneContext plain = context;
  plain.internalNegative = false;
  ToneContext negative = context;
  negative.internalNegative = true;
  negative.previewRun = true;  // the film curve stays out
  ExpansionTables8 tables{};
  for (int k = 0; k < 4; ++k) {
    ExpansionTable8 without{};
    ExpansionTable8 with{};
    BuildGradationLut8(without, defaults.tone[k], k, 1, defaults, sourceGamma, plain);
    BuildGradationLut8(with, defaults.tone[k], k, 1, defaults, sourceGamma, negative);
    tables[std::size_t(k)] = ComposeExpansionTable8(without, with);
  }
  return tables;
}

// The levels measured with the full range and an identity scan matrix, both put back after.
std::optional<ExpansionMeasurement8> MeasureLevels8() {
  FrameSettings* const frame = HeadFrame();
  if (frame == nullptr || PreviewWithImage() == nullptr) return std::nullopt;
  // Levels and matrix are saved before either is changed, because the prescan below reads the
  // frame with whatever is set at that time.
  const ExpansionValues8 applied = AppliedLevels();
  std::int8_t matrix[9];
  std::memcpy(matrix, frame->negativeTable, sizeof matrix);
  SetAppliedLevels(kFullExpansion8);
  // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix; the other six entries become 0.
  for (int i = 0; i < 9; ++i)
    frame->negativeTable[i] = static_cast<std::int8_t>(i % 4 == 0 ? 32 : 0);
  std::optional<ExpansionMeasurement8> measured;
  OpenWaitWindow(IDS_PROGRESS_AUTO_ADJUST, PluginState().mainWindow);
  // The conversion tables are built only after a successful measurement. On failure the result
  // stays empty, but the wait window still closes and the settings are still put back.
  if (const auto histograms = MeasureFrameOnZoomedPrescan()) {
    measured = ExpansionMeasurement8{ExpansionCountsOf(*histograms), ConversionTables8()};
  }
  CloseWaitWindow();
  SetAppliedLevels(applied);
  // The frame is looked up again because the prescans ran in between; the pointer from the start
  // is not used after them.
  if (FrameSettings* const head = HeadFrame())
    std::memcpy(head->negativeTable, matrix, sizeof matrix);
  ShowCurrentFrameCorrected();
  return measured;
}

// New pairs for the source: the stored previews of the mode go, and the preview is read again.
void ApplyLevels8(const ExpansionValues8& values) {
  // The levels are stored even when there is no preview or main window to show them.
  SetAppliedLevels(values);
  PreviewContext* const preview = RunningPreview();
  const HWND main = PluginState().mainWindow;
  if (preview == nullptr || main == nullptr) return;
  // The stored files must go before the new read, or a preview made with the old levels could be
  // taken from them.
  DeleteCurrentPreviewFiles(*preview);
  (void)ReadShownPreviewAgain(main);
  ShowCurrentFrameCorrected();
}

bool SameInputProfile(std::uint32_t first, std::uint32_t second) {
  const FilmProfileSets* const sets = ApplicationFilmProfileSets();
  // Without profile sets there is nothing to compare, and the two profiles count as the same.
  if (sets == nullptr) return true;
  DefaultNegativeProfileSource source;
  source.list = &sets->List();
  if (!GetProfilesFolder(source.profilesFolder)) source.profilesFolder.clear();
  source.exists = [](const std::string& path) { return PathExists(path); };
  return CompareDefaultNegativeProfiles(first, second, source);
}

// The main window's handle is captured by value, so the palette must not outlive that window in
// any use of these callbacks.
NegativePaletteHost MakeHost(HWND mainWindow) {
  NegativePaletteHost host;
  host.currentFrame = HeadFrame;
  host.defaultFrame = [] { return &PluginState().settings.defaultSettings; };
  host.sets = ApplicationFilmProfileSets;
  host.curves = ApplicationFilmCurves;
  host.preferences = PluginState().preferencesStore;
  host.highBitPreview = [] { return UseHighBitPreview(); };
  host.saveUndo = [] {
    MainWindowSession* const g = RunningMainWindow();
    if (g != nullptr && !g->frames.Empty())
      SaveFrameSettings(g->frames.Head(), g->toneEdit, &g->undo);
  };
  host.frameChanged = ShowFrameAgain;
  host.previewSamples = PreviewSamples;
  host.workingGamma = WorkingGamma;
  host.sameInputProfile = SameInputProfile;
  host.requestPrescan = [mainWindow] {
    // Posted, not sent: the palette's handler returns before the prescan begins.
    PostMessageA(mainWindow, WM_COMMAND, IDM_MAIN_START_PRESCAN, 0);
  };
  host.filmSample = SampleOfPreview;
  host.appliedLevels = AppliedLevels;
  host.defaultLevels = DefaultLevels;
  host.applyLevels = ApplyLevels8;
  host.measureLevels = MeasureLevels8;
  host.helpMenu = [mainWindow](bool movie) {
    const HelpLink link =
        movie ? InitHelpLink(HelpType::Movie, "MovieNegative", IDS_NEGATIVE_MOVIE_FILE, 0, false)
              : InitHelpLink(HelpType::Guide, "GuideNegative", IDS_NEGATIVE_GUIDE_FILE, 0, false);
    POINT cursor{};
    GetCursorPos(&cursor);
    ShowHelpMenu(std::span<const HelpLink>(&link, 1), cursor, VexafilPalette());
  };
  host.closed = [] {
    // The first entry of the positive-negative list ends the conversion and the palette.
    const HWND page = ScanWindowGeneralPage();
    // Without the page there is no list to change, so the palette is destroyed directly.
    if (page == nullptr) {
      DestroyVexafilPalette();
      return;
    }
    ComboSetSelection(page, IDC_GENERAL_POS_NEG, 1);  // positions count from 1
    // Selecting an entry from code raises no CBN_SELCHANGE, so the page is told by hand. Posting
    // lets the palette finish its own closing before the page reacts.
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_GENERAL_POS_NEG, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_GENERAL_POS_NEG)));
  };
  return host;
}

}  // namespace

HWND VexafilPalette() {
  const MainWindowSession* const g = RunningMainWindow();
  return g != nullptr ? g->filmPalette : nullptr;
}

void ShowVexafilPalette(HWND mainWindow) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  if (!FilmConversionActive()) {
    DestroyVexafilPalette();
    return;
  }
  // IsWindow catches a stored handle whose window has already gone; a new palette then takes its
  // place.
  if (g->filmPalette != nullptr && IsWindow(g->filmPalette)) {
    RefreshVexafilDialog(g->filmPalette);
    return;
  }
  g->filmPalette = CreateNegativePalette(mainWindow, MakeHost(mainWindow));
}

void DestroyVexafilPalette() {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->filmPalette == nullptr) return;
  const HWND palette = g->filmPalette;
  // The handle is cleared first, because DestroyWindow sends messages before it returns and code
  // run by them must not find or destroy the palette a second time.
  g->filmPalette = nullptr;
  DestroyWindow(palette);
}

bool PickFilmSamplePoint(const MSG& message) {
  const HWND palette = VexafilPalette();
  const HWND main = PluginState().mainWindow;
  const bool press = message.message == WM_LBUTTONDOWN;
  const bool button =
      press || message.message == WM_LBUTTONUP || message.message == WM_LBUTTONDBLCLK;
  if (!button || palette == nullptr || main == nullptr || !IsFilmCurveEditing(palette)) {
    return false;
  }
  // The preview lets the mouse through to the main window: the press is the window's.
  const HWND preview = GetDlgItem(main, IDC_MAIN_PREVIEW);
  if (preview == nullptr || (message.hwnd != main && message.hwnd != preview)) return false;
  POINT at{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
  // The message's coordinates belong to the window it was sent to. For a message of the preview
  // itself the mapping changes nothing.
  MapWindowPoints(message.hwnd, preview, &at, 1);
  RECT client{};
  GetClientRect(preview, &client);
  if (client.right < 1 || client.bottom < 1 || !PtInRect(&client, at)) return false;
  // The rest of the click is the pick's too: the preview's frame tools never see it.
  if (!press) return true;
  // Passes the place as fractions of the preview, so 150 in a width of 600 gives 0.25. PtInRect
  // leaves out the right and bottom edges, which keeps both below 1.
  ToggleCurveMeasureDisplay(palette, double(at.x) / client.right, double(at.y) / client.bottom);
  return true;
}

void RefreshVexafilPalette() { RefreshVexafilDialog(VexafilPalette()); }

}  // namespace vq

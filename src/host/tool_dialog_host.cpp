#include "host/tool_dialog_host.h"

#include <utility>

#include "colorcorrect/colour_tool_host.h"
#include "host/application_options.h"
#include "host/colour_engines.h"
#include "host/densitometer_panel.h"
#include "host/fixed_pipette_palette.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/scan_window_tools.h"
#include "host/scan_window_view.h"
#include "pipeline/frame_lifecycle.h"
#include "tone/tone_curves.h"
#include "tone/tone_tool_host.h"
#include "ui/tool_dialog_frame.h"

namespace vq {
namespace {

FrameSettings* HeadFrame() {
  MainWindowSession* const g = RunningMainWindow();
  return g == nullptr || g->frames.Empty() ? nullptr : &g->frames.Head();
}

// The dialog keeps the curve's hover point and shows what it changes against the colours
// as it opens: the densitometer's reference sample and the fixed points' reference colours.
bool BeginToolDialog(ReferenceSample reference) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->toolDialogRunning || g->frames.Empty()) return false;
  g->toolDialogRunning = true;
  g->heldHoverPoint = g->toneEdit.hoverPoint;
  SetDensitometerReference(reference == ReferenceSample::Displayed);
  MeasureFixedPipettes();
  (void)RefreshFixedPipettePalette();
  return true;
}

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
  LoadEditedToneBlock(&g->toneEdit, g->frames.Head());
  RefreshScanWindow();
}

// The measuring points: the selected fixed point's sample for the graphs, and the readouts
// refreshed after an edit.
void ConnectMeasuringPoints(ToneToolHost& tone) {
  tone.selectedFixedPoint = []() -> std::optional<MeasuredPoint> {
    const std::optional<FixedPointMeasurement> m = MeasureSelectedFixedPoint();
    if (!m) return std::nullopt;
    return MeasuredPoint{{m->colour.red, m->colour.green, m->colour.blue},
                         m->position.x,
                         m->position.y,
                         m->imageRect.right - m->imageRect.left,
                         m->imageRect.bottom - m->imageRect.top};
  };
  tone.refreshReadouts = [] {
    (void)RefreshFixedPipettePalette();
    RefreshDensitometer();
  };
}

}  // namespace

void ConnectToolDialogs(HWND) {
  ToolDialogHost host;
  host.begin = BeginToolDialog;
  host.end = EndToolDialog;
  host.currentFrame = HeadFrame;
  host.frameReplaced = FollowReplacedFrame;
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
  host.recomputePreview = [](bool) { ShowCurrentFrameCorrected(); };
  SetToolDialogHost(std::move(host));

  ToneToolHost tone;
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
  ConnectMeasuringPoints(tone);
  SetToneToolHost(std::move(tone));

  // The global colour correction.
  ColourToolHost colour;
  colour.curvesChanged = FollowReplacedFrame;
  colour.globalSensitivity = []() -> std::uint8_t* {
    MainWindowSession* const g = RunningMainWindow();
    return g == nullptr ? nullptr : &g->globalCorrectionSensitivity;
  };
  SetColourToolHost(std::move(colour));
}

void DisconnectToolDialogs() {
  SetToolDialogHost({});
  SetToneToolHost({});
  SetColourToolHost({});
}

}  // namespace vq

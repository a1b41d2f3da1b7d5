/*
 * Turns a click on the preview into a highlight, shadow or neutral point of the current frame.
 * ConnectSetPointPipettes gives the scan-control window calls that set the mouse mode and the
 * button zone in the running main window's session, and SetPointPickUnderCursor derives the
 * pipette and cursor from these two. ApplySetPointPipette then handles the click according to the
 * session's pending action: it reads the colour, maps the position to the source, changes the
 * frame and refreshes the views that depend on it.
 */
#include "host/set_point_pick.h"

#include <algorithm>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "host/densitometer_panel.h"
#include "host/fixed_pipette_palette.h"
#include "host/main_window_frames.h"
#include "host/plugin_state_block.h"
#include "host/scan_tool_buttons.h"
#include "host/scan_window_tools.h"
#include "host/scan_window_view.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/resource_ids.h"
#include "pipeline/set_point_pipette.h"
#include "ui/alerts.h"
#include "ui/dib_colour_passes.h"

namespace vq {
namespace {

// The button's zones name the pipette of the next click: the upper-left (highlight) zone's
// cursor is the shadow triangle, the lower-right one's the highlight triangle.
PendingAction ActionOfZone(std::int16_t zone) {
  switch (static_cast<ToolZoneCursor>(zone)) {
    case ToolZoneCursor::Highlight:
      return PendingAction::PickShadow;
    case ToolZoneCursor::Shadow:
      return PendingAction::PickHighlight;
    case ToolZoneCursor::MidTone:
      return PendingAction::PickMidtone;
  }
  // Reached for a zone value that is none of the three cursors; the tool then offers no pick.
  return PendingAction::None;
}

// Read from the options at each click, so a changed offset or neutral target applies to the next
// point.
PipetteOptions OptionsOfPipettes() {
  const OptionsRecord& o = PluginState().settings.options;
  PipetteOptions p;
  p.highlightOffset = o.Auto_Highlight_Offset;
  p.shadowOffset = o.Auto_Shadow_Offset;
  p.neutralTarget = o.Auto_Neutral_Fixed_Val;
  p.neutralTargetFixed = o.Auto_Neutral_Fixed_Use != 0;
  return p;
}

// The colour the densitometer reads at a point of the unprocessed preview.
std::optional<std::array<std::uint8_t, 3>> PickedColour(const FramePreview& preview,
                                                        PixelPoint unoriented, SIZE extent) {
  if (preview.renderImage == nullptr || !*preview.renderImage) return std::nullopt;
  const DibLock lock(*preview.renderImage);
  // Also protects the divisions below, and those by the same extent in ApplySetPointPipette, which
  // stops when no colour is returned.
  if (!lock || extent.cx <= 0 || extent.cy <= 0) return std::nullopt;
  const DibView& view = lock.View();
  // Scales from the displayed size to the image's pixels: x = 100 on a preview 400 wide gives
  // column 200 of an image 800 wide. The clamp keeps a point on or beyond the edge inside the
  // image.
  const int x = std::clamp<int>(unoriented.x * view.width / extent.cx, 0, view.width - 1);
  const int y = std::clamp<int>(unoriented.y * view.height / extent.cy, 0, view.height - 1);
  const int radius = std::max<int>(PluginState().settings.options.General_Densio_Radius, 0);
  const ColourRef c = AverageDibColor(view, x, y, radius);
  return std::array<std::uint8_t, 3>{GetRValue(c), GetGValue(c), GetBValue(c)};
}

// The bitmap is loaded only to be measured. Its width serves for both sides of the marker, and 1
// pixel is assumed when it cannot be loaded.
double GreyMarkerSize() {
  const GdiObject<HBITMAP> marker(
      LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_GREY_POINT_1)));
  BITMAP info{};
  if (!marker || !GetObject(marker.Get(), sizeof info, &info)) return 1.0;
  return info.bmWidth;
}

}  // namespace

// The calls look up the running main window each time instead of keeping a pointer, so they do
// nothing, or report the tool as off, when there is none.
void ConnectSetPointPipettes(HWND mainWindow, ScanWindowSession& session) {
  session.highlightShadowToolOn = [] {
    const MainWindowSession* g = RunningMainWindow();
    return g != nullptr && g->mouseMode == MouseMode::HighlightShadowPick;
  };
  session.toggleHighlightShadowTool = [mainWindow] {
    MainWindowSession* g = RunningMainWindow();
    if (g == nullptr) return false;
    // Alt without Ctrl asks for a reset and never turns the tool on. With the tool off it clears
    // the frame's set points; with the tool already on it only switches the tool off.
    const bool reset = IsKeyDown(VK_MENU) && !IsKeyDown(VK_CONTROL);
    const bool on = g->mouseMode != MouseMode::HighlightShadowPick && !reset;
    if (reset && g->mouseMode != MouseMode::HighlightShadowPick && !g->frames.Empty()) {
      ResetSetPoints(&g->frames.Head());
      // The tone block being edited is a separate copy in the session and must be reloaded
      // whenever the frame's points change.
      LoadEditedToneBlock(&g->toneEdit, g->frames.Head());
      ShowCurrentFrameCorrected();
    }
    g->mouseMode = on ? MouseMode::HighlightShadowPick : MouseMode::Normal;
    if (on) SetActiveWindow(mainWindow);
    return on;
  };
  session.setPipetteZone = [](int zone) {
    if (MainWindowSession* g = RunningMainWindow())
      g->pipetteZone = static_cast<std::int16_t>(zone);
  };
}

std::optional<SetPointPick> SetPointPickUnderCursor(const MainWindowSession& g) {
  if (g.mouseMode != MouseMode::HighlightShadowPick) return std::nullopt;
  const PendingAction action = ActionOfZone(g.pipetteZone);
  if (action == PendingAction::None) return std::nullopt;
  // The zone value doubles as the id of the cursor to show.
  return SetPointPick{action, g.pipetteZone};
}

void ApplySetPointPipette(HWND mainWindow) {
  MainWindowSession* const g = RunningMainWindow();
  FramePreview* const preview = CurrentFramePreview();
  if (g == nullptr || preview == nullptr || preview->view == nullptr || g->frames.Empty()) return;
  // The cast relies on the pending action and the pipette kind sharing their numbers; other
  // actions are turned away by the check that follows.
  const auto kind = static_cast<PipetteKind>(g->pendingAction);
  if (kind != PipetteKind::Shadow && kind != PipetteKind::Highlight &&
      kind != PipetteKind::Neutral) {
    return;
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(preview->previewItem, &cursor);
  // The preview may be shown turned, so the point is brought back to the unturned image before the
  // colour and the source position are taken from it.
  const IntRect bounds = UnorientedClientRect(*preview);
  const SIZE extent{bounds.right - bounds.left, bounds.bottom - bounds.top};
  const PixelPoint at = UnorientPoint({cursor.x, cursor.y}, bounds, preview->orientation);
  const auto picked = PickedColour(*preview, at, extent);
  if (!picked) return;

  PipetteClick click;
  click.kind = kind;
  click.picked = *picked;
  click.shift = IsKeyDown(VK_SHIFT);
  const PreviewView& view = *preview->view;
  // Positions go in as fractions of the preview, for example 100 of 400 pixels as 0.25; the zoom
  // box matters when the preview shows only a part of the scan.
  const auto source = PipettePositionOnSource(
      static_cast<double>(at.x) / extent.cx, static_cast<double>(at.y) / extent.cy,
      view.previewZoomed, view.zoomBox.x, view.zoomBox.y, view.zoomBox.width, view.zoomBox.height,
      view.scanExtent.x, view.scanExtent.y);
  click.x = source[0];
  click.y = source[1];
  const double marker = GreyMarkerSize();
  // The marker's size is a fraction of the preview too: 16 pixels on a width of 400 give 0.04.
  click.markerWidth = marker / extent.cx;
  click.markerHeight = marker / extent.cy;

  // The context keeps pointers into this object, so it must live until ApplyPipettePoint has
  // returned.
  std::optional<SampleCorrectionRoad> road = CurrentSampleCorrectionRoad();
  PipetteContext context;
  context.options = OptionsOfPipettes();
  if (road) {
    context.correction = &road->settings;
    context.services = &road->services;
  }
  context.confirm = [mainWindow](int messageId) {
    // The neutral conflict is only reported; the other messages are questions, and only No counts
    // as a refusal.
    const bool question = messageId != kNeutralConflictMessage;
    return ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, messageId, question, mainWindow) != IDNO;
  };
  FrameSettings& frame = g->frames.Head();
  // Must come before the frame is altered, so that undo gets the state before the click.
  if (g->scanSession.saveForUndo) g->scanSession.saveForUndo();
  // Paired with the second toggle below; a return added between them would leave the outline in
  // the wrong state.
  ToggleFrameOutline(*preview);
  DrawGreyPointMarkers(*preview, kAllMarkers);
  const PipetteResult result = ApplyPipettePoint(&frame, click, context);
  // After a refusal or a conflict the tone copy, the corrected picture and the readouts are not
  // refreshed.
  if (result != PipetteResult::Declined && result != PipetteResult::NeutralConflict) {
    LoadEditedToneBlock(&g->toneEdit, frame);
    ShowCurrentFrameCorrected();
    (void)RefreshFixedPipettePalette();
    RefreshDensitometer(true);
  }
  // Markers of removed grey points go with the next painting.
  InvalidateRect(preview->previewItem, nullptr, FALSE);
  ToggleFrameOutline(*preview);
  if (!IsKeyDown(VK_MENU)) g->mouseMode = MouseMode::Normal;
  ResetScanWindowButtons();
  RefreshScanWindow();
}

}  // namespace vq

/*
 * Builds a fresh ExtremePointContext from the plug-in state on each call and passes it to the
 * marker kept in the running main window's session, so showing and hiding act on the same marker.
 * Without a running session both calls do nothing.
 */
#include "host/extreme_point_display.h"

#include <windows.h>

#include "host/densitometer_panel.h"
#include "host/extreme_point.h"
#include "host/main_window_frames.h"
#include "host/main_window_state.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/scan_window_view.h"

namespace vq {
namespace {

ExtremePointContext RunContext() {
  ExtremePointContext c;
  c.preview = CurrentFramePreview();
  c.mainWindow = PluginState().mainWindow;
  c.frameInsetPercent = PluginState().settings.options.Auto_AutoFrame_Inset;
  c.ownWindowActive = IsOwnWindowActive();
  // The cursor comes in screen coordinates and is converted in the lambda's own copy; the fixed
  // point is already in preview item coordinates and passes unchanged.
  c.measureAt = [main = c.mainWindow](POINT cursor, POINT fixedPoint) {
    ScreenToClient(main, &cursor);
    MeasureDensitometerAt(cursor, &fixedPoint);
  };
  c.showResolution = [](bool brightest) { ShowHeldKeyResolution(brightest); };
  c.restoreResolutionFields = [] { ShowResolutionAndScreenFields(); };
  return c;
}

}  // namespace

// The run's one marker, kept with the main window's session.
void ShowExtremePoint(bool brightest) {
  MainWindowSession* const run = RunningMainWindow();
  if (run == nullptr) return;
  ExtremePointContext c = RunContext();
  run->extremeMarker.Show(c, brightest);
}

void HideExtremePoint() {
  MainWindowSession* const run = RunningMainWindow();
  if (run == nullptr) return;
  ExtremePointContext c = RunContext();
  run->extremeMarker.Hide(c);
}

}  // namespace vq

#include "host/extreme_point_display.h"

#include <windows.h>

#include "host/densitometer_panel.h"
#include "host/extreme_point.h"
#include "host/main_window_frames.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/scan_window_view.h"

namespace vq {
namespace {

// One marker for the run's one preview.
ExtremePointMarker& Marker() {
  static ExtremePointMarker marker;
  return marker;
}

ExtremePointContext RunContext() {
  ExtremePointContext c;
  c.preview = &CurrentFramePreview();
  c.mainWindow = PluginState().mainWindow;
  c.frameInsetPercent = PluginState().settings.options.Auto_AutoFrame_Inset;
  c.ownWindowActive = IsOwnWindowActive();
  c.measureAt = [main = c.mainWindow](POINT cursor, POINT fixedPoint) {
    ScreenToClient(main, &cursor);
    MeasureDensitometerAt(cursor, &fixedPoint);
  };
  c.showResolution = [](bool brightest) { ShowHeldKeyResolution(brightest); };
  c.restoreResolutionFields = [] { ShowResolutionAndScreenFields(); };
  return c;
}

}  // namespace

void ShowExtremePoint(bool brightest) {
  if (PluginState().mainWindow == nullptr) return;
  ExtremePointContext c = RunContext();
  Marker().Show(c, brightest);
}

void HideExtremePoint() {
  if (PluginState().mainWindow == nullptr) return;
  ExtremePointContext c = RunContext();
  Marker().Hide(c);
}

}  // namespace vq

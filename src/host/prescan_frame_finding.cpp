/*
 * Runs a prescan without user interaction, looks for a frame in the rendered picture and writes
 * its place into the selected frame or the current settings. FindFramesOnPrescan leads: it loads
 * the stored preview parameters, prescans, then passes the first polygon from FindFrameOnDisplay
 * to FitFrameToPrescan. The work goes through the plug-in state and the head of the frame list, so
 * what is borrowed there is put back before the call ends. StoreSourcePreviewParams writes a
 * parameter record of the kind that run loads, so it has to come first where the store holds none.
 */
#include "host/prescan_frame_finding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <optional>

#include "core/short_rect.h"
#include "host/display_frame_detection.h"
#include "host/main_window_frames.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_tools.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_polygon.h"
#include "pipeline/frame_preview.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_params.h"
#include "pipeline/tone_transfer.h"
#include "retouch/prescan_frame_fit.h"
#include "ui/owner_window.h"
#include "ui/progress_window.h"

namespace vq {

std::optional<Polygon> FindFrameOnDisplay(const PackedDib& display, double shownWidth) {
  (void)OpenProgress(true, IDS_FINDING_FRAMES, 0, MainWindowHandle(), false);
  const std::vector<Polygon> found =
      DetectFramesOnDisplay(display, shownWidth, PrescanFrameSearchOptions(), {}, [](double f) {
        // The fraction becomes thousandths, rounded by the added half: 0.25 gives 250 of 1000. The
        // answer of the progress window goes back to the detector.
        return UpdateProgress(static_cast<std::int32_t>(f * 1000 + 0.5), 1000, 0, 0, 0, false);
      });
  CloseProgress();
  if (found.empty()) return std::nullopt;
  return found.front();
}

bool FitFrameToPrescan(FrameSettings* frame, const Polygon& found, const RectD& prescanned,
                       const PreviewSpace& space, std::int32_t inset) {
  // Each attempt overwrites the frame, so the settings from before the first one are needed when
  // none fits.
  const FrameSettings before = *frame;
  const ShortRect origin{0, 0, 0, 0};
  const bool fitted = FitFoundFrame(found, inset, [&](const Polygon& attempt) {
    // The attempt is stored before it is tested, because the test reads the area back from the
    // frame. The attempt that passes is therefore already in place when the search ends.
    StoreFramePolygon(frame, attempt, space, origin, false);
    return RectDInsideRectD(AreaOf(*frame), prescanned);
  });
  if (!fitted) *frame = before;
  return fitted;
}

namespace {

// Puts back what a run changed for the length of the call.
class PrescanStateKeeper {
 public:
  PrescanStateKeeper() : state_(PluginState()), settings_(state_.settings) {}
  ~PrescanStateKeeper() {
    // Only these two settings go back. Restoring the whole copy would also undo the result that
    // FindFramesOnPrescan leaves in currentSettings.
    state_.settings.options.General_Large_Prescan = settings_.options.General_Large_Prescan;
    state_.settings.prescanSettings = settings_.prescanSettings;
  }
  PrescanStateKeeper(const PrescanStateKeeper&) = delete;
  PrescanStateKeeper& operator=(const PrescanStateKeeper&) = delete;

 private:
  PluginStateBlock& state_;
  // Initialised from state_, so it must stay declared after it.
  const SettingsArea settings_;
};

}  // namespace

bool FindFramesOnPrescan(bool onFrameList, bool autoAdjust, bool findFrames) {
  MainWindowSession* const g = RunningMainWindow();
  FramePreview* const framePreview = CurrentFramePreview();
  const HWND window = MainWindowHandle();
  // Having nothing to work on counts as success, since false is kept for a failed prescan.
  if (g == nullptr || framePreview == nullptr || window == nullptr || g->frames.Empty()) {
    return true;
  }
  PluginStateBlock& state = PluginState();
  // Must be made before the first change below; its destructor then restores the settings on the
  // early return too.
  const PrescanStateKeeper keeper;
  state.settings.options.General_Large_Prescan = 1;  // the prescan at the preview's own size
  PreviewParamRecord params{};
  FrameSanitizeContext context;
  const PointD extent = CurrentSourceImage().ScanExtent();
  context.sourceWidth = extent.x;
  context.sourceHeight = extent.y;
  if (!LoadPreviewParams(state.deviceStore, &params, context)) return true;
  DeleteCurrentZoomFile(g->preview);
  // The preview is built as the stored parameters had it.
  state.settings.prescanSettings = params.defaults;

  // A reference into the frame list: the steps below work on the head frame itself. For a run on
  // the current settings, the head lends its place and gets its own settings back at the end.
  FrameSettings& selected = g->frames.Head();
  const FrameSettings selectedBefore = selected;
  if (!onFrameList) selected = state.settings.currentSettings;

  const bool prescanned = PrescanIntoPreview(window);
  // The rendered preview: the picture as the prescan read it, before the frames' own
  // corrections are drawn into the display image (their edges would be found as frames).
  const PackedDib& rendered = g->preview.store.renderImage;
  // Asked only after the prescan, which is what fills the image that the reference looks at.
  const bool haveImage = static_cast<bool>(rendered);
  if (findFrames && haveImage) {
    // It shows the previewed part of the source at the preview's own size.
    if (const auto found = FindFrameOnDisplay(rendered, ShownSourceArea().width)) {
      (void)FitFrameToPrescan(&selected, *found, AreaOf(params.defaults),
                              CurrentPreviewSpace(*framePreview),
                              state.settings.options.Internal_findFrameInset);
    }
  }
  // Only raw output of 16 bits or more is left unadjusted: an 8-bit frame is adjusted even with
  // raw output, and a 16-bit one when its output is not raw.
  if (autoAdjust && haveImage &&
      (selected.bitsPerSample < 16 || !FrameSettingsAccess(selected).IsRawOutput())) {
    (void)AutoAdjustCurrentFrame(window);
  }
  // The result is saved first, then the head is restored; the other order would lose what was
  // found.
  if (!onFrameList) {
    state.settings.currentSettings = selected;
    selected = selectedBefore;
  }
  ShowCurrentFrameCorrected();
  return prescanned;
}

bool StoreSourcePreviewParams() {
  PluginStateBlock& state = PluginState();
  SourceImageState& source = CurrentSourceImage();
  const PointD extent = source.ScanExtent();
  // Both sides must be above zero, since the longer one is the divisor of the scale below.
  if (!source.HasSource() || !(extent.x > 0 && extent.y > 0)) return false;
  constexpr double kPreviewSide = 600;
  // A source of 8 by 10 gives a scale of 60 and a preview of 480 by 600 pixels; with exchanged
  // axes it becomes 600 by 480. Only the pixel size is exchanged, while the area and extent stay
  // in the source's own orientation.
  const double scale = kPreviewSide / std::max(extent.x, extent.y);
  auto across = static_cast<std::int32_t>(std::lround(extent.x * scale));
  auto down = static_cast<std::int32_t>(std::lround(extent.y * scale));
  const FramePreview* preview = CurrentFramePreview();
  if (preview != nullptr && preview->orientation.exchange) std::swap(across, down);
  PreviewParamRecord record{};
  record.defaults = state.settings.prescanSettings;
  record.defaults.areaLeft = record.defaults.areaTop = 0;
  record.defaults.areaWidth = extent.x;
  record.defaults.areaHeight = extent.y;
  // A very narrow source could round to no pixels: 1000 by 0.5 scales to 0.3 pixels down, which
  // rounds to 0 and is raised to 1.
  record.areaRight = std::max(across, 1);
  record.areaBottom = std::max(down, 1);
  record.scaleFactor = 1;  // an image file has no resolution steps
  record.extentWidth = extent.x;
  record.extentHeight = extent.y;
  return StorePreviewParamRecord(state.deviceStore, record);
}

bool RunFrameFindingWithStatus(bool onFrameList, bool findFrames) {
  if (!findFrames) return true;
  (void)OpenProgress(false, IDS_FINDING_FRAMES, 0, MainWindowHandle(), false);
  // Auto-adjustment is passed as off, so a run through here only finds the frame.
  const bool done = FindFramesOnPrescan(onFrameList, false, true);
  CloseProgress();
  return done;
}

}  // namespace vq

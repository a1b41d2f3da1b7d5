/*
 * Ties the frame code to the running main window in both directions. ConnectFramePreview sets the
 * lasting pointers and callbacks in the session and gives the preview's rendering its way back to
 * the frames. CurrentFramePreview then refreshes the changing values (zoom, images, source, locks)
 * on each call, so callers fetch it anew instead of relying on what an earlier call set.
 * DisconnectFramePreview clears both directions. The drop registration keeps its own COM target
 * and window handle, which it gives back in Revoke.
 */
#include "host/main_window_frames.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "host/colour_engines.h"
#include "host/frame_transfer.h"
#include "host/main_window_state.h"
#include "host/pixel_cloning_dialog.h"
#include "host/plugin_state_block.h"
#include "host/preview_overlays.h"
#include "host/preview_drop_target.h"
#include "host/resource_ids.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_recompute.h"
#include "pipeline/preview_coordinates.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_store.h"

namespace vq {
namespace {

constexpr UINT kFrameNumbersMs = 2000;

// Refreshes only what can change during the run. The frames, view and preview item pointers and
// the callbacks are left alone, so they must have been set by ConnectFramePreview.
void SyncView(MainWindowSession& g) {
  const PreviewEnvironment& env = g.preview.env;
  PreviewImageStore& store = g.preview.store;
  PreviewView& frameView = g.frameView;
  FramePreview& framePreview = g.framePreview;
  frameView.previewZoomed = env.zoomed;
  frameView.zoomBox = env.zoomBox.box;
  frameView.scanExtent = CurrentSourceImage().ScanExtent();
  frameView.storedPreviewArea = {0, 0, store.width, store.height};
  framePreview.renderImage = &store.renderImage;
  framePreview.displayImage = &store.displayImage;
  framePreview.deviceStore = PluginState().deviceStore;
  framePreview.ditheredDisplay = CurrentSourceImage().DeviceInfo().highBitDepthAvailable;
  framePreview.orientation = env.orientation.Switches();
  framePreview.previewOrientation = env.orientation;
  // The Frame page's lock buttons: a fixed output size makes a resize change the scale.
  const OptionsRecord& options = PluginState().settings.options;
  framePreview.locks = {options.Internal_Proplock != 0, options.Internal_SecondLock != 0,
                        options.Internal_Lock != 0};
}

// The preview's renderings draw the frames that have corrections of their own.
void ConnectFramesToPreview(PreviewEnvironment& env, const FrameList& frames) {
  env.frames = &frames;
  env.frameOnPreview = [](const FrameSettings& frame) -> std::optional<IntRect> {
    const FramePreview* const shown = CurrentFramePreview();
    if (shown == nullptr) return std::nullopt;
    const FramePreview& preview = *shown;
    const ShortRect r = MapScanRectToPreview(CurrentPreviewSpace(preview), AreaOf(frame), false);
    const IntRect client = UnorientedClientRect(preview);
    // The mapped area may reach past the preview, so it is cut to it: 0 to 40 across with a frame
    // mapped to -10 to 50 gives 0 to 40. A frame ending at -5 gives left 0 and right -5, which the
    // test below turns into no area.
    const IntRect cut{std::max<std::int32_t>(r.left, client.left),
                      std::max<std::int32_t>(r.top, client.top),
                      std::min<std::int32_t>(r.right, client.right),
                      std::min<std::int32_t>(r.bottom, client.bottom)};
    if (cut.right <= cut.left || cut.bottom <= cut.top) {
      return std::nullopt;
    }
    return cut;
  };
  env.recomputeFrames = [](const FrameSettings& frame, bool allFrames) {
    RecomputeFlags flags;
    flags.paint = false;  // the rendering shows the whole picture afterwards
    flags.neighbours = allFrames ? NeighbourFrames::All : NeighbourFrames::None;
    if (FramePreview* const preview = CurrentFramePreview()) {
      (void)RecomputePreview(*preview, frame, flags);
    }
  };
}

}  // namespace

void ConnectFramePreview(HWND window, FramePreviewCalls calls) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  FramePreview& framePreview = g->framePreview;
  framePreview = FramePreview{};
  g->frameView = PreviewView{};
  // The calls are moved in after the reset above, which would otherwise wipe them. The entries
  // assigned further down replace the caller's own.
  framePreview.calls = std::move(calls);
  framePreview.previewItem = GetDlgItem(window, IDC_MAIN_PREVIEW);
  framePreview.frames = &g->frames;
  framePreview.view = &g->frameView;
  framePreview.scanSettings = &PluginState().settings.defaultSettings;
  framePreview.calls.paintPreviewBackground = [item = framePreview.previewItem] {
    InvalidateRect(item, nullptr, FALSE);
    UpdateWindow(item);
  };
  // Each frame's area shows that frame's own corrections; the frame code picks its film set.
  framePreview.calls.correctFrameArea = [&preview = g->preview, &framePreview](
                                            const FrameSettings& frame, const PackedDib& display,
                                            const DibRect& rect, const DitheredTables& dithered) {
    // Both captured references point into the session, and quickPass is read at each call, not at
    // connection. The work file below is made only when the correction succeeded.
    if (!CorrectPreviewFrameArea(preview, frame, display, rect, dithered, framePreview.quickPass))
      return false;
    PreparePixelCloningWorkFile(frame, display);
    return true;
  };
  // A frame moved by drag and drop may also be dropped elsewhere, or copied with Ctrl.
  framePreview.calls.dragFrame = [](const FrameSettings& frame, bool copyAllowed) {
    if (MainWindowSession* const running = RunningMainWindow()) running->dropRegistration.Rearm();
    return DragFrame(frame, copyAllowed);
  };
  framePreview.calls.currentFrameChanged = [] {
    // The head of the list counts as the current frame. With no frames the film set stays as it
    // was.
    if (const MainWindowSession* g = RunningMainWindow(); g && !g->frames.Empty()) {
      FollowFrameFilmProfileSet(g->frames.Head());
    }
  };
  SyncView(*g);
  ConnectFramesToPreview(g->preview.env, g->frames);
  g->dropRegistration.Register(window, &framePreview);
}

void ShowFrameNumbersAWhile(HWND window) {
  FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr) return;
  DrawFrameNumbers(*preview);
  // Setting a timer that is already running restarts it: a second call after 1.5 seconds keeps the
  // numbers until 3.5 seconds.
  SetTimer(window, IDT_MAIN_FRAME_NUMBERS, kFrameNumbersMs, nullptr);
}

void EndFrameNumbers(HWND window) {
  // A window timer repeats until it is killed, so this comes before the early return.
  KillTimer(window, IDT_MAIN_FRAME_NUMBERS);
  FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr) return;
  // The session's object is still returned after DisconnectFramePreview has blanked it, so the
  // callback may be empty. When set, it repaints before returning, and the outline is toggled on
  // the fresh picture.
  if (preview->calls.paintPreviewBackground) preview->calls.paintPreviewBackground();
  ToggleFrameOutline(*preview);
}

void DisconnectFramePreview() {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  PreviewEnvironment& env = g->preview.env;
  env.frames = nullptr;
  env.frameOnPreview = nullptr;
  env.recomputeFrames = nullptr;
  // The drop target was created with a pointer to framePreview, so it is revoked before that is
  // blanked.
  g->dropRegistration.Revoke();
  g->framePreview = FramePreview{};
  g->frameView = PreviewView{};
}

FramePreview* CurrentFramePreview() {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return nullptr;
  SyncView(*g);
  return &g->framePreview;
}

void PaintFrameOutlines(HDC dc) {
  const MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || g->framePreview.previewItem == nullptr || !CurrentSourceImage().HasSource() ||
      g->framePreview.frames == nullptr || g->framePreview.frames->Empty()) {
    return;
  }
  // Not null here, since the session was found above; the call also brings zoom and images up to
  // date before drawing.
  ToggleFrameOutline(*CurrentFramePreview(), dc);
}

void PreviewDropRegistration::Register(HWND item, FramePreview* preview) {
  // Registering again first gives up the earlier target and its lock.
  Revoke();
  target_ = ComPtr<IDropTarget>(CreatePreviewDropTarget(preview));
  if (!target_) {
    return;
  }
  // The external lock holds the target until Revoke releases it, even if the registration below
  // fails.
  CoLockObjectExternal(target_.Get(), TRUE, FALSE);
  if (RegisterDragDrop(item, target_.Get()) == S_OK) {
    // Kept only on success, so Revoke withdraws only a window that was really registered.
    item_ = item;
  }
}

void PreviewDropRegistration::Rearm() {
  if (target_) RearmPreviewDropTarget(target_.Get());
}

// Each handle is cleared once given back, so repeated calls, including the destructor's, do
// nothing more. The window lets go of the target before the lock and the last reference held here
// go.
void PreviewDropRegistration::Revoke() {
  if (item_ != nullptr) {
    RevokeDragDrop(item_);
    item_ = nullptr;
  }
  if (target_) {
    CoLockObjectExternal(target_.Get(), FALSE, TRUE);
    target_.Reset();
  }
}

}  // namespace vq

#include "host/main_window_preview.h"

#include <algorithm>
#include <string>

#include "core/app_folders.h"
#include "core/plain_text.h"
#include "core/resource_ids.h"
#include "host/colour_engines.h"
#include "host/basic_mode_commands.h"
#include "host/device_entry.h"
#include "host/host_display_pixels.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_view.h"
#include "host/settings_stores.h"
#include "host/source_entry_selection.h"
#include "pipeline/bits_on_background.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_init.h"
#include "pipeline/prescan.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_resize.h"
#include "pipeline/preview_store.h"
#include "raw/develop_session.h"
#include "ui/alerts.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

HWND PreviewItem(HWND window) {
  return window != nullptr ? GetDlgItem(window, IDC_MAIN_PREVIEW) : nullptr;
}

// The largest size of the source's shape inside the control, in the source's own axes.
SIZE FittedPreviewSize(const PreviewContext& preview, const ImageInfo& info) {
  const SIZE client = UnorientedPreviewSize(preview);
  if (info.width == 0 || info.height == 0 || client.cx <= 0 || client.cy <= 0) {
    return {0, 0};
  }
  const double scale = std::min(static_cast<double>(client.cx) / info.width,
                                static_cast<double>(client.cy) / info.height);
  return {std::max<LONG>(1, static_cast<LONG>(info.width * scale)),
          std::max<LONG>(1, static_cast<LONG>(info.height * scale))};
}

// Commands wait while the preview is read (the scan-control window's mouse is served between
// bands, so Scan could otherwise end the window under the prescan); only Cancel is noted. A
// click into the preview with a zoom key held stops the prescan to zoom there instead.
bool RunMainPrescan(HWND window, std::int32_t width, std::int32_t height) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return false;
  const BusyState before = g->busy;
  if (before == BusyState::Idle) {
    g->busy = BusyState::Prescan;
  }
  const PrescanInterruption& interruption = g->prescanInterruption;
  if (interruption.forgetZoomRequest) interruption.forgetZoomRequest();
  const PrescanInProgress prescan(g->preview.env);
  const Status result = RunPrescan(g->preview, width, height, false);
  g->busy = before;
  return result.IsOk() || (result == kPrescanInterrupted && interruption.applyZoomRequest &&
                           interruption.applyZoomRequest(window));
}

}  // namespace

DisplayTransformChoice CurrentImageDisplayChoice() {
  const PluginStateBlock& block = PluginState();
  return DisplayTransformChoice{
      CurrentImageInputTransform(block.settings.options, block.transparencyMode != 0), false,
      CurrentImageOutputIsGrey()};
}

void ConnectPreview(HWND window, const PrescanInterruption& interruption) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  g->prescanInterruption = interruption;
  PluginStateBlock& state = PluginState();
  PreviewEnvironment& env = g->preview.env;
  env.source = &CurrentSourceImage();
  env.options = &state.settings.options;
  env.prescanSettings = &state.settings.prescanSettings;
  env.currentFrame = &MainCurrentFrame();
  std::string folder;
  if (GetPreviewsFolder(folder, FolderBase::ApplicationData)) {
    env.previewsFolder = folder;
  }
  if (const DeviceEntry* entry = SelectedDeviceEntry()) {
    env.device.deviceName = DeviceDisplayName(*entry);
  }
  if (state.deviceCount > 0) {
    env.device.firstVendorName =
        std::string(WithoutTrailingBlanks(DeviceNameText(state.deviceEntries[0].makerName)));
  }
  env.mode.transparency = state.transparencyMode != 0;
  env.previewItem = PreviewItem(window);
  // The view keeps the turn and mirroring the user left it with on this device.
  (void)LoadPreviewOrientation(state.deviceStore, &env.orientation);
  env.displayTransform = CurrentImageDisplayChoice;
  env.defaultNegativeTransform = [](const FrameSettings& frame) {
    return DefaultNegativeTransform(frame, PluginState().settings.options,
                                    CurrentSourceImage().DeviceInfo().sixteenBitProcessing);
  };
  env.repaint = [item = env.previewItem] { InvalidateRect(item, nullptr, FALSE); };
  env.checkInterrupt = interruption.check;
  env.bandReady = [item = env.previewItem](std::int32_t, std::int32_t) {
    InvalidateRect(item, nullptr, FALSE);
    UpdateWindow(item);
  };
  env.reportError = [window](int messageId) {
    (void)ShowAlert(PluginState().moduleInstance, IDS_ERROR_CAPTION, messageId, false, window);
  };
  env.prescanFinished = [](bool, bool cacheWritten) {
    // The camera's profile follows a development that changed since it was made.
    if (CurrentSourceImage().IsCameraRaw() && RawProfileMustBeRenewed()) {
      UpdateRawColorProfile();
    }
    // A new cache of the whole picture was made for this screen; a smaller screen later
    // drops the window size stored with it.
    if (cacheWritten) {
      (void)StoreScreenGeometry(PluginState().preferencesStore, CurrentOriginalSituation(), false);
    }
  };
  RegisterPreviewDisplayPath(&env);
  ConnectHostDisplayPixels(state.host, state.settings.options);
}

void DisconnectPreview() {
  SavePreviewOrientation();
  SaveZoomedPreviewBox();
  RegisterPreviewDisplayPath(nullptr);
  DisconnectHostDisplayPixels();
  if (MainWindowSession* g = RunningMainWindow()) {
    FreePreviewImages(g->preview);
    g->preview.env = PreviewEnvironment{};
    g->prescanInterruption = PrescanInterruption{};
  }
}

bool PrescanIntoPreview(HWND window) {
  const SourceImageState& source = CurrentSourceImage();
  HWND item = PreviewItem(window);
  const PreviewContext* const preview = RunningPreview();
  if (!source.HasSource() || item == nullptr || preview == nullptr) {
    return false;
  }
  const SIZE size = FittedPreviewSize(*preview, source.Info());
  if (size.cx == 0) {
    return false;
  }
  const bool done = RunMainPrescan(window, size.cx, size.cy);
  InvalidateRect(item, nullptr, TRUE);
  return done;
}

OriginalSituation CurrentOriginalSituation() {
  const PluginStateBlock& state = PluginState();
  const PointD extent = CurrentSourceImage().ScanExtent();
  OriginalSituation s;
  s.transparency = state.transparencyMode != 0;
  const PreviewContext* const preview = RunningPreview();
  s.quarterTurn = preview != nullptr && preview->env.orientation.SwapsAxes();
  s.wideSource = extent.y < extent.x;
  return s;
}

bool PreviewZoomed() {
  const PreviewContext* const preview = RunningPreview();
  return preview != nullptr && preview->env.zoomed;
}

RectD ShownSourceArea() {
  if (const PreviewContext* const preview = RunningPreview(); preview && preview->env.zoomed) {
    return preview->env.zoomBox.box;
  }
  const PointD extent = CurrentSourceImage().ScanExtent();
  return {0.0, 0.0, extent.x, extent.y};
}

double CurrentPreviewScale(HWND window) {
  const SourceImageState& source = CurrentSourceImage();
  HWND item = PreviewItem(window);
  const PreviewContext* const preview = RunningPreview();
  const RectD area = ShownSourceArea();
  const double resolution = source.Info().xResolution;
  if (!source.HasSource() || item == nullptr || preview == nullptr || area.width <= 0.0 ||
      resolution <= 0.0) {
    return 1.0;
  }
  return UnorientedPreviewSize(*preview).cx / (area.width * resolution);
}

bool ShowSourceArea(HWND window, const RectD& area) {
  HWND item = PreviewItem(window);
  PreviewContext* const preview = RunningPreview();
  if (!CurrentSourceImage().HasSource() || item == nullptr || preview == nullptr ||
      area.width <= 0.0 || area.height <= 0.0) {
    return false;
  }
  PreviewEnvironment& env = preview->env;
  const bool wasZoomed = env.zoomed;
  const RectD previous = env.zoomBox.box;
  env.zoomed = true;
  env.zoomBox.box = area;
  const SIZE client = UnorientedPreviewSize(*preview);
  const bool done = RunMainPrescan(window, client.cx, client.cy);
  // A failed zoom leaves the view what it was, and the next prescan reads it again; an
  // interrupted one keeps the zoomed lines it read, and the view is the zoomed one.
  if (!done && !preview->store.preview16Valid) {
    env.zoomed = wasZoomed;
    env.zoomBox.box = previous;
  }
  InvalidateRect(item, nullptr, TRUE);
  return done;
}

bool ShowWholeSource(HWND window) {
  PreviewContext* const preview = RunningPreview();
  if (preview == nullptr) return false;
  PreviewEnvironment& env = preview->env;
  HWND item = PreviewItem(window);
  if (!env.zoomed || item == nullptr || !CurrentSourceImage().HasSource()) {
    env.zoomed = false;
    return PrescanIntoPreview(window);
  }
  // The whole picture was read before the zoom and kept in this source's cache: it comes
  // back from there without reading the source again.
  const SIZE size = FittedPreviewSize(*preview, CurrentSourceImage().Info());
  if (size.cx == 0) {
    env.zoomed = false;
    return false;
  }
  const bool shown = RefreshPreview(*preview, size.cx, size.cy, false).IsOk();
  InvalidateRect(item, nullptr, TRUE);
  return shown;
}

bool ReadShownPreviewAgain(HWND window) {
  PreviewContext* const preview = RunningPreview();
  if (preview == nullptr || !CurrentSourceImage().HasSource()) return false;
  if (preview->env.zoomed) return ShowSourceArea(window, ShownSourceArea());
  // Leaving a zoom shows the whole source from its cache, through the present settings.
  preview->env.zoomed = true;
  return ShowWholeSource(window);
}

bool FitPreviewToControl(HWND window) {
  PreviewContext* const preview = RunningPreview();
  const SourceImageState& source = CurrentSourceImage();
  HWND item = PreviewItem(window);
  if (!source.HasSource() || item == nullptr || preview == nullptr) {
    return false;
  }
  const PreviewEnvironment& env = preview->env;
  const SIZE size =
      env.zoomed ? UnorientedPreviewSize(*preview) : FittedPreviewSize(*preview, source.Info());
  if (size.cx <= 0 || size.cy <= 0) {
    return false;
  }
  const PreviewImageStore& store = preview->store;
  if (store.preview16Valid && store.width == size.cx && store.height == size.cy) {
    return true;  // it has that size already
  }
  // The preview read at another size, or in the other orientation, serves from its cache.
  if (ResizePreviewImage(*preview, size.cx, size.cy)) {
    if (env.recomputeFrames && env.currentFrame != nullptr)
      env.recomputeFrames(*env.currentFrame, true);
    InvalidateRect(item, nullptr, TRUE);
    return true;
  }
  return env.zoomed ? ShowSourceArea(window, ShownSourceArea()) : PrescanIntoPreview(window);
}

void PreviewTakesFrameOrientation(const FrameSettings& frame) {
  if (PreviewContext* const preview = RunningPreview()) {
    preview->env.orientation.Set(frame.flipHorizontal != 0, frame.flipVertical != 0,
                                 frame.quarterTurns);
  }
}

void SavePreviewOrientation() {
  const PreviewContext* const preview = RunningPreview();
  if (preview != nullptr && !PluginState().deviceStore.IsNull()) {
    (void)StorePreviewOrientation(PluginState().deviceStore, preview->env.orientation);
  }
}

// The zoom the user left on this device comes back while it still lies inside the source.
void RestoreStoredPreviewBox() {
  PreviewContext* const preview = RunningPreview();
  if (preview == nullptr || !CurrentSourceImage().HasSource()) return;
  PreviewEnvironment& env = preview->env;
  PreviewBox stored;
  if (!LoadPreviewBox(PluginState().deviceStore, CurrentOriginalSituation(), &stored)) return;
  const RectD box{stored.box[0], stored.box[1], stored.box[2], stored.box[3]};
  const PointD extent = CurrentSourceImage().ScanExtent();
  constexpr double kSlack = 1e-6;  // the stored doubles of an area that reaches the edge
  if (box.width > 0.0 && box.height > 0.0 && box.x >= 0.0 && box.y >= 0.0 &&
      box.x + box.width <= extent.x + kSlack && box.y + box.height <= extent.y + kSlack) {
    env.zoomBox.box = box;
    env.zoomed = true;
  }
}

void SaveZoomedPreviewBox() {
  const PreviewContext* const preview = RunningPreview();
  if (preview == nullptr || PluginState().deviceStore.IsNull()) return;
  // An unzoomed view leaves an empty box, which the next start does not zoom to.
  PreviewBox box;
  if (preview->env.zoomed) {
    const RectD& shown = preview->env.zoomBox.box;
    box = PreviewBox{{shown.x, shown.y, shown.width, shown.height}, true};
  }
  (void)SavePreviewBox(PluginState().deviceStore, CurrentOriginalSituation(), box);
}

}  // namespace vq

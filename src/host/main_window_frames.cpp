#include "host/main_window_frames.h"

#include "host/densitometer_panel.h"
#include "host/loupe_frame_image.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/preview_drop_target.h"
#include "host/resource_ids.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/preview_coordinates.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_store.h"

namespace vq {
namespace {

FramePreview framePreview;
PreviewView frameView;

// The preview's drop target, registered on the preview item and locked while it is.
class PreviewDropRegistration {
 public:
  void Register(HWND item) {
    target_ = CreatePreviewDropTarget(&framePreview);
    if (target_ == nullptr) {
      return;
    }
    CoLockObjectExternal(target_, TRUE, FALSE);
    if (RegisterDragDrop(item, target_) == S_OK) {
      item_ = item;
    }
  }
  void Revoke() {
    if (item_ != nullptr) {
      RevokeDragDrop(item_);
      item_ = nullptr;
    }
    if (target_ != nullptr) {
      CoLockObjectExternal(target_, FALSE, TRUE);
      target_->Release();
      target_ = nullptr;
    }
  }
  ~PreviewDropRegistration() { Revoke(); }

 private:
  IDropTarget* target_ = nullptr;
  HWND item_ = nullptr;
};

PreviewDropRegistration dropRegistration;

void SyncView() {
  const PreviewEnvironment& env = PreviewEnv();
  const PreviewImageStore& store = PreviewStore();
  frameView.previewZoomed = env.zoomed;
  frameView.zoomBox = env.zoomBox.box;
  frameView.scanExtent = CurrentSourceImage().ScanExtent();
  frameView.storedPreviewArea = {0, 0, store.width, store.height};
  framePreview.renderImage = &PreviewStore().renderImage;
  framePreview.displayImage = &PreviewStore().displayImage;
  framePreview.deviceStore = PluginState().deviceStore;
}

}  // namespace

void ConnectFramePreview(HWND window) {
  MainWindowGlobals& g = MainWindowState();
  framePreview = FramePreview{};
  frameView = PreviewView{};
  framePreview.previewItem = GetDlgItem(window, IDC_MAIN_PREVIEW);
  framePreview.frames = &g.frames;
  framePreview.view = &frameView;
  framePreview.scanSettings = &PluginState().settings.defaultSettings;
  framePreview.calls.paintPreviewBackground = [item = framePreview.previewItem] {
    InvalidateRect(item, nullptr, FALSE);
    UpdateWindow(item);
  };
  framePreview.calls.measureDensitometerAt = [](POINT p) { MeasureDensitometerAt(p); };
  framePreview.calls.measureDensitometerAtCursor = MeasureDensitometerAtCursor;
  framePreview.calls.paintLoupeFrameImage = [] { PaintLoupeFrameImage(nullptr); };
  SyncView();
  dropRegistration.Register(framePreview.previewItem);
}

void DisconnectFramePreview() {
  dropRegistration.Revoke();
  framePreview = FramePreview{};
  frameView = PreviewView{};
}

FramePreview& CurrentFramePreview() {
  SyncView();
  return framePreview;
}

void PaintFrameOutlines(HDC dc) {
  if (framePreview.previewItem == nullptr || !CurrentSourceImage().HasSource() || framePreview.frames == nullptr ||
      framePreview.frames->Empty()) {
    return;
  }
  ToggleFrameOutline(CurrentFramePreview(), dc);
}

}  // namespace vq

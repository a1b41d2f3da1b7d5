#include "pipeline/preview_resize.h"

#include "pipeline/prescan.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_rendering.h"

namespace vq {

namespace {

// Sets a flag of the environment for the length of a call.
class ScopedFlag {
 public:
  ScopedFlag(bool* flag, bool value) : flag_(flag), saved_(*flag) { *flag = value; }
  ~ScopedFlag() { *flag_ = saved_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool* flag_;
  bool saved_;
};

Status ShowFromCacheOrPrescan(PreviewContext& preview, std::int32_t width, std::int32_t height,
                              bool useCache) {
  PreviewEnvironment& env = preview.env;
  bool cached = false;
  if (useCache) {
    const ScopedFlag skip(&env.skipRendering, PreviewHasFilterPass(preview));
    cached = ResizePreviewImage(preview, width, height);
  }
  Status result;
  if (!cached) {
    result = RunPrescan(preview, width, height, false);
  } else if (PreviewHasFilterPass(preview)) {
    RerenderPreview(preview, true, true, true);
  } else if (env.recomputeFrames && env.currentFrame) {
    env.recomputeFrames(*env.currentFrame, true);
  }
  if (env.repaint) env.repaint();
  return result;
}

}  // namespace

bool ResizePreviewImage(PreviewContext& preview, std::int32_t width, std::int32_t height) {
  std::int32_t cachedWidth = 0;
  std::int32_t cachedHeight = 0;
  if (LoadPrescanCache(preview, &cachedWidth, &cachedHeight) && cachedWidth == width &&
      cachedHeight == height) {
    return true;
  }
  if (LoadScaledPreviewFromCache(preview, width, height)) return true;
  // Without a zoom cache a zoomed preview is cropped from the high-resolution prescan.
  PreviewEnvironment& env = preview.env;
  return env.zoomed && ZoomFromLargeCache(preview, width, height, &env.zoomKind);
}

Status RefreshPreview(PreviewContext& preview, std::int32_t width, std::int32_t height,
                      bool rezoom) {
  PreviewEnvironment& env = preview.env;
  env.zoomKind = PreviewZoomKind::Unset;
  if (env.zoomed && !rezoom) {
    env.zoomed = false;
    // The measurements of small areas read the high-resolution prescan again.
    LoadZoomImageFromLargeCache(preview);
    return ShowFromCacheOrPrescan(preview, width, height, true);
  }
  env.zoomed = true;
  if (env.currentFrame != nullptr && env.source != nullptr && env.prescanSettings != nullptr) {
    // The zoom box: the frame with a margin, at the preview's sampling.
    const FrameSettings& frame = *env.currentFrame;
    FrameSettings probe = *env.prescanSettings;
    probe.outputWidth = static_cast<std::uint16_t>(width);
    probe.outputHeight = static_cast<std::uint16_t>(height);
    const SourceDeviceInfo& device = env.source->DeviceInfo();
    ZoomBox box{env.zoomBox.box, true};
    ComputePrescanArea(&probe, {frame.areaLeft, frame.areaTop, frame.areaWidth, frame.areaHeight},
                       ZoomMargins::Wide,
                       {env.source->ScanExtent(), &env.source->Steps(), device.minScalePercent,
                        device.maxScalePercent, device.scaleStepPercent},
                       &box);
    // A zoom cache that still covers the frame replaces this box with its own.
    env.zoomBox.box = box.box;
  }
  return ShowFromCacheOrPrescan(preview, width, height, !rezoom);
}

bool PreviewHasFilterPass(const PreviewContext& preview) {
  const PreviewEnvironment& env = preview.env;
  return env.currentFrame != nullptr && (env.currentFrame->rawFilterFirstStage != 0 ||
                                         env.currentFrame->rawFilterSecondStage != 0);
}

}  // namespace vq

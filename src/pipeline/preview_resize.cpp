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

Status ShowFromCacheOrPrescan(std::int32_t width, std::int32_t height, bool useCache) {
  PreviewEnvironment& env = PreviewEnv();
  bool cached = false;
  if (useCache) {
    const ScopedFlag skip(&env.skipRendering, PreviewHasFilterPass());
    cached = ResizePreviewImage(width, height);
  }
  Status result;
  if (!cached) {
    result = RunPrescan(width, height, false);
  } else if (PreviewHasFilterPass()) {
    RerenderPreview(true, true, true);
  } else if (env.recomputeFrames && env.currentFrame) {
    env.recomputeFrames(*env.currentFrame, true);
  }
  if (env.repaint) env.repaint();
  return result;
}

}  // namespace

bool ResizePreviewImage(std::int32_t width, std::int32_t height) {
  std::int32_t cachedWidth = 0;
  std::int32_t cachedHeight = 0;
  if (LoadPrescanCache(&cachedWidth, &cachedHeight) && cachedWidth == width &&
      cachedHeight == height) {
    return true;
  }
  if (LoadScaledPreviewFromCache(width, height)) return true;
  // Without a zoom cache a zoomed preview is cropped from the high-resolution prescan.
  PreviewEnvironment& env = PreviewEnv();
  return env.zoomed && ZoomFromLargeCache(width, height, &env.zoomKind);
}

Status RefreshPreview(std::int32_t width, std::int32_t height, bool rezoom) {
  PreviewEnvironment& env = PreviewEnv();
  env.zoomKind = PreviewZoomKind::Unset;
  if (env.zoomed && !rezoom) {
    env.zoomed = false;
    // The measurements of small areas read the high-resolution prescan again.
    LoadZoomImageFromLargeCache();
    return ShowFromCacheOrPrescan(width, height, true);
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
  return ShowFromCacheOrPrescan(width, height, !rezoom);
}

bool PreviewHasFilterPass() {
  const PreviewEnvironment& env = PreviewEnv();
  return env.currentFrame != nullptr && (env.currentFrame->rawFilterFirstStage != 0 ||
                                         env.currentFrame->rawFilterSecondStage != 0);
}

}  // namespace vq

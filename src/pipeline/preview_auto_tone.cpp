#include "pipeline/preview_auto_tone.h"

#include "pipeline/frame_measured_region.h"
#include "prefs/options_record.h"

namespace vq {

bool AutoAdjustFrameOnPreview(const PackedDib& renderedPreview, const PreviewView& view,
                              const OptionsRecord& options, FrameSettings* frame,
                              const AutoToneContext& context) {
  DibLock lock(renderedPreview);
  if (!lock || frame == nullptr || !lock.View().HasColourPixels()) return false;
  const DibView& pixels = lock.View();
  AutoToneMeasurement measurement;
  measurement.image.bits = pixels.pixels;
  measurement.image.width = pixels.width;
  measurement.image.height = pixels.height;
  measurement.image.bitsPerPixel = pixels.bitsPerPixel;
  measurement.image.stride = static_cast<std::int32_t>(pixels.stride);
  measurement.region =
      FrameRegionOnPreview(view, *frame, pixels.width, pixels.height, options.Auto_AutoFrame_Inset);
  return AutoAdjustFromHistogram(measurement, options, frame, context);
}

}  // namespace vq

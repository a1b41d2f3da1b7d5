/*
 * Measures a frame's area on a preview image and turns the result into that frame's automatic
 * settings. Tone and sector measurement both lock the image, place the frame with
 * FrameRegionOnPreview under the same inset option, and read only colour pixels. The sector levels
 * come from a function that leaves the frame untouched, and AutoSectorCorrectionOnPreview then
 * applies them at the strength in the options.
 */
#include "pipeline/preview_auto_tone.h"

#include "pipeline/auto_sector_correction.h"
#include "pipeline/frame_measured_region.h"
#include "prefs/options_record.h"

namespace vq {

bool AutoAdjustFrameOnPreview(const PackedDib& renderedPreview, const PreviewView& view,
                              const OptionsRecord& options, FrameSettings* frame,
                              const AutoToneContext& context) {
  // measurement.image borrows the locked pixels, so the lock must stay in scope until
  // AutoAdjustFromHistogram has returned.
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

bool AutoSectorCorrectionOnPreview(const PackedDib& displayedPreview, const PreviewView& view,
                                   const OptionsRecord& options, FrameSettings* frame) {
  if (frame == nullptr) return false;
  // Clearing comes before measuring, so a frame that cannot be measured ends without sector values
  // instead of keeping those of an earlier measurement.
  ApplyAutoSectorCorrection(frame, nullptr, 0);
  const std::optional<SectorLevels> levels =
      SectorLevelsOnPreview(displayedPreview, view, options, *frame);
  if (!levels) return false;
  ApplyAutoSectorCorrection(frame, &*levels, options.Internal_autoSatStrength);
  return true;
}

std::optional<SectorLevels> SectorLevelsOnPreview(const PackedDib& displayedPreview,
                                                  const PreviewView& view,
                                                  const OptionsRecord& options,
                                                  const FrameSettings& frame) {
  DibLock lock(displayedPreview);
  if (!lock || !lock.View().HasColourPixels()) return std::nullopt;
  const DibView& pixels = lock.View();
  const MeasuredRegion region =
      FrameRegionOnPreview(view, frame, pixels.width, pixels.height, options.Auto_AutoFrame_Inset);
  SectorLevels levels{};
  // levels is handed out only after a successful measurement, so a caller never takes the
  // zero-initialised values for a result.
  if (!MeasureSectorSaturationLevels(pixels, region, &levels)) return std::nullopt;
  return levels;
}

}  // namespace vq

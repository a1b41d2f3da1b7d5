/*
 * Moves the infrared offset between the options, which hold it in the source's orientation, and
 * callers working in the image's. Reading converts a copy; writing converts back and touches just
 * the options whose component was given. The automatic alignment measures the offset on two cache
 * images and stores it through the same write path, passing null for a component that was not
 * found.
 */
#include "dust/infrared_offset.h"

namespace vq {

void GetInfraredOffset(const OptionsRecord& options, bool oriented, OffsetOrientation o,
                       std::int16_t* x, std::int16_t* y) {
  InfraredOffset offset{options.Internal_iWPX_OffsetX, options.Internal_iWPX_OffsetY};
  if (oriented) offset = ToImageOrientation(offset, o);
  if (x != nullptr) *x = offset.x;
  if (y != nullptr) *y = offset.y;
}

void SetInfraredOffset(OptionsRecord& options, bool oriented, OffsetOrientation o,
                       const std::int16_t* x, const std::int16_t* y) {
  if (!oriented) {
    if (x != nullptr) options.Internal_iWPX_OffsetX = *x;
    if (y != nullptr) options.Internal_iWPX_OffsetY = *y;
    return;
  }
  // Only the components given change; the orientation decides which option each is.
  InfraredOffset image;
  // Starting from the stored offset gives the conversion a complete pair even when one component
  // is missing.
  GetInfraredOffset(options, true, o, &image.x, &image.y);
  if (x != nullptr) image.x = *x;
  if (y != nullptr) image.y = *y;
  const InfraredOffset stored = ToSourceOrientation(image, o);
  // When the axes are exchanged, the image's x belongs to the source's y: with x alone given,
  // xGiven is false and yGiven true, so OffsetY is written and OffsetX stays.
  const bool xGiven = o.exchangeAxes ? y != nullptr : x != nullptr;
  const bool yGiven = o.exchangeAxes ? x != nullptr : y != nullptr;
  if (xGiven) options.Internal_iWPX_OffsetX = stored.x;
  if (yGiven) options.Internal_iWPX_OffsetY = stored.y;
}

bool AlignInfraredPreview(const InfraredPreviewAlignment& alignment, OffsetOrientation o,
                          OptionsRecord& options, const DescratchStageSettings& settings) {
  if (!alignment.visible || !alignment.infrared) return false;
  DescratchOffsetJob job;
  job.flags = 2;
  job.progress = alignment.progress;
  // Both files share one layout, so the same description fills the visible and the infrared side;
  // they differ in the file alone.
  for (auto [image, file] :
       {std::pair{&job.visible, alignment.visible}, std::pair{&job.infrared, alignment.infrared}}) {
    image->file = file;
    image->startOffset = alignment.startOffset;
    image->bits = 8;
    image->rows = alignment.rows;
    image->width = alignment.width;
    image->rowBytes = alignment.rowBytes;
    image->pixelStride = 3;
    image->channelOffsets = {0, 1, 2};
  }
  job.visibleThreePlanes = true;
  job.infraredThreePlanes = true;
  job.width = alignment.width;
  job.rows = alignment.rows;
  job.infraredThreshold = alignment.infraredThreshold;
  job.infraredExtension = alignment.infraredExtension;
  job.window = alignment.window;
  job.negative = alignment.negative;
  job.resolution = alignment.resolution;
  DescratchStage stage(settings);
  // The found offset is read after this check, so a run that did not finish cannot reach the
  // options.
  if (stage.EstimateInfraredOffset(job) != DescratchStageResult::kDone) return false;
  // A component not found keeps its stored value, as the whole-image pass does.
  const std::int16_t x = job.found.x;
  const std::int16_t y = job.found.y;
  // Null stands for not found here, which leaves that option alone. If neither component was found
  // nothing is stored, yet the result is still true because the measurement itself completed.
  SetInfraredOffset(options, true, o, x == kInfraredOffsetNotFound ? nullptr : &x,
                    y == kInfraredOffsetNotFound ? nullptr : &y);
  return true;
}

}  // namespace vq

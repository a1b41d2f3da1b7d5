/*
 * Runs the infrared stage on the detail shown in the preview. The run record is translated into a
 * stage job holding the detail's pixels, the two cache files as bands, and a bitmap of the pixels
 * that may change. After the stage returns, the noise level, crosstalk model, threshold and
 * extension are copied back into the record, so the caller can show them or hand them to a later
 * run.
 */
#include "dust/infrared_preview_run.h"

#include <vector>

#include "dust/descratch_stage.h"
#include "dust/preview_cache.h"

namespace vq {
namespace {

// The detail as the stage reads it: three planes a plane step apart from the red byte.
DescratchImageRef DetailImage(const DetailPixels& d) {
  return {d.red, d.lineStride, d.pixelStep, d.planeStep, 8, true};
}

// A cache file's rows: blue, green, red from byte 96; a grey frame reads red for all three.
DescratchBandImage CacheImage(const InfraredPreviewCache& cache, bool onePlane) {
  DescratchBandImage image;
  image.file = cache.file;
  image.startOffset = kPreviewCacheHeaderBytes;
  image.bits = 8;
  image.rows = cache.height;
  image.width = cache.width;
  image.rowBytes = static_cast<std::ptrdiff_t>(cache.rowBytes);
  image.pixelStride = 3;
  image.channelOffsets =
      onePlane ? std::array<std::ptrdiff_t, 3>{2, 2, 2} : std::array<std::ptrdiff_t, 3>{2, 1, 0};
  return image;
}

// The pixels of the detail that may change: inside the mask and the realtime rectangle.
std::optional<DustMask> DetailRegion(const InfraredPreviewRun& run) {
  const bool masked = run.mask != nullptr && run.mask->HasMask();
  // No bitmap is built when nothing limits the run; the job then gets a null region.
  if (!masked && !run.realtime) return std::nullopt;
  const DetailPixels& d = run.visible;
  // Starts with every pixel allowed, so a realtime rectangle without a mask works too.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(d.width) * d.height, 1);
  for (std::int32_t y = 0; y < d.height; ++y) {
    std::uint8_t* row = bits.data() + static_cast<std::size_t>(y) * d.width;
    // The mask is asked in image pixels, hence the offsets. This rewrites the whole row, so it has
    // to come before the realtime step, which can only clear entries; the result is the
    // intersection of both.
    if (masked) run.mask->FillRow(y + run.dy, run.dx, d.width, row);
    if (!run.realtime) continue;
    const MaskRect& r = *run.realtime;
    for (std::int32_t x = 0; x < d.width; ++x) {
      // The realtime rectangle is in detail pixels and is compared without the offsets.
      if (y < r.top || y >= r.bottom || x < r.left || x >= r.right) row[x] = 0;
    }
  }
  // The origin is the detail's place in the image, so detail pixel (0, 0) finds byte (0, 0) once
  // the stage adds the same offsets.
  return DustMask::FromBitmap(std::move(bits), d.height, d.width, run.dy, run.dx);
}

}  // namespace

bool RunInfraredPreview(InfraredPreviewRun& run) {
  if (run.visible.red == nullptr || run.infrared.red == nullptr || !run.visibleCache.file ||
      !run.infraredCache.file || run.visible.width <= 0 || run.visible.height <= 0) {
    return false;
  }
  DescratchJob job;
  job.visible = DetailImage(run.visible);
  job.infrared = DetailImage(run.infrared);
  job.channelOffsets = {0, run.visible.planeStep, 2 * run.visible.planeStep};
  // The original view maps to inpainting as well; the view's own number is passed to the stage
  // separately and tells the two apart.
  job.mode =
      run.mode == DescratchViewMode::Defects ? DescratchMode::kMarkRed : DescratchMode::kInpaint;
  job.width = run.visible.width;
  job.rows = run.visible.height;
  job.infraredThreshold = run.set.infraredThreshold;
  job.infraredExtension = run.set.infraredExtension;
  job.windowLevel = 1;
  job.resolution = run.resolution;
  job.negative = run.negative;
  job.linearOutput = run.linearOutput;
  job.toneTables = run.toneTables;
  job.visibleBand = CacheImage(run.visibleCache, run.onePlane);
  // The infrared file is read with its three channels even when the visible frame is a single
  // plane.
  job.infraredBand = CacheImage(run.infraredCache, false);
  // The model is moved into the job for the run and moved back afterwards, so the record is
  // without it while the stage works, including during progress calls.
  job.crosstalkModel = std::move(run.crosstalkModel);
  job.noiseLevel = run.noiseLevel;
  job.automatic = run.automatic;
  const std::optional<DustMask> region = DetailRegion(run);
  // The job holds a bare pointer to the local region, which must therefore outlive the stage's run
  // below.
  job.region = {region ? &*region : nullptr, run.dy, run.dx};
  job.progress = [&run](std::int32_t done, std::int32_t total) {
    return run.progress ? run.progress(done, total) : false;
  };
  DescratchStage stage;
  const DescratchStageResult result = stage.RunPreview(job, static_cast<std::int32_t>(run.mode));
  // Copied back whatever the result, so a failed or cancelled run also returns the model and the
  // values the job ended with.
  run.noiseLevel = job.noiseLevel;
  run.crosstalkModel = std::move(job.crosstalkModel);
  run.chosenThreshold = job.infraredThreshold;
  run.chosenExtension = job.infraredExtension;
  return result == DescratchStageResult::kDone;
}

}  // namespace vq

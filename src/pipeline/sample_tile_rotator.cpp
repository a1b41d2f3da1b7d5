/*
 * Turns a tile job into the parameters of one ImageRotation and leaves the sample work to
 * RotateImageData. Jobs whose row sizes or source buffer do not fit are refused before anything is
 * written.
 */
#include "pipeline/sample_tile_rotator.h"

#include "pipeline/image_rotation.h"

namespace vq {

bool SampleTileRotator::RotateTile(const TileJob& job) {
  const RotationPlan& plan = *job.plan;
  const int sample = RotationSampleBytes(plan.depth);
  const std::int64_t bandRowBytes = RotatedRowBytes(plan);
  const std::int64_t sourceRowBytes = std::int64_t{job.source.Width()} * plan.planes * sample;
  // Row sizes are computed in 64 bits because the rotation takes 32-bit strides. The source buffer
  // must hold all its rows at full stride.
  if (bandRowBytes <= 0 || sourceRowBytes <= 0 || sourceRowBytes > INT32_MAX ||
      bandRowBytes > INT32_MAX ||
      job.sourceSamples.size() < static_cast<std::size_t>(sourceRowBytes * job.source.Height())) {
    return false;
  }
  ImageRotation r;
  r.source = job.sourceSamples.data();
  r.sourceWidth = job.source.Width();
  r.sourceHeight = job.source.Height();
  r.sourceRowBytes = static_cast<std::int32_t>(sourceRowBytes);
  r.destination = job.band.data();
  r.destinationWidth = plan.rotated.columns;
  // The band's height follows from its byte size, and a partial last row is dropped: 1000 bytes at
  // 300 per row give 3 rows.
  r.destinationHeight =
      static_cast<std::int32_t>(static_cast<std::int64_t>(job.band.size()) / bandRowBytes);
  r.destinationRowBytes = static_cast<std::int32_t>(bandRowBytes);
  r.planes = plan.planes;
  r.left = job.tile.left;
  r.top = job.tile.top;
  r.right = job.tile.right;
  r.bottom = job.tile.bottom;
  r.centreX = plan.rotated.columns / 2;
  r.centreY = plan.rotated.rows / 2;
  r.sourceBufferX = job.source.left;
  r.sourceBufferY = job.source.top;
  r.destinationOriginX = 0;
  r.destinationOriginY = job.bandTop;
  // Half the size difference lines up the two image centres: 1000 source columns turned into 1200
  // give a shift of -100.
  r.shiftX = (plan.source.columns - plan.rotated.columns) / 2;
  r.shiftY = (plan.source.rows - plan.rotated.rows) / 2;
  r.angle = job.angle;
  r.layout = sample == 2 ? RotationLayout::LineInterleaved16 : RotationLayout::LineInterleaved8;
  return RotateImageData(r);
}

}  // namespace vq

// The turned image delivered tile by tile equals the whole stored image turned at once:
// every tile's source rectangle holds the neighbours the blend reads, and tiles leave no
// seams.
#include <doctest/doctest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "pipeline/band_engine.h"
#include "pipeline/fake_band_source.h"
#include "pipeline/sample_tile_rotator.h"
#include "pipeline/image_rotation.h"

// The stored image is turned twice, once through the tiled delivery and once by a single
// RotateImageData call, and the two results are compared byte for byte.
TEST_CASE("tiles turned with the sample rotation match one turn of the whole image") {
  for (const int depth : {8, 16}) {
    CAPTURE(depth);
    const int sample = depth / 8;
    // At 8 bits and three planes this takes 1400 x 2300 x 3 = 9,660,000 bytes, more than the
    // 8,388,608 that still go through as one tile.
    const vq::BandFormat format{1400, 2300, std::int16_t(depth),
                                3,    3,    0};  // above the single-tile limit
    const vq::RotationPlan plan =
        vq::PlanRotation({format.rows, format.columns}, {1200, 2100}, depth, 3);
    REQUIRE(plan.tileWidth == 200);
    vq::testing::FakeBandSource source(format);
    vq::BandEngine engine(format, {}, vq::HostSampleLayout::Planar);
    REQUIRE(engine.AllocateBuffers());
    vq::MemoryRotationStore store;
    REQUIRE(store.Allocate(plan));
    vq::HostBand band;
    // The store has to be filled before the delivery starts, because a tile may read rows from
    // several bands.
    while (engine.Next(source, &band) == vq::BandStep::Delivered)
      REQUIRE(vq::StoreBand(store, plan, band));

    const float angle = 0.41f;
    std::vector<std::uint8_t> delivered(std::size_t(vq::RotatedRowBytes(plan)) * plan.rotated.rows);
    vq::SampleTileRotator rotator;
    const auto outcome =
        vq::DeliverRotatedBands(store, rotator, plan, angle, [&](const vq::HostBand& got) {
          const std::size_t rowBytes = std::size_t(vq::RotatedRowBytes(plan));
          // Bands span the full rotated width, so the top row alone fixes where the bytes go.
          std::memcpy(delivered.data() + rowBytes * got.rect.top, got.samples,
                      rowBytes * got.rect.Height());
          return true;
        });
    REQUIRE(outcome == vq::RotationOutcome::Delivered);

    std::vector<std::uint8_t> whole(delivered.size(), 0);
    vq::ImageRotation r;
    // Points into the store's own memory, so the store must stay alive and unchanged until the
    // turn is done.
    r.source = store.Bytes().data();
    r.sourceWidth = plan.source.columns;
    r.sourceHeight = plan.source.rows;
    r.sourceRowBytes = int(vq::StoredRowBytes(plan));
    r.destination = whole.data();
    r.destinationWidth = plan.rotated.columns;
    r.destinationHeight = plan.rotated.rows;
    r.destinationRowBytes = int(vq::RotatedRowBytes(plan));
    r.planes = 3;
    r.right = plan.rotated.columns;
    r.bottom = plan.rotated.rows;
    // The centre and shift must follow the tiles' convention, or the two results would be offset.
    // Here the centre is (1050, 600) and both shifts are 100.
    r.centreX = plan.rotated.columns / 2;
    r.centreY = plan.rotated.rows / 2;
    r.shiftX = (plan.source.columns - plan.rotated.columns) / 2;
    r.shiftY = (plan.source.rows - plan.rotated.rows) / 2;
    r.angle = angle;
    r.layout =
        sample == 2 ? vq::RotationLayout::LineInterleaved16 : vq::RotationLayout::LineInterleaved8;
    REQUIRE(vq::RotateImageData(r));
    // Pixels whose blend reaches past the image's edge take the border in the whole turn but
    // the tile's own edge in a tile; compare the inner part, away from the image's border.
    std::size_t differing = 0, compared = 0;
    const std::size_t rowBytes = std::size_t(vq::RotatedRowBytes(plan));
    for (int y = 0; y < plan.rotated.rows; ++y) {
      for (int x = 0; x < plan.rotated.columns; ++x) {
        const double dx = x - r.centreX, dy = y - r.centreY;
        // Turns the target pixel back to its place in the source: the centre (1050, 600) maps to
        // (1150, 700), the middle of the 2300 x 1400 source.
        const double sx = r.centreX + r.shiftX + dx * std::cos(angle) + dy * std::sin(angle);
        const double sy = r.centreY + r.shiftY + dy * std::cos(angle) - dx * std::sin(angle);
        // Leaves source positions from 2 to 2297 across and 2 to 1397 down, so the blend's
        // neighbours lie inside the image.
        if (sx < 2 || sy < 2 || sx > plan.source.columns - 3 || sy > plan.source.rows - 3) continue;
        for (int p = 0; p < 3; ++p) {
          // Within a row the planes follow one another: at 16 bits, plane 1 starts 2100 x 2 = 4200
          // bytes in.
          const std::size_t at =
              rowBytes * y + (std::size_t(p) * plan.rotated.columns + x) * sample;
          ++compared;
          // Both bytes of a 16-bit sample count, and no tolerance is given: a difference of one
          // level is a seam.
          differing += std::memcmp(&delivered[at], &whole[at], sample) != 0;
        }
      }
    }
    // Makes sure the border test did not skip nearly everything; 2100 x 1200 x 3 = 7,560,000
    // samples are possible.
    CHECK(compared > 1000000);
    CHECK(differing == 0);
  }
}

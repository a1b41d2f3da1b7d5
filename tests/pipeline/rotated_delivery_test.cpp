// The rotated delivery: its size arithmetic, the switch to tiles above the single-tile
// limit, tiles that cover the rotated image exactly once, and a whole delivery through a
// store in memory with a plain nearest-pixel rotator.
#include <doctest/doctest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "pipeline/band_engine.h"
#include "pipeline/fake_band_source.h"
#include "pipeline/rotated_delivery.h"

namespace {

using vq::BandRect;
using vq::ImageSize;
using vq::RotationPlan;

// Nearest pixel, turning each target pixel back the way the tile's source rectangle was
// found; counts how often each target pixel is written.
class NearestRotator final : public vq::TileRotator {
 public:
  explicit NearestRotator(const RotationPlan& plan)
      : writes(std::size_t(plan.rotated.rows) * plan.rotated.columns, 0) {}
  std::vector<int> writes;
  int outsideSource = 0;

  bool RotateTile(const vq::TileJob& job) override {
    const RotationPlan& plan = *job.plan;
    const int sample = vq::RotationSampleBytes(plan.depth);
    const double cx = plan.rotated.columns / 2, cy = plan.rotated.rows / 2;
    const double dx = (plan.source.columns - plan.rotated.columns) / 2;
    const double dy = (plan.source.rows - plan.rotated.rows) / 2;
    const double c = std::cos(double(job.angle)), s = std::sin(double(job.angle));
    for (std::int32_t y = job.tile.top; y < job.tile.bottom; ++y) {
      for (std::int32_t x = job.tile.left; x < job.tile.right; ++x) {
        ++writes[std::size_t(y) * plan.rotated.columns + x];
        const auto sx = std::int32_t(std::floor((x - cx) * c + (y - cy) * s + cx + dx + 0.5));
        const auto sy = std::int32_t(std::floor(-(x - cx) * s + (y - cy) * c + cy + dy + 0.5));
        if (sx < 0 || sy < 0 || sx >= plan.source.columns || sy >= plan.source.rows) {
          continue;  // outside the image: stays blank
        }
        if (sx < job.source.left || sx >= job.source.right || sy < job.source.top ||
            sy >= job.source.bottom) {
          ++outsideSource;
          continue;
        }
        for (int plane = 0; plane < plan.planes; ++plane) {
          const std::uint8_t* from =
              job.sourceSamples.data() +
              ((std::int64_t(sy - job.source.top) * plan.planes + plane) * job.source.Width() +
               (sx - job.source.left)) *
                  sample;
          std::uint8_t* to = job.band.data() + (y - job.bandTop) * vq::RotatedRowBytes(plan) +
                             (std::int64_t{plane} * plan.rotated.columns + x) * sample;
          std::memcpy(to, from, sample);
        }
      }
    }
    return true;
  }
};

}  // namespace

TEST_CASE("the rotated size follows the frame's extents") {
  // An image read over an area of 60 x 40 frame units, turned into a frame of 75 x 50 or,
  // turned near a right angle, of 30 x 50; the host's image stands the area's way unless it
  // is turned a quarter.
  struct Case {
    ImageSize host;
    double turnedWidth, turnedHeight;
    ImageSize rotated;
  };
  for (const Case& c :
       {Case{{400, 600}, 75, 50, {500, 750}}, Case{{600, 400}, 75, 50, {750, 500}},
        Case{{400, 600}, 30, 50, {500, 300}}, Case{{600, 400}, 30, 50, {300, 500}}}) {
    CAPTURE(c.turnedWidth);
    CAPTURE(c.host.rows);
    const auto size = vq::RotatedImageSize(c.host, 60, 40, c.turnedWidth, c.turnedHeight);
    REQUIRE(size);
    CHECK(*size == c.rotated);
  }
  CHECK_FALSE(vq::RotatedImageSize({400, 600}, 0, 0, 75, 50));
  CHECK_FALSE(vq::RotatedImageSize({400, 600}, 1, 1, 75, 50));  // far beyond the host's limit
}

TEST_CASE("one tile up to the single-tile limit, 200 x 200 tiles above it") {
  // 8-bit grey: source 2048 x 4096 = 8,388,608 bytes, rotated the same: exactly the limit.
  const RotationPlan exact = vq::PlanRotation({2048, 4096}, {2048, 4096}, 8, 1);
  CHECK(exact.tileWidth == 4096);
  CHECK(exact.tileHeight == 2048);
  const RotationPlan above = vq::PlanRotation({2048, 4096}, {2049, 4096}, 8, 1);
  CHECK(above.tileWidth == 200);
  CHECK(above.tileHeight == 200);
  CHECK(above.bandBufferBytes == 200 * 4096);
}

TEST_CASE("the tiles cover the rotated image exactly once") {
  for (const ImageSize rotated :
       {ImageSize{1999, 3001}, ImageSize{3000, 2200}, ImageSize{200, 200}}) {
    const RotationPlan plan = vq::PlanRotation({3000, 3000}, rotated, 16, 3);
    REQUIRE(plan.tileWidth == 200);
    std::vector<int> covered(std::size_t(rotated.rows) * rotated.columns, 0);
    for (std::int32_t top = 0; top < rotated.rows; top += plan.tileHeight) {
      for (const BandRect& tile : vq::TilesOfBand(plan, top)) {
        for (std::int32_t y = tile.top; y < tile.bottom; ++y) {
          for (std::int32_t x = tile.left; x < tile.right; ++x) {
            ++covered[std::size_t(y) * rotated.columns + x];
          }
        }
      }
    }
    CHECK(std::count(covered.begin(), covered.end(), 1) == std::ptrdiff_t(covered.size()));
  }
}

TEST_CASE("a rotated image is delivered whole, tile by tile, from the stored image") {
  for (const float angle : {0.0f, 0.3f, -1.1f, 3.0f}) {
    CAPTURE(angle);
    // Above the single-tile limit, so that the tiles and their source rectangles matter.
    const vq::BandFormat format{1400, 2300, 8, 3, 3, 0};
    const ImageSize image{format.rows, format.columns};
    const RotationPlan plan = vq::PlanRotation(image, {1200, 2100}, 8, 3);
    REQUIRE(plan.tileWidth == 200);

    // Gather the oriented image into the store as the continue call does.
    vq::testing::FakeBandSource source(format);
    vq::BandEngine engine(format, {}, vq::HostSampleLayout::Planar);
    REQUIRE(engine.AllocateBuffers());
    vq::MemoryRotationStore store;
    REQUIRE(store.Allocate(plan));
    vq::HostBand band;
    while (engine.Next(source, &band) == vq::BandStep::Delivered) {
      REQUIRE(vq::StoreBand(store, plan, band));
    }

    NearestRotator rotator(plan);
    std::int32_t nextTop = 0;
    bool samplesRight = true;
    const auto outcome =
        vq::DeliverRotatedBands(store, rotator, plan, angle, [&](const vq::HostBand& got) {
          samplesRight = samplesRight && got.rect.top == nextTop &&
                         got.rect.right == plan.rotated.columns &&
                         got.strides.rowBytes == vq::RotatedRowBytes(plan);
          nextTop = got.rect.bottom;
          return true;
        });
    CHECK(outcome == vq::RotationOutcome::Delivered);
    CHECK(samplesRight);
    CHECK(nextTop == plan.rotated.rows);
    CHECK(rotator.outsideSource == 0);  // each tile's rectangle held every pixel it needed
    CHECK(std::count(rotator.writes.begin(), rotator.writes.end(), 1) ==
          std::ptrdiff_t(rotator.writes.size()));
  }
}

TEST_CASE("a stored band lands at its place; a host that stops ends the delivery") {
  const RotationPlan plan = vq::PlanRotation({4, 6}, {4, 6}, 8, 3);
  vq::MemoryRotationStore store;
  REQUIRE(store.Allocate(plan));
  // A band two columns wide (as a turned frame delivers them), planar rows of 2 samples.
  std::vector<std::uint8_t> samples(4 * 3 * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = std::uint8_t(i + 1);
  }
  vq::HostBand band{{0, 3, 4, 5}, vq::PlanarStrides(2, 8, 3), samples.data()};
  REQUIRE(vq::StoreBand(store, plan, band));
  // Row 1, plane 2, columns 3 and 4.
  const std::size_t at = std::size_t(1 * vq::StoredRowBytes(plan) + 2 * 6 + 3);
  CHECK(store.Bytes()[at] == samples[1 * 6 + 2 * 2]);
  CHECK(store.Bytes()[at + 1] == samples[1 * 6 + 2 * 2 + 1]);
  band.rect = {0, 5, 4, 7};  // beyond the image
  CHECK_FALSE(vq::StoreBand(store, plan, band));

  NearestRotator rotator(plan);
  int delivered = 0;
  CHECK(vq::DeliverRotatedBands(store, rotator, plan, 0.5f, [&](const vq::HostBand&) {
          ++delivered;
          return false;
        }) == vq::RotationOutcome::Stopped);
  CHECK(delivered == 1);
}

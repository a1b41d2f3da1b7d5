// The file writers' rows of the final image are the host delivery's pixels (CMYK as ink, not
// inverted), top row first, in every orientation; failures and cancels of the source stop the rows.
#include <doctest/doctest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "pipeline/band_engine.h"
#include "pipeline/fake_band_source.h"
#include "pipeline/final_image_rows.h"

using namespace vq;
using vq::testing::FakeBandSource;
using vq::testing::ImageSample;

namespace {

BandFormat Format(int depth, int planes, std::int32_t rows, std::int32_t columns) {
  BandFormat format;
  format.rows = rows;
  format.columns = columns;
  format.depth = static_cast<std::int16_t>(depth);
  format.planes = static_cast<std::int16_t>(planes);
  format.colourChannels = static_cast<std::int16_t>(planes == 1 ? 1 : 3);
  return format;
}

unsigned SampleAt(const std::vector<std::uint8_t>& image, std::size_t index, int depth) {
  if (depth == 8) return image[index];
  std::uint16_t value = 0;
  std::memcpy(&value, image.data() + 2 * index, 2);
  return value;
}

// The whole oriented image as the host receives it, interleaved, placed by each band's rect.
std::vector<std::uint8_t> HostImage(const BandFormat& format, const BandOrientation& orientation) {
  FakeBandSource source(format);
  BandEngine engine(format, orientation, HostSampleLayout::Planar);
  REQUIRE(engine.AllocateBuffers());
  const int sample = SampleBytes(format.depth);
  const std::size_t columns = static_cast<std::size_t>(engine.HostColumns());
  std::vector<std::uint8_t> image(static_cast<std::size_t>(engine.HostRows()) * columns *
                                  format.planes * sample);
  HostBand band;
  while (engine.Next(source, &band) == BandStep::Delivered) {
    for (std::int32_t r = 0; r < band.rect.Height(); ++r) {
      for (std::int32_t c = 0; c < band.rect.Width(); ++c) {
        for (int p = 0; p < format.planes; ++p) {
          const std::uint8_t* from = band.samples + std::int64_t{r} * band.strides.rowBytes +
                                     std::int64_t{p} * band.strides.planeBytes +
                                     std::int64_t{c} * sample;
          const std::size_t to =
              ((static_cast<std::size_t>(band.rect.top + r) * columns + band.rect.left + c) *
                   format.planes +
               p) *
              sample;
          std::memcpy(image.data() + to, from, static_cast<std::size_t>(sample));
        }
      }
    }
  }
  return image;
}

std::vector<std::uint8_t> WriterImage(FakeBandSource& source, const BandFormat& format,
                                      const BandOrientation& orientation, WriterRowLayout layout,
                                      Status* code, std::uint32_t ask = 7) {
  FinalImageRows rows(source, format, orientation, layout);
  std::vector<std::uint8_t> image(rows.RowBytes() * rows.Height());
  std::vector<std::uint8_t> band(rows.RowBytes() * ask);
  *code = Status::Ok();
  for (std::uint32_t row = 0; row < rows.Height();) {
    std::uint32_t got = 0;
    const std::uint32_t wanted = std::min(ask, rows.Height() - row);
    *code = rows.ReadBand(row, wanted, band, got);
    if (*code != Status::Ok()) break;
    REQUIRE(got >= 1);
    REQUIRE(got <= wanted);
    std::memcpy(image.data() + row * rows.RowBytes(), band.data(), got * rows.RowBytes());
    row += got;
  }
  return image;
}

}  // namespace

TEST_CASE("writer rows are the host's pixels in every orientation") {
  for (const int depth : {8, 16}) {
    for (const int planes : {1, 3, 4}) {
      if (planes == 4 && depth == 16) continue;
      for (int index = 0; index < 16; ++index) {
        CAPTURE(depth);
        CAPTURE(planes);
        CAPTURE(index);
        // Tall enough for several bands of 100 colour rows.
        const BandFormat format = Format(depth, planes, 257, 19);
        const BandOrientation orientation = BandOrientationOf(index & 8, index & 4, index & 3);
        FakeBandSource source(format);
        Status code{};
        const std::vector<std::uint8_t> written =
            WriterImage(source, format, orientation, WriterRowLayout::Interleaved, &code);
        REQUIRE(code == Status::Ok());
        // The host takes CMYK inverted; the files count ink.
        std::vector<std::uint8_t> host = HostImage(format, orientation);
        if (planes == 4) InvertSamples(host);
        CHECK(written == host);
      }
    }
  }
}

TEST_CASE("a quarter turn puts the source's bottom-left pixel at the top left") {
  const BandFormat format = Format(8, 3, 150, 40);
  FakeBandSource source(format);
  Status code{};
  const std::vector<std::uint8_t> image = WriterImage(
      source, format, BandOrientationOf(false, false, 1), WriterRowLayout::Interleaved, &code);
  REQUIRE(code == Status::Ok());
  // Turned clockwise, the image is 150 wide and 40 high; its first row is the source's first
  // column read upward, in R, G, B.
  REQUIRE(image.size() == std::size_t{150} * 40 * 3);
  for (int channel = 0; channel < 3; ++channel) {
    CHECK(image[static_cast<std::size_t>(channel)] == ImageSample(149, 0, channel, 8));
    CHECK(image[static_cast<std::size_t>(149 * 3 + channel)] == ImageSample(0, 0, channel, 8));
  }
}

TEST_CASE("the run's plane layout keeps 8-bit colour in G, R, B and 16-bit in R, G, B") {
  for (const int depth : {8, 16}) {
    CAPTURE(depth);
    const BandFormat format = Format(depth, 3, 30, 5);
    FakeBandSource source(format);
    Status code{};
    const std::vector<std::uint8_t> image =
        WriterImage(source, format, {}, WriterRowLayout::RunPlanes, &code);
    REQUIRE(code == Status::Ok());
    const int first = depth == 8 ? 1 : 0;  // channel of the first plane
    const std::size_t row = 12;
    CHECK(SampleAt(image, row * 15 + 3, depth) == ImageSample(12, 3, first, depth));
    CHECK(SampleAt(image, row * 15 + 5 + 3, depth) == ImageSample(12, 3, 1 - first, depth));
    CHECK(SampleAt(image, row * 15 + 10 + 3, depth) == ImageSample(12, 3, 2, depth));
  }
}

TEST_CASE("a failing source or a cancel stops the rows") {
  const BandFormat format = Format(8, 3, 300, 8);
  for (const bool turned : {false, true}) {
    CAPTURE(turned);
    FakeBandSource failing(format);
    failing.failAtRow = 150;
    Status code{};
    (void)WriterImage(failing, format, BandOrientationOf(false, false, turned ? 1 : 0),
                      WriterRowLayout::Interleaved, &code);
    CHECK(code == kRowSourceFailed);
    FakeBandSource shortImage(format);
    shortImage.endAtRow = 200;
    (void)WriterImage(shortImage, format, BandOrientationOf(false, false, turned ? 1 : 0),
                      WriterRowLayout::Interleaved, &code);
    CHECK(code == kRowSourceFailed);
  }
  FakeBandSource source(format);
  bool cancel = false;
  std::int64_t lastDone = -1;
  FinalImageRows rows(source, format, {}, WriterRowLayout::Interleaved,
                      [&](std::int64_t done, std::int64_t total) {
                        CHECK(total == 300);
                        lastDone = done;
                        return cancel;
                      });
  std::vector<std::uint8_t> band(rows.RowBytes() * 10);
  std::uint32_t got = 0;
  CHECK(rows.ReadBand(0, 10, band, got) == Status::Ok());
  CHECK(lastDone == 0);  // asked before the first band
  cancel = true;
  CHECK(rows.Cancelled());
  CHECK(PullRows(OutputImage{8, 300, OutputColour::Rgb}, rows, [](auto) { return Status::Ok(); }) ==
        Status(StatusCode::Cancelled));
}

namespace {

// Each turned pixel takes the nearest stored pixel that it turns back to (8-bit samples).
class NearestRotator final : public TileRotator {
 public:
  bool RotateTile(const TileJob& job) override {
    const RotationPlan& plan = *job.plan;
    const double cx = plan.rotated.columns / 2, cy = plan.rotated.rows / 2;
    const double c = std::cos(double(job.angle)), s = std::sin(double(job.angle));
    for (std::int32_t y = job.tile.top; y < job.tile.bottom; ++y) {
      for (std::int32_t x = job.tile.left; x < job.tile.right; ++x) {
        const auto sx = std::int32_t(std::floor((x - cx) * c + (y - cy) * s + cx + 0.5));
        const auto sy = std::int32_t(std::floor(-(x - cx) * s + (y - cy) * c + cy + 0.5));
        if (sx < job.source.left || sx >= job.source.right || sy < job.source.top ||
            sy >= job.source.bottom)
          continue;
        for (int p = 0; p < plan.planes; ++p) {
          job.band[std::size_t((y - job.bandTop) * RotatedRowBytes(plan) +
                               std::int64_t{p} * plan.rotated.columns + x)] =
              job.sourceSamples[std::size_t((std::int64_t(sy - job.source.top) * plan.planes + p) *
                                                job.source.Width() +
                                            (sx - job.source.left))];
        }
      }
    }
    return true;
  }
};

}  // namespace

TEST_CASE("a frame turned by a free angle is written turned") {
  const BandFormat format = Format(8, 3, 40, 60);
  NearestRotator rotator;
  // Half a turn keeps the size and puts every pixel at its mirror through the centre.
  FreeRotation rotation{&rotator, 3.14159265f, 60, 40, 60, 40};
  FakeBandSource source(format);
  FinalImageRows rows(source, format, {}, WriterRowLayout::Interleaved, rotation);
  REQUIRE(rows.Width() == 60);
  REQUIRE(rows.Height() == 40);
  std::vector<std::uint8_t> image(rows.RowBytes() * rows.Height());
  std::uint32_t got = 0;
  REQUIRE(rows.ReadBand(0, rows.Height(), image, got) == Status::Ok());
  CHECK(got == rows.Height());
  int wrong = 0;
  for (std::uint32_t y = 1; y < 40; ++y) {
    for (std::uint32_t x = 1; x < 60; ++x) {
      for (int c = 0; c < 3; ++c) {
        wrong += image[(y * 60 + x) * 3 + c] != ImageSample(40 - y, 60 - x, c, 8) ? 1 : 0;
      }
    }
  }
  CHECK(wrong == 0);
  // A size the output cannot hold gives an empty image, which the writers refuse.
  FakeBandSource other(format);
  FinalImageRows empty(other, format, {}, WriterRowLayout::Interleaved,
                       FreeRotation{&rotator, 0.5f, 0, 0, 60, 40});
  CHECK(empty.Height() == 0);
}

TEST_CASE("line art is written as the host's packed rows, and refused when turned") {
  const BandFormat format = Format(1, 1, 130, 21);  // 3 bytes a row, the last one partly used
  for (const int index : {0, 8, 4}) {
    CAPTURE(index);
    const BandOrientation orientation = BandOrientationOf(index & 8, index & 4, 0);
    FakeBandSource source(format);
    FinalImageRows rows(source, format, orientation, WriterRowLayout::Interleaved);
    CHECK(rows.RowBytes() == 3);
    std::vector<std::uint8_t> image(rows.RowBytes() * rows.Height());
    std::vector<std::uint8_t> band(rows.RowBytes() * 130);
    Status code = Status::Ok();
    for (std::uint32_t row = 0; row < rows.Height() && code == Status::Ok();) {
      std::uint32_t got = 0;
      code = rows.ReadBand(row, rows.Height() - row, band, got);
      std::memcpy(image.data() + row * rows.RowBytes(), band.data(), got * rows.RowBytes());
      row += got;
    }
    REQUIRE(code == Status::Ok());
    // The host's bands of the same frame, row by row.
    FakeBandSource hostSource(format);
    BandEngine engine(format, orientation, HostSampleLayout::Planar);
    REQUIRE(engine.AllocateBuffers());
    HostBand hostBand;
    int wrong = 0;
    while (engine.Next(hostSource, &hostBand) == BandStep::Delivered) {
      for (std::int32_t r = 0; r < hostBand.rect.Height(); ++r) {
        wrong += std::memcmp(hostBand.samples + std::int64_t{r} * hostBand.strides.rowBytes,
                             image.data() + std::size_t(hostBand.rect.top + r) * 3, 3) != 0;
      }
    }
    CHECK(wrong == 0);
  }
  FakeBandSource turned(format);
  FinalImageRows rows(turned, format, BandOrientationOf(false, false, 1),
                      WriterRowLayout::Interleaved);
  std::vector<std::uint8_t> band(rows.RowBytes() * 4);
  std::uint32_t got = 0;
  CHECK(rows.ReadBand(0, 4, band, got) == kLayoutUnwritable);
}

// The band filter on the output road: the delivery hands over the picture filtered as in
// one piece, whatever rows its source gives at a time, and unfiltered without a filter.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "filters/test_pictures.h"
#include "pipeline/band_engine.h"
#include "pipeline/band_source.h"

using namespace vq;

namespace {

// Rows from memory, a few at a time, with the frame's band filter.
class MemorySource final : public BandSource {
 public:
  // Keeps a reference to the image, which must outlive the source, and takes ownership of the
  // filter; a null pointer means no filter.
  MemorySource(const std::vector<std::uint8_t>& image, std::int64_t rowBytes, int rows,
               std::unique_ptr<BandSharpening> sharpening)
      : image_(image), rowBytes_(rowBytes), rows_(rows), sharpening_(std::move(sharpening)) {}
  SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow, std::int32_t rowCount,
                      std::int64_t rowBytes) override {
    REQUIRE(rowBytes == rowBytes_);
    // Rows must be asked for in order, without gaps or repeats; next_ counts what has been handed
    // out.
    REQUIRE(firstRow == next_);
    // The call counter limits the answer to between 1 and 37 rows, changing from call to call, so
    // the engine has to build its bands from uneven portions. Near the end the rows left are the
    // limit.
    const std::int32_t n = std::min({rowCount, rows_ - firstRow, 1 + (calls_++ % 37)});
    std::memcpy(rows.data(), image_.data() + firstRow * rowBytes,
                static_cast<std::size_t>(n * rowBytes));
    next_ += n;
    return {n, next_ >= rows_, false};
  }
  BandSharpening* Sharpening() override { return sharpening_.get(); }

 private:
  const std::vector<std::uint8_t>& image_;
  std::int64_t rowBytes_;
  std::int32_t rows_;
  std::int32_t next_ = 0;
  int calls_ = 0;
  std::unique_ptr<BandSharpening> sharpening_;
};

std::vector<std::uint8_t> Deliver(const BandFormat& format, const std::vector<std::uint8_t>& image,
                                  std::unique_ptr<BandSharpening> sharpening, int* bands) {
  const std::int64_t rowBytes = BandRowBytes(format);
  MemorySource source(image, rowBytes, format.rows, std::move(sharpening));
  BandEngine engine(format, {}, HostSampleLayout::Planar);
  REQUIRE(engine.AllocateBuffers());
  std::vector<std::uint8_t> out;
  HostBand band;
  BandStep step;
  std::int32_t next = 0;
  // Collects bands until the engine answers something other than Delivered; the check after the
  // loop tells a proper end from the rest. Each band must begin where the last one ended, and its
  // samples are copied before the next call. The count is added to *bands, so the caller has to
  // set it to 0.
  while ((step = engine.Next(source, &band)) == BandStep::Delivered) {
    REQUIRE(band.rect.top == next);
    next = band.rect.bottom;
    out.insert(out.end(), band.samples, band.samples + band.rect.Height() * rowBytes);
    ++*bands;
  }
  CHECK(step == BandStep::Finished);
  return out;
}

}  // namespace

TEST_CASE("the delivery's bands carry the picture sharpened as in one piece") {
  struct Case {
    int depth;
    int channels;
    int columns;
  };
  const Case cases[] = {{8, 1, 2000}, {16, 3, 600}, {8, 3, 700}};
  for (const Case& c : cases) {
    CAPTURE(c.depth);
    CAPTURE(c.channels);
    BandFormat format;
    format.rows = 1000;
    format.columns = c.columns;
    format.depth = static_cast<std::int16_t>(c.depth);
    format.planes = static_cast<std::int16_t>(c.channels);
    format.colourChannels = static_cast<std::int16_t>(c.channels);
    const std::int64_t rowBytes = BandRowBytes(format);
    std::vector<std::uint8_t> image;
    if (c.depth == 16) {
      const auto s = test::EdgePicture<std::uint16_t>(c.columns, 1000, c.channels, 65535, 20);
      image.resize(s.size() * 2);
      std::memcpy(image.data(), s.data(), image.size());
    } else {
      image = test::EdgePicture<std::uint8_t>(c.columns, 1000, c.channels, 255, 20);
    }
    SharpenParams params;
    params.matrix = UsmMatrixSize::SevenBySeven;
    params.intensity = 100;
    // Makes a new filter for each run, so the one-piece result and the delivery share no state.
    const auto filter = [&] {
      return std::make_unique<BandSharpening>(params, true, 3, c.columns, c.depth);
    };
    // The host's order: 8-bit colour has its first two planes exchanged before the filter.
    std::vector<std::uint8_t> expected = image;
    if (c.depth == 8 && c.channels == 3) {
      SwapFirstTwoPlanes(expected, 1000, c.columns, rowBytes);
    }
    // Taken after the exchange, because the delivery exchanges the planes without a filter too.
    const auto unfiltered = expected;
    // The buffer gets six spare rows behind the picture, twice the 3 rows that a 7 x 7 matrix
    // reaches each way; they are cut off again before the comparison.
    expected.resize(expected.size() + 6 * rowBytes);
    std::int32_t ready = 0;
    const auto whole = filter();
    REQUIRE((c.channels == 3 ? whole->SharpenBandPlanar(expected, 1000, rowBytes, true, &ready)
                             : whole->SharpenBand(expected, 1000, rowBytes, true, &ready)));
    expected.resize(unfiltered.size());
    int bands = 0;
    CHECK(Deliver(format, image, filter(), &bands) == expected);
    // With a single band no seam would have been tested, and if the filter had changed nothing,
    // the match above would say nothing about it.
    CHECK(bands > 1);
    CHECK(expected != unfiltered);
    // Without a filter the delivery is the picture itself.
    bands = 0;
    CHECK(Deliver(format, image, nullptr, &bands) == unfiltered);
  }
}

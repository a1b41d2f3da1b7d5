// Read ahead on a worker, the rows, their order and the source's end or failure are what
// the source itself gives, whatever band heights the caller asks for.
#include <doctest/doctest.h>

#include <cstdint>
#include <vector>

#include "pipeline/band_read_ahead.h"
#include "pipeline/fake_band_source.h"

using namespace vq;
using vq::testing::FakeBandSource;

namespace {

struct Drained {
  std::vector<std::uint8_t> bytes;
  std::int32_t rows = 0;
  bool ended = false;
  bool failed = false;
};

// Asks for bands of the given heights in turn (the last one repeated) until the source ends,
// fails or gives nothing.
std::int64_t RowBytes(const BandFormat& format) {
  return std::int64_t{format.columns} * format.planes * (format.depth / 8);
}

Drained Drain(BandSource& source, const BandFormat& format, std::vector<std::int32_t> heights) {
  const std::int64_t rowBytes = RowBytes(format);
  Drained out;
  for (std::size_t call = 0; call < 10'000; ++call) {
    const std::int32_t height = heights[std::min(call, heights.size() - 1)];
    std::vector<std::uint8_t> band(static_cast<std::size_t>(height * rowBytes));
    const SourceRows got = source.ReadRows(band, out.rows, height, rowBytes);
    out.bytes.insert(out.bytes.end(), band.begin(), band.begin() + got.produced * rowBytes);
    out.rows += got.produced;
    out.ended = got.endOfImage;
    out.failed = got.failed;
    if (got.endOfImage || got.failed || got.produced == 0) break;
  }
  return out;
}

BandFormat Format(int depth) {
  BandFormat format;
  format.rows = 457;
  format.columns = 23;
  format.depth = static_cast<std::int16_t>(depth);
  format.planes = format.colourChannels = 3;
  return format;
}

}  // namespace

TEST_CASE("rows read ahead are the source's rows") {
  struct Case {
    const char* name;
    std::int32_t failAtRow;
    std::int32_t endAtRow;
    std::vector<std::int32_t> heights;
    std::int32_t begunRows = 0;  // read ahead in bands of these before the first ask
  };
  const Case cases[] = {
      {"whole image, even bands", -1, -1, {100}},
      {"whole image, smaller asks than the first", -1, -1, {100, 37, 64}},
      {"a read fails half-way", 150, -1, {100}},
      {"a read fails within a partly taken chunk", 150, -1, {100, 30}},
      {"the image ends early", -1, 200, {64}},
      {"begun before the first ask", -1, -1, {100}, 100},
      {"begun, then asked in other heights", 150, -1, {37, 64}, 100},
  };
  for (const int depth : {8, 16}) {
    for (const Case& c : cases) {
      CAPTURE(depth);
      CAPTURE(c.name);
      const BandFormat format = Format(depth);
      FakeBandSource direct(format);
      direct.failAtRow = c.failAtRow;
      direct.endAtRow = c.endAtRow;
      FakeBandSource inner(format);
      inner.failAtRow = c.failAtRow;
      inner.endAtRow = c.endAtRow;
      BandReadAhead ahead(inner);
      const std::int32_t chunkRows = c.begunRows > 0 ? c.begunRows : c.heights.front();
      if (c.begunRows > 0) ahead.BeginReading(c.begunRows, RowBytes(format));
      // The direct source is asked in the read-ahead's chunks, so both see the same calls.
      const Drained expected = Drain(direct, format, {chunkRows});
      const Drained got = Drain(ahead, format, c.heights);
      CHECK(got.rows == expected.rows);
      CHECK(got.ended == expected.ended);
      CHECK(got.failed == expected.failed);
      CHECK(got.bytes == expected.bytes);
    }
  }
}

TEST_CASE("rows asked out of order are refused, and abandoning stops the worker") {
  const BandFormat format = Format(8);
  FakeBandSource inner(format);
  BandReadAhead ahead(inner);
  const std::int64_t rowBytes = std::int64_t{format.columns} * 3;
  std::vector<std::uint8_t> band(static_cast<std::size_t>(100 * rowBytes));
  REQUIRE(ahead.ReadRows(band, 0, 100, rowBytes).produced == 100);
  CHECK(ahead.ReadRows(band, 0, 100, rowBytes).failed);  // cannot go back
  // Rows spaced otherwise than the chunks were read would come out cut.
  CHECK(ahead.ReadRows(band, 100, 50, rowBytes * 2).failed);
  ahead.Abandon();
  CHECK(inner.abandoned == 1);
  // The worker stopped: at most the chunks it held ahead were read.
  CHECK(inner.reads <= 4);
}

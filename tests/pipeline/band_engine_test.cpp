// The band delivery engine against a fake processing run: band heights under the band
// limit, the host's plane order, CMYK inversion, every orientation, and refusals.
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "pipeline/band_engine.h"
#include "pipeline/band_layout.h"
#include "pipeline/fake_band_source.h"

namespace {

using vq::BandEngine;
using vq::BandFormat;
using vq::BandStep;
using vq::HostBand;
using vq::HostSampleLayout;
using vq::testing::FakeBandSource;
using vq::testing::ImageSample;

// Takes plain ints so the tables below stay readable, and narrows them to the record's 16-bit
// fields. Planes and colour channels are separate values: the CMYK rows pass 4 planes with 3
// channels.
BandFormat Format(std::int32_t rows, std::int32_t columns, int depth, int planes, int channels) {
  BandFormat format;
  format.rows = rows;
  format.columns = columns;
  format.depth = static_cast<std::int16_t>(depth);
  format.planes = static_cast<std::int16_t>(planes);
  format.colourChannels = static_cast<std::int16_t>(channels);
  return format;
}

// What the host holds at (row, column, plane) of the oriented image: the source pixel that
// the frame's turns (clockwise, first) and then its flips bring there.
unsigned Expected(const BandFormat& format, bool flipH, bool flipV, int turns, std::int32_t row,
                  std::int32_t column, int plane) {
  // An odd number of quarter turns swaps the sides, so the host's height is the source's width.
  const bool exchanged = (turns & 1) != 0;
  const std::int32_t rows = exchanged ? format.columns : format.rows;
  const std::int32_t columns = exchanged ? format.rows : format.columns;
  // The way back runs in reverse order: the flips were applied last, so they are undone first, in
  // the host's coordinates.
  std::int32_t r = flipV ? rows - 1 - row : row;
  std::int32_t c = flipH ? columns - 1 - column : column;
  std::int32_t height = rows;
  std::int32_t width = columns;
  for (int turn = 0; turn < (turns & 3); ++turn) {
    // Undo one clockwise turn: (r, c) of the turned image came from (height... ) before it.
    const std::int32_t sourceRow = width - 1 - c;
    // Example: a source of 2 rows and 3 columns turned once is 3 rows by 2 columns. Host pixel (0,
    // 0) gives source row 2 - 1 - 0 = 1 and column 0, the bottom left corner, which a clockwise
    // turn does bring to the top left.
    const std::int32_t sourceColumn = r;
    r = sourceRow;
    c = sourceColumn;
    // The next turn is undone against the picture as it was before this one, whose sides are
    // exchanged.
    std::swap(height, width);
  }
  unsigned value = ImageSample(r, c, plane, format.depth);
  // Four-plane images reach the host inverted. XOR with all ones equals the maximum minus the
  // value, so an 8-bit 0 becomes 255.
  if (format.planes == 4) {
    value = format.depth == 16 ? value ^ 0xFFFFu : value ^ 0xFFu;
  }
  return value;
}

// The host's side: takes each band by its rectangle and strides, as an editor does.
struct Received {
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  std::vector<unsigned> samples;  // [row][column][plane]
  // Counted in rows of the source, whichever way the picture is turned, so they compare directly
  // with RowsPerBand.
  std::vector<std::int32_t> bandHeights;
  std::vector<std::int64_t> bandBytes;
  bool complete = false;
};

// Pulls bands until the engine reports anything but a delivery, and copies each into one full
// picture laid out by row, column and plane. The rectangle and strides of the band are the only
// guide to its memory, so a wrong value in either shows up as wrong samples.
Received Deliver(const BandFormat& format, const vq::BandOrientation& orientation,
                 HostSampleLayout layout, FakeBandSource& source) {
  BandEngine engine(format, orientation, layout);
  REQUIRE(engine.AllocateBuffers());
  Received got;
  got.rows = engine.HostRows();
  got.columns = engine.HostColumns();
  // A place that is never delivered keeps 57005, which no 1-bit or 8-bit sample can equal, so a
  // gap counts as a mismatch.
  got.samples.assign(std::size_t(got.rows) * got.columns * format.planes, 0xDEADu);
  HostBand band;
  // The cap ends the test if the engine keeps delivering forever; complete then stays false, as it
  // does after a failure.
  for (int calls = 0; calls < 100000; ++calls) {
    const BandStep step = engine.Next(source, &band);
    if (step != BandStep::Delivered) {
      got.complete = step == BandStep::Finished;
      break;
    }
    // These stop the case before a bad rectangle can lead to a write outside the samples below.
    REQUIRE(band.rect.top >= 0);
    REQUIRE(band.rect.bottom <= got.rows);
    REQUIRE(band.rect.right <= got.columns);
    // With exchanged axes a band of source rows arrives as a band of host columns, so its width is
    // the number of source rows.
    got.bandHeights.push_back(orientation.exchangeAxes ? band.rect.Width() : band.rect.Height());
    got.bandBytes.push_back(std::int64_t{band.rect.Height()} * band.strides.rowBytes);
    for (std::int32_t r = band.rect.top; r < band.rect.bottom; ++r) {
      for (int p = 0; p < format.planes; ++p) {
        // One address sum serves planar and interleaved bands alike, since the layouts differ only
        // in their strides.
        const std::uint8_t* plane = band.samples +
                                    std::int64_t(r - band.rect.top) * band.strides.rowBytes +
                                    std::int64_t(p) * band.strides.planeBytes;
        for (std::int32_t c = band.rect.left; c < band.rect.right; ++c) {
          const std::int32_t x = c - band.rect.left;
          unsigned value;
          if (format.depth == 1) {
            // Eight pixels share a byte, leftmost in the highest bit: pixel 10 is in byte 1,
            // shifted down by 7 - 2 = 5. The column stride plays no part here.
            value = (plane[x >> 3] >> (7 - (x & 7))) & 1u;
          } else if (format.depth == 16) {
            std::uint16_t word;
            // Copied rather than read through a pointer, so the band's samples need no particular
            // alignment.
            std::memcpy(&word, plane + std::int64_t(x) * band.strides.colBytes, 2);
            value = word;
          } else {
            value = plane[std::int64_t(x) * band.strides.colBytes];
          }
          got.samples[(std::size_t(r) * got.columns + c) * format.planes + p] = value;
        }
      }
    }
  }
  return got;
}

// Returns a count so that a case makes one check per picture instead of one per sample. The
// orientation arguments must be those the picture was delivered with.
int Mismatches(const BandFormat& format, const Received& got, bool flipH, bool flipV, int turns) {
  int wrong = 0;
  for (std::int32_t r = 0; r < got.rows; ++r) {
    for (std::int32_t c = 0; c < got.columns; ++c) {
      for (int p = 0; p < format.planes; ++p) {
        if (got.samples[(std::size_t(r) * got.columns + c) * format.planes + p] !=
            Expected(format, flipH, flipV, turns, r, c, p)) {
          ++wrong;
        }
      }
    }
  }
  return wrong;
}

}  // namespace

TEST_CASE("bands hold whole sub-bands within the band limit") {
  struct Row {
    const char* what;
    BandFormat format;
    std::int32_t subBand;
    std::int32_t band;
  };
  // The limit is 1,000,000 bytes. Grey, 1000 wide: 300 rows take 300,000 bytes, so three sub-bands
  // fit and a fourth would not. 16-bit RGB, 10,000 wide: a row takes 60,000 bytes, so 16 rows make
  // 960,000 and 17 are too many. CMYK, 2501 wide: a row takes 10,004 bytes, so 100 rows would be
  // 400 bytes over and 99 remain.
  const Row rows[] = {
      {"grey 8-bit: three sub-bands of 300 rows fit", Format(5000, 1000, 8, 1, 1), 300, 900},
      {"RGB 8-bit: sub-bands of 100 rows", Format(5000, 1000, 8, 3, 3), 100, 300},
      {"RGB 16-bit, 10,000 wide: one sub-band of 16 rows", Format(200, 10000, 16, 3, 3), 16, 16},
      {"CMYK, exactly 1,000,000 bytes per sub-band still fits", Format(300, 2500, 8, 4, 3), 100,
       100},
      {"CMYK, one column more: fewer rows", Format(300, 2501, 8, 4, 3), 99, 99},
      {"grey 8-bit, 8000 wide", Format(2000, 8000, 8, 1, 1), 125, 125},
      {"line art, 8000 wide: eight times the rows of 8-bit", Format(2000, 8000, 1, 1, 1), 300, 900},
      {"widest host image, 16-bit CMYK", Format(40, 32767, 16, 4, 3), 3, 3},
  };
  for (const Row& row : rows) {
    CAPTURE(row.what);
    REQUIRE(vq::IsDeliverableFormat(row.format));
    CHECK(vq::RowsPerSubBand(row.format) == row.subBand);
    CHECK(vq::RowsPerBand(row.format) == row.band);
    FakeBandSource source(row.format);
    const Received got = Deliver(row.format, {}, HostSampleLayout::Planar, source);
    CHECK(got.complete);
    for (std::size_t i = 0; i < got.bandHeights.size(); ++i) {
      CHECK(got.bandBytes[i] <= vq::kBandByteLimit);
      // The last band is exempt because it holds whatever is left: 5000 rows in bands of 900 end
      // with one of 500.
      if (i + 1 < got.bandHeights.size()) {
        CHECK(got.bandHeights[i] == row.band);
      }
    }
  }
}

TEST_CASE("the host receives every sample once, in its plane order, in every orientation") {
  const BandFormat formats[] = {
      Format(331, 217, 8, 3, 3),   // G, R, B from the run, R, G, B to the host
      Format(257, 190, 16, 3, 3),  // 16-bit stays in the run's order
      Format(120, 77, 8, 1, 1),   Format(90, 61, 8, 4, 3),   // CMYK: inverted
      Format(75, 53, 16, 4, 3),   Format(101, 43, 1, 1, 1),  // line art, packed rows
  };
  for (const BandFormat& format : formats) {
    // The index packs all 16 combinations: bit 3 is the horizontal flip, bit 2 the vertical one,
    // and the low two bits are the turns. Index 13 is both flips with one turn.
    for (int index = 0; index < 16; ++index) {
      const bool flipH = (index & 8) != 0;
      const bool flipV = (index & 4) != 0;
      const int turns = index & 3;
      CAPTURE(format.depth);
      CAPTURE(format.planes);
      CAPTURE(index);
      FakeBandSource source(format);
      const Received got = Deliver(format, vq::BandOrientationOf(flipH, flipV, turns),
                                   HostSampleLayout::Planar, source);
      REQUIRE(got.complete);
      CHECK(got.rows == ((turns & 1) ? format.columns : format.rows));
      CHECK(Mismatches(format, got, flipH, flipV, turns) == 0);
    }
  }
}

TEST_CASE("stored quarter turns outside 0..3 count modulo 4") {
  CHECK(vq::BandOrientationOf(false, false, 5) == vq::BandOrientationOf(false, false, 1));
  CHECK(vq::BandOrientationOf(true, false, -1) == vq::BandOrientationOf(true, false, 3));
  // 32767 is 4 x 8191 + 3, the same as three turns.
  CHECK(vq::BandOrientationOf(true, true, 32767) == vq::BandOrientationOf(true, true, 3));
}

TEST_CASE("a host that asks for interleaved samples gets them pixel by pixel") {
  for (const BandFormat& format :
       {Format(150, 120, 8, 3, 3), Format(80, 70, 16, 3, 3), Format(60, 50, 8, 4, 3)}) {
    FakeBandSource source(format);
    const Received got = Deliver(format, {}, HostSampleLayout::Interleaved, source);
    REQUIRE(got.complete);
    // Expected knows nothing of the layout: interleaving may move samples in memory but must not
    // change which value belongs to which plane.
    CHECK(Mismatches(format, got, false, false, 0) == 0);
  }
}

TEST_CASE("images the host cannot hold are refused") {
  // 32767 is the last size accepted on either side, and both sides may reach it together.
  CHECK(vq::IsDeliverableFormat(Format(32767, 32767, 8, 3, 3)));
  CHECK_FALSE(vq::IsDeliverableFormat(Format(32768, 100, 8, 3, 3)));
  CHECK_FALSE(vq::IsDeliverableFormat(Format(100, 40000, 16, 3, 3)));
  CHECK_FALSE(vq::IsDeliverableFormat(Format(0, 100, 8, 1, 1)));
  CHECK_FALSE(vq::IsDeliverableFormat(Format(100, 100, 12, 3, 3)));
  CHECK_FALSE(vq::IsDeliverableFormat(Format(100, 100, 8, 1, 3)));  // three channels, one plane
  // Line art is accepted with a single plane only.
  CHECK_FALSE(vq::IsDeliverableFormat(Format(100, 100, 1, 3, 3)));
}

TEST_CASE("a run that fails or ends early gives a failure, never a short image") {
  const BandFormat format = Format(1000, 400, 8, 3, 3);
  SUBCASE("a failed read") {
    FakeBandSource source(format);
    source.failAtRow = 640;
    CHECK_FALSE(Deliver(format, {}, HostSampleLayout::Planar, source).complete);
  }
  SUBCASE("the last line arrives too soon") {
    FakeBandSource source(format);
    // One row short of the 1000 expected, the smallest gap that must still be reported.
    source.endAtRow = 999;
    CHECK_FALSE(Deliver(format, {}, HostSampleLayout::Planar, source).complete);
  }
  SUBCASE("without buffers nothing is delivered") {
    FakeBandSource source(format);
    // AllocateBuffers is left out on purpose. Next must then fail before it touches the source,
    // which the count of reads confirms.
    BandEngine engine(format, {}, HostSampleLayout::Planar);
    HostBand band;
    CHECK(engine.Next(source, &band) == BandStep::Failed);
    CHECK(source.reads == 0);
  }
}

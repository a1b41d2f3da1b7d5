// The scaled band reader: a double-size stream halved, smoothed and resampled to the output.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "filters/scaled_band_reader.h"
#include "filters/test_pictures.h"

using namespace vq;

namespace {

struct Result {
  std::vector<std::uint8_t> rows;
  int calls = 0;
};

// Reads the whole output through the reader in bands of `band` rows, the chain giving at
// most `chainRows` rows a time; every chain row is asked for once, in order.
Result ReadAll(const std::vector<std::uint8_t>& source, const ScaledBandShape& shape, int band,
               int chainRows) {
  ScaledBandReader reader(shape);
  std::int32_t nextChainRow = 0;
  const SourceRowRead chain = [&](bool, std::uint8_t* to, std::int32_t first, std::int32_t count,
                                  std::int32_t* delivered) {
    // A reader that asked again for a row or skipped one would fail here.
    REQUIRE(first == nextChainRow);
    // The chain may hand over fewer rows than requested and must not run past the source: with 40
    // rows, a request for 6 at row 36 gets at most 4.
    const std::int32_t n = std::min({count, chainRows, shape.sourceRows - first});
    std::memcpy(to, source.data() + first * reader.SourceRowBytes(),
                static_cast<std::size_t>(n * reader.SourceRowBytes()));
    nextChainRow += n;
    *delivered = n;
    // True comes together with the last rows, not with an empty call after them.
    return nextChainRow >= shape.sourceRows;
  };
  Result result;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(band * reader.OutputRowBytes()));
  bool last = false;
  std::int32_t row = 0;
  // The call limit ends the loop if the reader does not report its last band; the row count below
  // then fails instead of the test hanging.
  while (!last && result.calls < 10000) {
    // A call may make fewer rows than the band holds, even 0 while the reader is still collecting
    // input; a negative count is a failure. The next request starts after the rows really made.
    const std::int32_t made = reader.ReadScaledBand(false, &last, out, row, band, chain);
    REQUIRE(made >= 0);
    result.rows.insert(result.rows.end(), out.begin(),
                       out.begin() + made * reader.OutputRowBytes());
    row += made;
    ++result.calls;
  }
  CHECK(row == shape.outputHeight);
  CHECK(nextChainRow == shape.sourceRows);
  return result;
}

}  // namespace

TEST_CASE("at half size every output sample averages a 4 x 4 block twice over") {
  const int w = 24;  // source columns
  const int h = 40;  // source rows
  const auto source = test::EdgePicture<std::uint8_t>(w, h, 1, 255, 40);
  const auto s = [&](int x, int y) { return int{source[y * w + x]}; };
  const int hw = w / 2;
  const int hh = h / 2;
  // First stage: each 2 x 2 block becomes one sample, rounded down. 10, 11, 11, 11 sum to 43, and
  // 43 >> 2 is 10.
  std::vector<int> half(hw * hh);
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x)
      half[y * hw + x] =
          (s(2 * x, 2 * y) + s(2 * x + 1, 2 * y) + s(2 * x, 2 * y + 1) + s(2 * x + 1, 2 * y + 1)) >>
          2;
  // Second stage: the mean of each half-size sample with its right, lower and diagonal neighbours,
  // again rounded down. Samples x and x + 1 cover source columns 2x to 2x + 3, so neighbouring
  // outputs overlap.
  std::vector<int> expected(hw * hh);
  for (int y = 0; y < hh - 1; ++y) {
    for (int x = 0; x < hw - 1; ++x) {
      expected[y * hw + x] = (half[y * hw + x] + half[y * hw + x + 1] + half[(y + 1) * hw + x] +
                              half[(y + 1) * hw + x + 1]) >>
                             2;
    }
    // The last column has no right neighbour and repeats the one before it; the last row does the
    // same below.
    expected[y * hw + hw - 1] = expected[y * hw + hw - 2];
  }
  std::copy_n(expected.begin() + (hh - 2) * hw, hw, expected.begin() + (hh - 1) * hw);
  ScaledBandShape shape{w, h, hw, hh, 1, 8, 6};
  for (const int band : {1, 3, 20}) {
    for (const int chain : {1, 5, 64}) {
      CAPTURE(band);
      CAPTURE(chain);
      // 64 exceeds the 40 source rows, so the whole picture may arrive at once. With 6, a chain
      // giving 1 or 5 rows a time falls short of a full request. The output must not depend on how
      // either side is split.
      shape.rowsPerCall = chain == 64 ? 64 : 6;
      const Result got = ReadAll(source, shape, band, chain);
      REQUIRE(got.rows.size() == expected.size());
      CHECK(std::equal(got.rows.begin(), got.rows.end(), expected.begin()));
    }
  }
}

TEST_CASE("reducing and enlarging reach every output row within the samples' range") {
  struct Case {
    int outputWidth;
    int outputHeight;
    int planes;
  };
  // Below half size the rows are interpolated linearly, above it by cubic convolution.
  const Case cases[] = {{7, 9, 3}, {30, 33, 1}, {31, 45, 3}};
  // The halved source is 20 x 22, so 7 x 9 reduces it further while the other two sizes enlarge
  // it; 45 rows even exceed the 44 of the source.
  for (const Case& c : cases) {
    CAPTURE(c.outputHeight);
    const int w = 40;
    const int h = 44;
    const auto source16 = test::EdgePicture<std::uint16_t>(w, h, c.planes, 65535, 0);
    std::vector<std::uint8_t> source(source16.size() * 2);
    std::memcpy(source.data(), source16.data(), source.size());
    const ScaledBandShape shape{w, h, c.outputWidth, c.outputHeight, c.planes, 16, 8};
    const Result got = ReadAll(source, shape, 4, 3);
    // Counted in bytes, two per sample: 7 * 9 * 3 * 2 = 378 for the first case.
    REQUIRE(got.rows.size() ==
            static_cast<std::size_t>(c.outputWidth) * c.outputHeight * c.planes * 2);
    // The picture holds two levels and a brighter square: nothing far beyond them (cubic
    // convolution rings a little at edges).
    const auto* samples = reinterpret_cast<const std::uint16_t*>(got.rows.data());
    const auto [lo, hi] = std::minmax_element(samples, samples + got.rows.size() / 2);
    const auto [slo, shi] = std::minmax_element(source16.begin(), source16.end());
    CHECK(*lo >= *slo - 6000);
    CHECK(*hi <= *shi + 6000);
    // A blank result would pass the two range checks, so some contrast is required as well.
    CHECK(*hi > *lo);
  }
}

TEST_CASE("an end request passes to the chain and drops what is held") {
  const ScaledBandShape shape{8, 20, 4, 10, 1, 8, 6};
  ScaledBandReader reader(shape);
  bool askedToEnd = false;
  const SourceRowRead chain = [&](bool end, std::uint8_t* to, std::int32_t, std::int32_t count,
                                  std::int32_t* delivered) {
    // Remembers an end request from any call. The chain still delivers rows then and does not
    // report its end, so the 0 expected below has to come from the reader itself.
    askedToEnd = askedToEnd || end;
    std::memset(to, 100, static_cast<std::size_t>(count * 8));
    *delivered = count;
    return false;
  };
  std::vector<std::uint8_t> out(40);
  bool last = false;
  // Rows must come out first, so that the reader is in mid-picture when the end request arrives.
  CHECK(reader.ReadScaledBand(false, &last, out, 0, 2, chain) > 0);
  CHECK(reader.ReadScaledBand(true, &last, out, 2, 2, chain) == 0);
  CHECK(askedToEnd);
}

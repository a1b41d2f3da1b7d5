// The band filter: bands of any size give the picture filtered in one piece.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "filters/band_sharpening.h"
#include "filters/test_pictures.h"

using namespace vq;

namespace {

// A test picture as raw bytes, its rows packed without padding and the planes of a row counted in
// its length. `depth` is in bits per sample, 8 or 16.
struct Picture {
  std::vector<std::uint8_t> bytes;
  int width;
  int height;
  int planes;
  int depth;
  // Bytes from one row to the next over all planes: 29 pixels, 3 planes and 16 bits give 29 * 3 *
  // 16 / 8 = 174.
  [[nodiscard]] std::int64_t Stride() const { return std::int64_t{width} * planes * depth / 8; }
};

Picture Make(int width, int height, int planes, int depth) {
  Picture p{{}, width, height, planes, depth};
  if (depth == 16) {
    const auto s = test::EdgePicture<std::uint16_t>(width, height, planes, 65535, 25);
    p.bytes.resize(s.size() * 2);
    // The samples keep the machine's byte order, since the filter is handed bytes at both depths.
    std::memcpy(p.bytes.data(), s.data(), p.bytes.size());
  } else {
    p.bytes = test::EdgePicture<std::uint8_t>(width, height, planes, 255, 25);
  }
  return p;
}

// The picture through the band filter in bands of the sizes given (repeated), as delivered.
std::vector<std::uint8_t> InBands(const Picture& pic, BandSharpening& filter,
                                  const std::vector<int>& sizes, int* calls = nullptr) {
  const std::int64_t stride = pic.Stride();
  std::vector<std::uint8_t> delivered;
  std::vector<std::uint8_t> band;
  int row = 0;
  for (std::size_t i = 0; row < pic.height; ++i) {
    const int n = std::min(sizes[i % sizes.size()], pic.height - row);
    // The spare rows make room for rows the filter held back from earlier bands and hands over
    // with this one. Their count is asked anew for each band, and the zero fill keeps pixels of
    // the previous band from passing for output.
    band.assign(static_cast<std::size_t>((n + filter.ExtraRows()) * stride), 0);
    std::memcpy(band.data(), pic.bytes.data() + row * stride, static_cast<std::size_t>(n * stride));
    row += n;
    // No valid row count is negative, so the check after the call also fails if `ready` was never
    // written.
    std::int32_t ready = -1;
    // Worked out after `row` has moved on, so it is true for the band that reaches the bottom. The
    // filter must then give out all it still holds, or the result falls short of the height.
    const bool last = row == pic.height;
    REQUIRE((pic.planes == 3 ? filter.SharpenBandPlanar(band, n, stride, last, &ready)
                             : filter.SharpenBand(band, n, stride, last, &ready)));
    REQUIRE(ready >= 0);
    // `ready` may be smaller or larger than `n`: rows wait until their lower neighbours have
    // arrived and come out with a later band.
    delivered.insert(delivered.end(), band.begin(), band.begin() + ready * stride);
    if (calls != nullptr) ++*calls;
  }
  return delivered;
}

SharpenParams Strong(UsmMatrixSize matrix, bool grain) {
  SharpenParams p;
  p.matrix = matrix;
  p.grain = grain;
  p.intensity = 120;
  p.threshold = 0;
  return p;
}

}  // namespace

TEST_CASE("bands of any size give the same pixels as one piece") {
  struct Case {
    UsmMatrixSize matrix;
    bool grain;
    int margin;
  };
  // Without grain the margin is the matrix radius: 1, 2 and 3 rows for 3 x 3, 5 x 5 and 7 x 7.
  // With grain even the 3 x 3 matrix is given 3.
  const Case cases[] = {{UsmMatrixSize::ThreeByThree, false, 1},
                        {UsmMatrixSize::FiveByFive, false, 2},
                        {UsmMatrixSize::SevenBySeven, false, 3},
                        {UsmMatrixSize::ThreeByThree, true, 3}};
  // Bands shorter than the filter's border among them, and a first band of one row.
  const std::vector<std::vector<int>> bandings = {{1, 2, 64}, {5}, {333, 1, 1, 2, 90}, {2}};
  // The sizes repeat until the height is reached: 333, 1, 1, 2, 90 add up to 427, so two rounds
  // cover 854 of the 1000 rows and the next band of 333 is cut to 146.
  for (const Case& c : cases) {
    for (const int depth : {8, 16}) {
      for (const int planes : {1, 3}) {
        CAPTURE(static_cast<int>(c.matrix));
        CAPTURE(c.grain);
        CAPTURE(depth);
        CAPTURE(planes);
        const Picture pic = Make(29, 1000, planes, depth);
        const SharpenParams p = Strong(c.matrix, c.grain);
        BandSharpening whole(p, true, c.margin, pic.width, depth);
        const std::vector<std::uint8_t> expected = InBands(pic, whole, {pic.height});
        REQUIRE(expected.size() == pic.bytes.size());
        // Without this, a filter that changed nothing would pass the comparisons below.
        CHECK(expected != pic.bytes);
        for (const auto& sizes : bandings) {
          CAPTURE(sizes[0]);
          BandSharpening banded(p, true, c.margin, pic.width, depth);
          CHECK(InBands(pic, banded, sizes) == expected);
        }
      }
    }
  }
}

TEST_CASE("one piece is filtered row by row from the unfiltered neighbours") {
  const Picture pic = Make(31, 40, 1, 8);
  const SharpenParams p = Strong(UsmMatrixSize::FiveByFive, false);
  BandSharpening filter(p, true, 2, pic.width, 8);
  const std::vector<std::uint8_t> out = InBands(pic, filter, {pic.height});
  const auto row = [&](const std::vector<std::uint8_t>& v, int y) {
    return std::vector<std::uint8_t>(v.begin() + y * pic.width, v.begin() + (y + 1) * pic.width);
  };
  for (const int y : {0, 1, 38, 39}) CHECK(row(out, y) == row(pic.bytes, y));  // the edges pass
  SharpenScratch scratch;
  for (int y = 2; y < 38; ++y) {
    // Seven row pointers with row `y` at index 3, whatever the matrix size. Rows outside the
    // picture repeat the edge row: for y = 2, k = 0 asks for row -1 and gets row 0.
    GreyRows<std::uint8_t> rows{};
    for (int k = 0; k < 7; ++k) {
      rows.rows[k] = pic.bytes.data() + std::clamp(y + k - 3, 0, pic.height - 1) * pic.width;
    }
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(pic.width));
    rows.out = expected.data();
    SharpenRowGray8(rows, pic.width, p, scratch);
    CHECK(row(out, y) == expected);
  }
}

TEST_CASE("rows pass in order and add up to the height for types without a filter") {
  const Picture pic = Make(17, 50, 1, 16);
  BandSharpening filter(Strong(UsmMatrixSize::SevenBySeven, false), false, 1, pic.width, 16);
  int calls = 0;
  CHECK(InBands(pic, filter, {1, 4, 3}, &calls) == pic.bytes);
  // The sizes 1, 4, 3 cover 48 rows in 18 calls, and two bands of one row finish the 50, so 20
  // calls are counted.
  CHECK(calls > 10);
  // A second image through the same filter starts afresh.
  CHECK(InBands(pic, filter, {7}) == pic.bytes);
}

TEST_CASE("a row stride beyond the plane leaves the rest of each row alone") {
  // Two planes per row; only the first is the band filter's.
  Picture pic = Make(23, 30, 2, 8);
  const SharpenParams p = Strong(UsmMatrixSize::ThreeByThree, false);
  // The filter is told a plane width of 23 bytes while InBands passes a stride of 46, so the
  // second half of each row is outside its plane.
  BandSharpening filter(p, true, 1, pic.width, 8);
  const std::vector<std::uint8_t> out = InBands(pic, filter, {4});
  bool firstChanged = false;
  for (int y = 0; y < pic.height; ++y) {
    for (int x = 0; x < pic.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * 2 * pic.width + x;
      CHECK(out[at + pic.width] == pic.bytes[at + pic.width]);
      firstChanged = firstChanged || out[at] != pic.bytes[at];
    }
  }
  CHECK(firstChanged);
}

TEST_CASE("a band that does not fit its buffer is refused") {
  BandSharpening filter(SharpenParams{}, true, 2, 10, 8);
  // Room for exactly 5 rows of 10 bytes. The second call would have to deliver 5 new and 4 carried
  // rows, 90 bytes in a buffer of 50.
  std::vector<std::uint8_t> band(5 * 10);
  std::int32_t ready = 7;
  CHECK(filter.SharpenBand(band, 5, 10, false, &ready));       // the first band needs no room yet
  CHECK_FALSE(filter.SharpenBand(band, 5, 10, true, &ready));  // the next brings 4 carried rows
  CHECK(ready == 0);
  CHECK_FALSE(filter.SharpenBand(band, 1, 5, true, &ready));  // a stride below the plane
}

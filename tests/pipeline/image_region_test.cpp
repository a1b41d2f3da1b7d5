/*
 * Exercises a rectangular block of 16-bit samples: allocation and addressing, copies in and out,
 * mean and variance over a four-cornered area, and a raw dump to disk. The tests fill regions with
 * values computed from column, row and plane, so a wrong step between samples shows up as a wrong
 * number.
 */
#include <doctest/doctest.h>

#include <numeric>
#include <vector>

#include "core/scratch_folder.h"
#include "pipeline/image_region.h"

namespace vq {

TEST_CASE("a region allocates only a real rectangle with planes") {
  // Left equals right, so the rectangle has no columns.
  ImageRegion empty(4, 0, 4, 3, 3);
  CHECK_FALSE(empty.Allocate());
  ImageRegion flat(0, 0, 4, 3, 0);
  CHECK_FALSE(flat.Allocate());
  ImageRegion region(2, 1, 6, 4, 3);
  REQUIRE(region.Allocate());
  CHECK(region.ContainsPixel(5, 3));
  // The right edge is exclusive: column 6 is outside, although a rectangle ending at 6 still fits.
  CHECK_FALSE(region.ContainsPixel(6, 3));
  CHECK(region.ContainsRect({2, 1, 6, 4}));
  CHECK_FALSE(region.ContainsRect({2, 1, 7, 4}));
  CHECK(region.IsPlanar());
  CHECK_FALSE(region.IsInterleaved());
  CHECK(region.SampleAddr(1, 1, 0) == nullptr);
  // Planar with 4 columns and 3 rows, so a plane takes 12 samples. Pixel (3, 2) is column 1, row 1
  // of the region: 12 for plane 1, 1 for the column, 4 for the row, 17 in all.
  CHECK(region.SampleAddr(3, 2, 1) == region.FirstPixel() + 1 * 12 + 1 + 1 * 4);
}

TEST_CASE("copies move samples between matching layouts only") {
  constexpr std::int32_t w = 4;
  constexpr std::int32_t h = 2;
  std::vector<std::uint16_t> interleaved(w * h * 3);
  std::iota(interleaved.begin(), interleaved.end(), 1);
  // Steps in samples, not bytes: w * 3 to the next row, 3 to the next pixel, 1 to the next plane.
  const SampleLayout packed{w * 3, 3, 1};

  ImageRegion planar(0, 0, w, h, 3);
  REQUIRE(planar.Allocate());
  CHECK_FALSE(planar.CopyIn(interleaved.data(), {0, 0, w, h}, 3, packed));

  ImageRegion same(0, 0, w, h, 3, packed);
  REQUIRE(same.Allocate());
  REQUIRE(same.CopyIn(interleaved.data(), {0, 0, w, h}, 3, packed));
  std::uint16_t pixel[3];
  REQUIRE(same.GetPixel(pixel, 2, 1, 3));
  // Pixel (2, 1) starts at index 18; counting began at 1, so its channels hold 19, 20 and 21.
  CHECK(pixel[0] == interleaved[(1 * w + 2) * 3]);
  CHECK(pixel[2] == interleaved[(1 * w + 2) * 3 + 2]);
  // The plane count must match the region's, even when fewer are asked for.
  CHECK_FALSE(same.GetPixel(pixel, 2, 1, 1));

  std::vector<std::uint16_t> back(w * h * 3, 0);
  REQUIRE(same.CopyOut(back.data(), {0, 0, w, h}, 3, packed));
  CHECK(back == interleaved);
  CHECK_FALSE(same.CopyOut(back.data(), {0, 0, w + 1, h}, 3, packed));
}

TEST_CASE("channel statistics over a quadrilateral in either winding") {
  // 4 x 4 pixels on a 4 x 4 inch rectangle: pixel (x, y) has value 100 x + y in plane 0.
  ImageRegion region(0, 0, 4, 4, 1);
  REQUIRE(region.Allocate());
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 4; ++x)
      *region.SampleAddr(x, y, 0) = static_cast<std::uint16_t>(100 * x + y);
  // Four units over four pixels makes one unit a pixel, so the corners below read as pixel
  // coordinates.
  region.SetPhysicalRect({0, 0, 4, 4});
  const double scale = 1.0;

  const CornerQuad clockwise{{{1, 1}, {3, 1}, {3, 3}, {1, 3}}};
  const CornerQuad anticlockwise{{{1, 1}, {1, 3}, {3, 3}, {3, 1}}};
  double mean[2] = {0, 0};
  double variance[2] = {0, 0};
  REQUIRE(region.ChannelStats(&mean[0], &variance[0], clockwise, &scale));
  REQUIRE(region.ChannelStats(&mean[1], &variance[1], anticlockwise, &scale));
  // Pixels 1..2 in both axes: values 101, 102, 201, 202.
  CHECK(mean[0] == doctest::Approx(151.5));
  CHECK(mean[1] == doctest::Approx(mean[0]));
  // The squared deviations sum to 10001 and are divided by n - 1 = 3, giving about 3333.67.
  CHECK(variance[0] == doctest::Approx((2 * 50.5 * 50.5 + 2 * 49.5 * 49.5) / 3));
  CHECK(variance[1] == doctest::Approx(variance[0]));

  // Surrounds only the centre of pixel (2, 2), at 2.5. With one sample n - 1 is zero, and the
  // variance must come out as 0.
  const CornerQuad onePixel{{{2.1, 2.1}, {2.9, 2.1}, {2.9, 2.9}, {2.1, 2.9}}};
  REQUIRE(region.ChannelStats(&mean[0], &variance[0], onePixel, &scale));
  CHECK(mean[0] == doctest::Approx(202));
  CHECK(variance[0] == 0);

  // Starts past the centre at 2.5 and ends before 3.5, so there is nothing to average and the call
  // must fail.
  const CornerQuad between{{{2.6, 2.6}, {2.9, 2.6}, {2.9, 2.9}, {2.6, 2.9}}};
  CHECK_FALSE(region.ChannelStats(&mean[0], &variance[0], between, &scale));
}

TEST_CASE("a raw dump is interleaved and named by its size") {
  test::ScratchFolder folder;
  ImageRegion region(0, 0, 4, 2, 3);
  REQUIRE(region.Allocate());
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 4; ++x)
      for (int p = 0; p < 3; ++p)
        *region.SampleAddr(x, y, p) = static_cast<std::uint16_t>(0x100 * p + x);
  const std::string prefix = folder.File("dump");
  region.DumpRawWhole(prefix);
  const auto bytes = test::ReadWholeFile(prefix + "4x2c3_16.raw");
  REQUIRE(bytes.size() == 48);
  // Second pixel of the first row: planes 0, 1, 2 as little-endian words.
  CHECK(bytes[6] == 1);
  CHECK(bytes[7] == 0);
  CHECK(bytes[8] == 1);
  CHECK(bytes[9] == 1);
  CHECK(bytes[10] == 1);
  CHECK(bytes[11] == 2);
}

}  // namespace vq

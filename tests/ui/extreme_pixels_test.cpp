/*
 * Checks the two-step search for the darkest or brightest pixels: FindExtremePixelSum yields the
 * extreme sum of red, green and blue, and MarkPixelsWithSum then recolours the pixels having that
 * sum and returns one position. Both steps must get the same rectangle and spans, or the sum may
 * belong to a pixel that the second step does not visit. The pictures are grey, so a sum is three
 * times the grey value.
 */
#include <doctest/doctest.h>

#include <vector>

#include "ui/extreme_pixels.h"
#include "ui/grey_test_picture.h"  // tests/ui

using vq::DibPoint;
using vq::DibRect;

namespace {

using Image = vq::test::GreyTestPicture<6, 5>;

// Only columns 2 and 3 of every row.
bool MiddleSpan(const void*, std::int32_t, std::int32_t* left, std::int32_t* right) {
  *left = 2;
  *right = 4;
  return true;
}

}  // namespace

TEST_CASE("the darkest pixels are found, all marked, and the last in row order is the point") {
  Image im;
  im.Set(1, 1, 10);
  im.Set(4, 3, 10);
  im.Set(0, 4, 5);  // darker, but outside the searched rectangle
  const DibRect rect{1, 0, 6, 4};
  const auto sum = vq::FindExtremePixelSum(im.View(), rect, nullptr, false);
  REQUIRE(sum);
  CHECK(*sum == 30);
  // Both pixels of grey 10 match the sum 3 * 10 = 30 and are recoloured; the returned point is (4,
  // 3) because row 3 comes after row 1.
  const auto point = vq::MarkPixelsWithSum(im.View(), rect, nullptr, *sum);
  REQUIRE(point);
  CHECK(*point == DibPoint{4, 3});
  CHECK(im.Grey(1, 1) == 255);  // dark pixels are marked white
  CHECK(im.Grey(4, 3) == 255);
  CHECK(im.Grey(0, 4) == 5);
  CHECK(im.Grey(2, 2) == 100);
}

TEST_CASE("the brightest pixel within the spans, marked black") {
  Image im;
  // Brighter than the pixel expected below, so ignoring the spans would give 750 instead of 600.
  im.Set(5, 0, 250);  // outside the spans
  im.Set(3, 2, 200);
  const vq::RowSpans spans{&MiddleSpan, nullptr};
  const DibRect all{0, 0, Image::kWidth, Image::kHeight};
  const auto sum = vq::FindExtremePixelSum(im.View(), all, &spans, true);
  REQUIRE(sum);
  CHECK(*sum == 600);
  CHECK(vq::MarkPixelsWithSum(im.View(), all, &spans, *sum) == DibPoint{3, 2});
  CHECK(im.Grey(3, 2) == 0);
}

TEST_CASE("nothing to search: the start value and no point; other depths are refused") {
  Image im;
  const DibRect outside{10, 10, 20, 20};
  CHECK(vq::FindExtremePixelSum(im.View(), outside, nullptr, false) == vq::kDarkestStartSum);
  // 300 is the sum of the background grey 100, so the rectangle alone is the reason that nothing
  // is found.
  CHECK_FALSE(vq::MarkPixelsWithSum(im.View(), outside, nullptr, 300).has_value());
  // Looks at the same bytes as 8-bit pixels. A refused depth gives an empty result, unlike an
  // empty rectangle, which gives the start value.
  const vq::DibView grey =
      vq::ViewRows(im.bytes.data(), Image::kWidth, Image::kHeight, Image::kWidth, 8);
  CHECK_FALSE(vq::FindExtremePixelSum(grey, {0, 0, 6, 5}, nullptr, true).has_value());
}

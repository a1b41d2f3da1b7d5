/*
 * Checks which pixels of a preview are measured and what comes out. A region combines a rectangle
 * with an outline that may be turned, and the outline cuts each row it crosses to a span. The
 * histogram count and the mean colour both work on such a region.
 */
#include "tone/measured_region.h"

#include <doctest/doctest.h>

#include <vector>

namespace vq {
namespace {

// A 32-bit image that starts black, with its bytes in the order blue, green, red. Pixels gives a
// view into `bits`, so the image must outlive what it returns.
struct Image {
  int width, height;
  std::vector<std::uint8_t> bits;
  Image(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>(w * h * 4), 0) {}
  void Set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = &bits[static_cast<std::size_t>((y * width + x) * 4)];
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
  [[nodiscard]] PreviewPixels Pixels() const { return {bits.data(), width, height, 32, width * 4}; }
};

TEST_CASE("inset and intersection of the counting rectangle") {
  // The percentage is shared by two opposite sides: 10 % of 200 is 20, which takes 10 off the left
  // and 10 off the right.
  const IntRect box = InsetPixelBox({0, 0, 200, 100}, 10);
  CHECK(box.left == 10);
  CHECK(box.top == 5);
  CHECK(box.right == 190);
  CHECK(box.bottom == 95);
  CHECK(InsetPixelBox({0, 0, 100, 100}, 95).left == 40);  // limited to 80 %
  const IntRect cut = IntersectPixelBoxes({-5, -5, 50, 50}, {0, 0, 20, 30});
  CHECK(cut.right == 20);
  CHECK(cut.bottom == 30);
}

TEST_CASE("the outline limits each row; rows it misses count the whole rectangle") {
  Image image(20, 20);
  MeasuredRegion region;
  region.rect = {0, 0, 20, 20};
  region.outline = RotatedOutline({5, 5, 15, 15}, 0.0f);
  // All pixels are black, so the total shows only how many were counted: 110 + 180 = 290.
  FrameHistograms h;
  HistogramCounter counter(h, nullptr, nullptr);
  CountRegionHistograms(image.Pixels(), region, counter);
  // Rows 5..15 give columns 5..14 (10 pixels); the other 9 rows give 20 each.
  CHECK(HistogramTotal(h[HistogramChannel::Red]) == 11 * 10 + 9 * 20);

  // A quarter turn of a wide box is a tall one.
  const Outline turned = RotatedOutline({0, 8, 20, 12}, 1.5707964f);
  // The 20 x 4 box turns about its centre at 10, 10 and then covers columns 8 to 12. Row 3 lies
  // outside the unturned box. A width of 3 is accepted, as the rounded angle can push an edge past
  // a whole column.
  const RowSpan span = OutlineRowSpan(turned, 3, {0, 0, 20, 20});
  CHECK(span.begin >= 8);
  CHECK(span.end <= 12);
  CHECK(span.end - span.begin >= 3);
  // Left edges round up, right edges truncate.
  const Outline skewed{{{2.3, 0}, {7.7, 0}, {7.7, 10}, {2.3, 10}}};
  const RowSpan cut = OutlineRowSpan(skewed, 4, {0, 0, 20, 20});
  CHECK(cut.begin == 3);
  CHECK(cut.end == 7);
  CHECK(OutlineRowSpan(skewed, 4, {4, 0, 6, 20}).begin == 4);  // limited to the rectangle
}

TEST_CASE("mean colour of the pixels within a level range") {
  Image image(4, 1);
  image.Set(0, 0, 10, 10, 10);
  image.Set(1, 0, 100, 90, 80);
  image.Set(2, 0, 101, 91, 82);
  image.Set(3, 0, 250, 250, 250);
  MeasuredRegion region;
  region.rect = {0, 0, 4, 1};
  region.outline = RotatedOutline(region.rect, 0.0f);
  // The pixels at 10 and 250 fall outside 50 to 200, which leaves the middle two. Their blue
  // values 80 and 82 give 81 exactly.
  const MeanColour mean = MeanColourInLevelRange(image.Pixels(), region, 50, 200, nullptr, nullptr);
  CHECK(mean.red == 101);  // 100.5 rounds up
  CHECK(mean.green == 91);
  CHECK(mean.blue == 81);
  const MeanColour none =
      MeanColourInLevelRange(image.Pixels(), region, 251, 255, nullptr, nullptr);
  // With no pixel in the range the mean is 0 and nothing is divided by a zero count.
  CHECK(none.red == 0);
  region.negative = true;  // levels 245 read as 5..
  // The levels are mirrored before the range is tested: the last pixel reads 255 - 250 = 5 and is
  // the only one within 0 to 10.
  CHECK(MeanColourInLevelRange(image.Pixels(), region, 0, 10, nullptr, nullptr).red == 5);
}

}  // namespace
}  // namespace vq

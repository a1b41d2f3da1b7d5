/*
 * Checks the groundwork for bitmap passes: row strides and block sizes, the view of a packed
 * block, clipping, and the simple fills, shades and copies. Layout functions return an empty
 * optional for sizes or depths they refuse, so results are tested before use. The drawing cases
 * change a TestImage through its view and compare exact values, which pins down the rounding.
 */
#include "ui/dib_pixel_ops.h"

#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "ui/dib_test_image.h"

using namespace vq;

TEST_CASE("bitmap layouts") {
  // Rows are rounded up to a multiple of four bytes: 3 * 3 = 9 becomes 12.
  CHECK(DibStride(3, 24) == 12u);
  CHECK(DibStride(5, 32) == 20u);
  CHECK(DibStride(1, 8) == 4u);
  // The height comes first, then the width. Two rows of 12 bytes make 24, and the last argument
  // asks for top-down rows, which the header records as a negative height.
  const auto small = PlanDib(2, 3, 24, true);
  REQUIRE(small);
  CHECK(small->header.imageSize == 24);
  CHECK(small->header.height == -2);
  CHECK(small->header.xPixelsPerMetre == 7874);
  CHECK(small->blockSize == 40 + 24);
  CHECK_FALSE(PlanDib(2, 3, 16, false));
  CHECK_FALSE(PlanDib(-1, 3, 24, false));
  CHECK_FALSE(PlanDib(0x10000, 0x10000, 32, false));  // 16 GiB: the size overflows 32 bits
  CHECK_FALSE(DibStride(0x7FFFFFFF, 32));
}

TEST_CASE("a packed bitmap view checks the block") {
  const auto plan = PlanDib(2, 3, 24, false);
  REQUIRE(plan);
  std::vector<std::uint8_t> block(plan->blockSize);
  // Copied bytewise, because a byte buffer holds no DibHeader object to assign to.
  std::memcpy(block.data(), &plan->header, sizeof plan->header);
  const auto view = ViewPackedDib(block.data(), block.size());
  REQUIRE(view);
  CHECK(view->pixels == block.data() + 40);
  CHECK(view->height == 2);
  // One byte short of header plus pixels is enough to refuse the block.
  CHECK_FALSE(ViewPackedDib(block.data(), block.size() - 1));
  DibHeader withTable = plan->header;
  // Two entries of 4 bytes would need 40 + 8 + 24 = 72 bytes, but the block has 64.
  withTable.coloursUsed = 2;  // a colour table that does not fit the block
  std::memcpy(block.data(), &withTable, sizeof withTable);
  CHECK_FALSE(ViewPackedDib(block.data(), block.size()));
}

TEST_CASE("rectangles are clipped to the bitmap") {
  // An empty result has equal edges and never reversed ones, so a loop from left to right or top
  // to bottom ends at once.
  const struct {
    DibRect in, out;
  } cases[] = {
      {{-5, -3, 2, 1}, {0, 0, 2, 1}},   {{1, 1, 99, 99}, {1, 1, 4, 3}},
      {{2, 5, 3, 9}, {2, 3, 3, 3}},  // top below the last row: nothing visited
      {{3, 1, 1, 2}, {1, 1, 1, 2}},  // left beyond right
      {{-9, -9, -1, -1}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const DibRect r = ClipDibRect(c.in, 4, 3);
    CHECK(r.left == c.out.left);
    CHECK(r.top == c.out.top);
    CHECK(r.right == c.out.right);
    CHECK(r.bottom == c.out.bottom);
  }
}

TEST_CASE("shading, inversion and fills") {
  TestImage image(2, 1, 24);
  image.Set(0, 0, 200, 101, 0);
  image.Set(1, 0, 0, 101, 255);
  const TestImage original = image;
  ShadeDibRect(image.view, image.view.Bounds(), PreviewShade::Off);
  CHECK(image.bytes == original.bytes);
  // Dark halves a channel and rounds down: 101 becomes 50.
  ShadeDibRect(image.view, {0, 0, 1, 1}, PreviewShade::Dark);
  CHECK(image.At(0, 0) == Rgb{100, 50, 0});
  // Light goes halfway to white: (0 + 255) / 2 = 127 and (101 + 255) / 2 = 178.
  ShadeDibRect(image.view, {1, 0, 2, 1}, PreviewShade::Light);
  CHECK(image.At(1, 0) == Rgb{127, 178, 255});
  InvertDibRect(image.view, image.view.Bounds());
  CHECK(image.At(0, 0) == Rgb{155, 205, 255});

  TestImage quad(3, 2, 32);
  // A nonzero pattern shows whether the fill also clears the fourth byte.
  std::memset(quad.bytes.data(), 0x77, quad.bytes.size());
  FillDibColor(quad.view, MakeColourRef(1, 2, 3));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      CHECK(quad.At(x, y) == Rgb{1, 2, 3});
      CHECK(quad.Pixel(x, y)[3] == 0);
    }
}

TEST_CASE("horizontal gradients") {
  // A column gets start + difference * x / width, so the end colour itself is not reached. Column
  // 100 gives 100 at width 255 but 99 at width 256, and the last column gives 254 for both.
  for (int width : {255, 256}) {
    TestImage image(width, 2, 24);
    FillDibGradient(image.view, MakeColourRef(0, 0, 0), MakeColourRef(255, 255, 255), true);
    CHECK(image.At(0, 1) == Rgb{0, 0, 0});
    CHECK(image.At(100, 1).g == (width == 255 ? 100 : 99));
    CHECK(image.At(width - 1, 0).r == 254);
  }
  TestImage red(10, 1, 32);
  FillDibGradient(red.view, MakeColourRef(0, 40, 200), MakeColourRef(160, 40, 40), true);
  // Nine tenths of the way: 160 * 9 / 10 = 144 for red, and 200 - 144 = 56 for blue, which falls.
  CHECK(red.At(9, 0) == Rgb{144, 40, 56});  // the equal green channel stays constant
  TestImage grey(4, 1, 8);
  FillDibGradient(grey.view, 0, 0xFFFFFF, true);  // 8-bit rows are left alone
  CHECK(grey.bytes == TestImage(4, 1, 8).bytes);
}

TEST_CASE("rectangle copies between bitmaps of one shape") {
  TestImage a(4, 3, 24), b(4, 3, 24), other(4, 3, 32);
  // One pixel inside the first copied rectangle and one outside it.
  a.Set(1, 1, 9, 8, 7);
  a.Set(3, 2, 6, 5, 4);
  CopyDibRect(a.view, b.view, {1, 1, 2, 2});
  CHECK(b.At(1, 1) == Rgb{9, 8, 7});
  CHECK(b.At(3, 2) == Rgb{0, 0, 0});
  CopyDibRect(a.view, b.view, {-4, -4, 40, 40});  // cut at every edge
  CHECK(b.bytes == a.bytes);
  // The depths differ, so nothing is copied.
  CopyDibRect(a.view, other.view, a.view.Bounds());
  CHECK(other.bytes == TestImage(4, 3, 32).bytes);
}

/*
 * Runs the colour passes on small bitmaps and compares the pixels they leave, or the sums and
 * buckets they return, with figures worked out by hand or by a plain loop. A case fills a
 * TestImage, hands its view to a pass, which changes the buffer in place, and then reads back
 * single pixels or the whole buffer. Rectangles are half-open, and row spans may narrow them
 * further. The last case feeds awkward rectangles and 8-bit rows to the passes to show that they
 * stay inside the buffer.
 */
#include "ui/dib_colour_passes.h"

#include <doctest/doctest.h>

#include <cstring>

#include "ui/dib_test_image.h"

using namespace vq;

namespace {

// The result of f is cut to 8 bits, so a function that leaves 0..255 wraps round instead of
// saturating. Taking a plain function pointer means that lambdas passed here cannot capture.
ByteTable Table(int (*f)(int)) {
  ByteTable t{};
  for (int i = 0; i < 256; ++i) t[i] = std::uint8_t(f(i));
  return t;
}
// Changes no value, so whatever a pass does beyond its tables shows up alone in the result.
const ByteTable kIdentity = Table([](int v) { return v; });
// The weights add up to 100, so a neutral grey keeps its value. The division truncates: (10, 20,
// 31) gives 1821 / 100 = 18.
int WeightedGrey(int r, int g, int b) { return (r * 30 + g * 59 + b * 11) / 100; }

// Passes one column span per row: x in row .. row + 2 (a small staircase region).
bool Staircase(const void*, std::int32_t row, std::int32_t* left, std::int32_t* right) {
  // Returning false means that the row has no pixels at all, and left and right stay unset.
  if (row == 1) return false;
  *left = row;
  *right = row + 2;
  return true;
}
const RowSpans kStairs{Staircase, nullptr};

}  // namespace

TEST_CASE("tables applied to a rectangle match a plain per-pixel loop") {
  // Three different curves, so that a pass mixing up two channels cannot give the expected
  // picture.
  const ByteTable red = Table([](int v) { return 255 - v; });
  const ByteTable green = Table([](int v) { return v / 3; });
  const ByteTable blue = Table([](int v) { return (v * v) >> 8; });
  // At 24 bits a row of 37 pixels takes 111 bytes and is padded to 112; at 32 bits there is a
  // fourth byte per pixel instead. Both must come through unchanged.
  for (int bits : {24, 32}) {
    TestImage image(37, 9, bits);
    image.Scramble(bits);
    TestImage expected = image;
    // Leaves a border of untouched pixels on all four sides: columns 0..2 and 30..36, rows 0..1
    // and 8.
    const DibRect rect{3, 2, 30, 8};
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) {
        // Pixels lie in memory as blue, green, red.
        std::uint8_t* p = expected.Pixel(x, y);
        p[0] = blue[p[0]];
        p[1] = green[p[1]];
        p[2] = red[p[2]];
      }
    ApplyLutsToDibRect(image.view, red, green, blue, rect, nullptr, nullptr);
    // Comparing whole buffers also covers the border, the row padding and the fourth bytes.
    CHECK(image.bytes == expected.bytes);
  }
}

TEST_CASE("the display colour grid replaces the tables' result") {
  // 1024 x 32 pixels are exactly 32 x 32 x 32 cells. Rows of 32-bit pixels have no padding, so
  // cell i starts at byte i * 4.
  TestImage grid(1024, 32, 32);
  for (int i = 0; i < 32 * 32 * 32; ++i) {
    // A cell stores its own three indices, so the colour that comes out tells which cell was
    // looked up.
    std::uint8_t* cell = grid.bytes.data() + i * 4;
    cell[0] = std::uint8_t(i & 31);         // blue index
    cell[1] = std::uint8_t((i >> 5) & 31);  // green index
    cell[2] = std::uint8_t(i >> 10);        // red index
  }
  TestImage image(2, 1, 24);
  image.Set(0, 0, 255, 64, 8);
  ApplyLutsToDibRect(image.view, kIdentity, kIdentity, kIdentity, image.view.Bounds(), nullptr,
                     &grid.view);
  // The lookup keeps the top five bits per channel: 255 >> 3 = 31, 64 >> 3 = 8 and 8 >> 3 = 1,
  // which is cell 31 * 1024 + 8 * 32 + 1 = 32001.
  CHECK(image.At(0, 0) == Rgb{31, 8, 1});
  TestImage tooSmall(16, 16, 32);  // not a whole grid: the tables are used instead
  image.Set(1, 0, 5, 6, 7);
  ApplyLutsToDibRect(image.view, kIdentity, kIdentity, kIdentity, {1, 0, 2, 1}, nullptr,
                     &tooSmall.view);
  CHECK(image.At(1, 0) == Rgb{5, 6, 7});
}

TEST_CASE("quantisers rewrite each channel of the run") {
  // Adds the number behind self to n values, stepping by ss in the source and ts in the target.
  // The steps matter because the values of one channel need not be adjacent.
  ChannelQuantiser add{[](const void* self, const std::uint8_t* s, std::uint8_t* t, int, int n,
                          std::ptrdiff_t, std::ptrdiff_t ss, std::ptrdiff_t, std::ptrdiff_t ts) {
                         for (int i = 0; i < n; ++i)
                           t[i * ts] = std::uint8_t(s[i * ss] + *static_cast<const int*>(self));
                       },
                       nullptr};
  const int one = 1, two = 2, three = 3;
  ChannelQuantisers q{add, add, add};
  // The amounts differ per channel to show the order red, green, blue. They are held by address,
  // so they must outlive the pass.
  q[0].self = &one;
  q[1].self = &two;
  q[2].self = &three;
  TestImage image(3, 2, 32);
  image.Set(2, 1, 10, 20, 30);
  ApplyLutsToDibRect(image.view, kIdentity, kIdentity, kIdentity, {2, 1, 3, 2}, &q, nullptr);
  CHECK(image.At(2, 1) == Rgb{11, 22, 33});
  CHECK(image.At(1, 1) == Rgb{0, 0, 0});
}

TEST_CASE("grey conversion and channel display") {
  TestImage image(1, 1, 24);
  // The passes overwrite the pixel, so it is set afresh before each one.
  const auto run = [&](auto&& pass, Rgb in) {
    image.Set(0, 0, in.r, in.g, in.b);
    pass();
    return image.At(0, 0);
  };
  // Plain average: 61 / 3 = 20, where the weighted grey would be 18.
  GreyConversion average{image.view, 0, &kIdentity, image.view.Bounds(), true, nullptr};
  CHECK(run([&] { ConvertDibRectToGrey(average, WeightedGrey); }, {10, 20, 31}) == Rgb{20, 20, 20});
  GreyConversion blue{image.view, 3, &kIdentity, image.view.Bounds(), false, nullptr};
  CHECK(run([&] { ConvertDibRectToGrey(blue, WeightedGrey); }, {10, 20, 31}) == Rgb{31, 31, 31});
  // Without the average flag and with channel 0 the weighted function decides: (3000 + 11800) /
  // 100 = 148, where the average would be 100.
  GreyConversion mixed{image.view, 0, &kIdentity, image.view.Bounds(), false, nullptr};
  CHECK(run([&] { ConvertDibRectToGrey(mixed, WeightedGrey); }, {100, 200, 0}) ==
        Rgb{148, 148, 148});

  const ByteTable half = Table([](int v) { return v / 2; });
  const auto bounds = image.view.Bounds();
  CHECK(run([&] { ShowDibChannels(image.view, kShowGreen, nullptr, bounds, WeightedGrey); },
            {10, 20, 30}) == Rgb{20, 20, 20});
  // Channels not shown become 0, and the table is applied to the others: 10 / 2 = 5 and 30 / 2 =
  // 15.
  CHECK(run([&] { ShowDibChannels(image.view, kShowRed | kShowBlue, &half, bounds, WeightedGrey); },
            {10, 20, 30}) == Rgb{5, 0, 15});
  // No channel flag selects the weighted grey, which then goes through the table: 148 / 2 = 74.
  CHECK(run([&] { ShowDibChannels(image.view, 0, &half, bounds, WeightedGrey); }, {100, 200, 0}) ==
        Rgb{74, 74, 74});
}

TEST_CASE("average colours") {
  TestImage image(5, 5, 24);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) image.Set(x, y, x * 10, y * 10, 90);
  // At the corner with radius 2 only the 3 x 3 pixels inside the bitmap count.
  CHECK(AverageDibColor(image.view, 0, 0, 2) == MakeColourRef(10, 10, 90));
  // A point beyond the bitmap is moved to the nearest pixel, here (4, 4).
  CHECK(AverageDibColor(image.view, 99, 99, 0) == MakeColourRef(40, 40, 90));

  const Rgb8 all = AverageColourInRegion(image.view, false, 0, 255, image.view.Bounds(), nullptr,
                                         false, nullptr);
  CHECK(all.red == 20);
  CHECK(all.green == 20);
  // No channel exceeds 90, so nothing falls into 200..255. The average of no pixels is black, not
  // a division by zero.
  const Rgb8 none = AverageColourInRegion(image.view, false, 200, 255, image.view.Bounds(), nullptr,
                                          false, nullptr);
  CHECK(none.red == 0);
  CHECK(none.blue == 0);
  // Inversion comes before averaging: the pixel (0, 0, 90) counts as (255, 255, 165).
  const Rgb8 inverted =
      AverageColourInRegion(image.view, true, 0, 255, {0, 0, 1, 1}, nullptr, false, nullptr);
  CHECK(inverted.red == 255);
  CHECK(inverted.blue == 165);

  // Selects the five pixels (0, 0) to (4, 4). Their reds 0, 10, 20, 30, 40 add up to 100 and their
  // squares to 0 + 100 + 400 + 900 + 1600 = 3000.
  const PixelTest diagonal{[](const void*, std::int32_t x, std::int32_t y) { return x == y; },
                           nullptr};
  const RegionSums sums = SumDibRegion(image.view, false, image.view.Bounds(), &diagonal);
  CHECK(sums.count == 5);
  CHECK(sums.red == 100);
  CHECK(sums.redSquares == 3000);
  CHECK(sums.blue == 450);
}

TEST_CASE("histograms") {
  TestImage image(4, 3, 32);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) image.Set(x, y, 255, 0, 0);
  // The one grey pixel sits inside the span of row 0, so it is counted along with three red ones.
  image.Set(0, 0, 128, 128, 128);
  Histogram red{}, average{}, luminance{};
  DibHistograms h;
  h.red = &red;
  h.average = &average;
  h.luminance = &luminance;
  HistogramOfDibRect(image.view, false, h, image.view.Bounds(), &kStairs,
                     [](int r, int, int) { return r; });
  // Row 0 covers x 0..1, row 1 nothing, row 2 x 2..3: four pixels.
  CHECK(red[255] == 3);
  CHECK(red[128] == 1);
  // A red pixel averages (255 + 0 + 0) / 3 = 85.
  CHECK(average[85] == 3);
  CHECK(luminance[255] == 3);  // 255 * 256 + dither stays in the top bucket
  CHECK(luminance[128] == 1);

  std::array<std::uint32_t, 256> buckets0{}, buckets3{};
  SaturationHistogram s;
  s.sectors[0] = buckets0.data();
  s.sectors[3] = buckets3.data();
  s.mode = 6;
  s.view = image.view;
  // Covers one grey and one pure red pixel, which land in different sectors.
  s.rect = {0, 0, 2, 1};
  SaturationHistogramOfDibRect(s);
  CHECK(buckets0[208] == 1);  // pure red: d = 624.6
  CHECK(buckets3[0] == 1);    // neutral grey
  CHECK(s.sectorCounts[0] == 1);
}

TEST_CASE("extreme sums and marking") {
  TestImage image(10, 10, 24);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) image.Set(x, y, 100, 100, 100);
  image.Set(0, 0, 0, 0, 0);        // in the margin once inset
  image.Set(5, 5, 127, 127, 127);  // sum 381
  image.Set(6, 6, 127, 127, 128);  // sum 382
  // The inset is passed by reference and limited by the call: 95 comes back as 80. The black
  // corner then lies outside the searched part, leaving 3 * 100 as the darkest sum.
  std::int16_t inset = 95;
  CHECK(DibRectExtremeSum(image.view, false, image.view.Bounds(), nullptr, inset) == 300);
  CHECK(inset == 80);
  // Reset, since the limited value would otherwise carry over and keep hiding the corner.
  inset = 0;
  CHECK(DibRectExtremeSum(image.view, false, image.view.Bounds(), nullptr, inset) == 0);
  CHECK(DibRectExtremeSum(image.view, true, image.view.Bounds(), nullptr, inset) == 382);
  PixelMatch match;
  // The match holds the colour from before marking. Sum 381 is marked white and 382 black, so the
  // switch from dark to bright lies between these two.
  CHECK(FindPixelWithSum(image.view, 381, image.view.Bounds(), nullptr, inset, &match, true));
  CHECK(match.x == 5);
  CHECK(match.colour.red == 127);
  CHECK(image.At(5, 5) == Rgb{255, 255, 255});
  CHECK(FindPixelWithSum(image.view, 382, image.view.Bounds(), nullptr, inset, &match, true));
  CHECK(image.At(6, 6) == Rgb{0, 0, 0});
  // The marks have changed two sums to 765 and 0, so the sums present are 0, 300 and 765, and 1 is
  // not found.
  CHECK_FALSE(FindPixelWithSum(image.view, 1, image.view.Bounds(), nullptr, inset, &match, false));
}

TEST_CASE("every pass clips and leaves 8-bit rows alone") {
  // In turn: larger than the bitmap, partly outside, with its edges reversed, and wholly outside.
  const DibRect outside[] = {{-50, -50, 500, 500}, {-3, 2, 4, 99}, {8, 8, 2, 2}, {-9, -9, -1, -1}};
  for (const DibRect& rect : outside) {
    TestImage image(7, 5, 24);  // ASan catches any write beyond the buffer
    image.Scramble(7);
    std::int16_t inset = 0;
    ApplyLutsToDibRect(image.view, kIdentity, kIdentity, kIdentity, rect, nullptr, nullptr);
    ConvertDibRectToGrey({image.view, 0, nullptr, rect, false, nullptr}, WeightedGrey);
    ShowDibChannels(image.view, kShowRed, nullptr, rect, WeightedGrey);
    (void)DibRectExtremeSum(image.view, true, rect, &kStairs, inset);
    PixelMatch m;
    (void)FindPixelWithSum(image.view, 0, rect, nullptr, inset, &m, true);
    Histogram red{};
    DibHistograms h;
    h.red = &red;
    // No luminance histogram is asked for, so the grey function may be null.
    HistogramOfDibRect(image.view, true, h, rect, &kStairs, nullptr);
    ShadeDibRect(image.view, rect, PreviewShade::Dark);
    InvertDibRect(image.view, rect);
  }
  TestImage grey(6, 2, 8);
  grey.Scramble(3);
  const TestImage before = grey;
  // The all-zero table is the blue one, applied to the first byte of a pixel, so treating these
  // rows as colour would visibly change the bytes.
  ApplyLutsToDibRect(grey.view, kIdentity, kIdentity, Table([](int) { return 0; }),
                     grey.view.Bounds(), nullptr, nullptr);
  InvertDibRect(grey.view, grey.view.Bounds());
  CHECK(grey.bytes == before.bytes);
  CHECK(SumDibRegion(grey.view, false, grey.view.Bounds(), nullptr).count == 0);
}

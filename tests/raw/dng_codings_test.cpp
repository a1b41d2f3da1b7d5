/*
 * Builds small DNG files in memory, decodes them and compares the pixels with the samples they
 * were made from, for deflate, floating-point and baseline JPEG data and for the default scale. A
 * TestDng holds the samples and the layout, WriteTestDng turns it into bytes, and DecodeBytes
 * gives an image or an error. Decoded supplies the expected 16-bit value for a stored sample
 * between a black and a white level. Entries in rawTags state single TIFF tags directly, which is
 * how files that contradict their own data are made.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <string>

#include "raw/dng_fixture.h"
#include "raw/float_samples.h"

namespace vq::test {
namespace {

// Pixels of a linear image that differ from the stored samples at the given levels.
int WrongLinearPixels(const RawImage& image, const TestDng& d, double white) {
  // Each differing channel adds one, so a pixel wrong in all three counts as three. Returning a
  // count lets the caller make one check for the whole image.
  int wrong = 0;
  for (std::uint32_t y = 0; y < d.height; ++y)
    for (std::uint32_t x = 0; x < d.width; ++x)
      for (int s = 0; s < 3; ++s)
        wrong +=
            image.Pixel(x, y)[s] !=
            Decoded(d.samples[(std::size_t{y} * d.width + x) * 3 + static_cast<std::size_t>(s)], 0,
                    white);
  return wrong;
}

TEST_CASE("deflated images decode to their stored samples with every predictor") {
  struct Case {
    int bits;
    int predictor;
    std::uint32_t rowsPerStrip, tileWidth, tileHeight;
    bool bigEndian;
  };
  const Case cases[] = {
      {16, 1, 0, 0, 0, false},     {16, 2, 0, 16, 8, true},  // edge tiles padded
      {16, 34892, 5, 0, 0, false}, {16, 34893, 0, 16, 16, false},
      {8, 2, 4, 0, 0, true},       {12, 1, 0, 16, 16, false},  // packed samples
  };
  for (const Case& c : cases) {
    // Neither 21 nor 13 is a multiple of the tile sizes. Tiles of 16 x 8 form a 2 x 2 grid of 32 x
    // 16, with 11 columns and 3 rows of padding that must not show in the image; strips of 5 rows
    // leave a last one of 3.
    TestDng d = GradientLinear(21, 13, c.bits);
    d.coding = TestCoding::Deflate;
    d.predictor = c.predictor;
    d.rowsPerStrip = c.rowsPerStrip;
    d.tileWidth = c.tileWidth;
    d.tileHeight = c.tileHeight;
    d.bigEndian = c.bigEndian;
    CAPTURE(c.bits);
    CAPTURE(c.predictor);
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    REQUIRE(image.width == 21);
    // White is the largest value of the sample width, 4095 for 12 bits, so the stored range fills
    // the output range.
    CHECK(WrongLinearPixels(image, d, (1 << c.bits) - 1) == 0);
  }

  SUBCASE("a deflated mosaic differenced two pixels apart") {
    TestDng d = PatchMosaic();
    d.coding = TestCoding::Deflate;
    // In a mosaic the next sample of the same colour in a row lies two pixels away, so differences
    // are taken over that distance.
    d.predictor = 34892;
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    // The flat middle of the top left patch.
    for (int s = 0; s < 3; ++s)
      CHECK(image.Pixel(4, 4)[s] == Decoded(kPatchColours[0][static_cast<std::size_t>(s)]));
  }
  SUBCASE("damaged streams and predictors that do not suit the samples are refused") {
    TestDng d = GradientLinear(21, 13, 16);
    d.coding = TestCoding::Deflate;
    std::vector<std::uint8_t> bytes = WriteTestDng(d);
    RawImage image;
    TestDng wrongPredictor = d;
    wrongPredictor.rawTags = {Shorts(317, {3})};  // floating point, on integers
    CHECK(DecodeBytes(WriteTestDng(wrongPredictor), image) == DngError::Unsupported);
    // Neither TIFF nor DNG defines a predictor 9.
    wrongPredictor.rawTags = {Shorts(317, {9})};
    CHECK(DecodeBytes(WriteTestDng(wrongPredictor), image) == DngError::Unsupported);
    // The stream is the first data after the header: spoil its body.
    for (std::size_t i = 12; i < 40; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] ^ 0x5A);
    // The 28 changed bytes leave the 8-byte TIFF header and the first four bytes of the stream
    // intact, so the file is still recognised as DNG and the failure comes from the stream.
    CHECK(DecodeBytes(bytes, image) == DngError::Damaged);
  }
}

TEST_CASE("floating-point samples of each width decode known bit patterns") {
  struct Case {
    std::uint32_t bits;
    std::uint32_t pattern;  // most significant byte first
    double value;
  };
  // Half floats have 5 exponent bits with bias 15: 0xC100 is negative, with exponent 16 - 15 = 1
  // and fraction 0.25, so -1.25 * 2 = -2.5. The 24-bit form has 7 exponent bits with bias 63:
  // 0x3E8000 gives 1.5 * 2^-1 = 0.75. The patterns 0x0001 and 0x000001 are the smallest subnormals
  // of their widths.
  const Case cases[] = {
      {16, 0x3C00, 1.0},
      {16, 0x3800, 0.5},
      {16, 0xC100, -2.5},
      {16, 0x0001, std::ldexp(1.0, -24)},
      {16, 0x3BFF, 1.0 - std::ldexp(1.0, -11)},
      {24, 0x3F0000, 1.0},
      {24, 0x3E8000, 0.75},
      {24, 0x400000, 2.0},
      {24, 0x000001, std::ldexp(1.0, -78)},
      {32, 0x3F800000, 1.0},
      {32, 0xBEC00000, -0.375},
  };
  for (const Case& c : cases) {
    CAPTURE(c.pattern);
    const std::uint32_t bytes = c.bits / 8;
    std::uint8_t big[4] = {}, little[4] = {};
    for (std::uint32_t i = 0; i < bytes; ++i) {
      // For 0x3E8000 the first pass shifts by 16 and puts 0x3E first in big and last in little.
      // With fewer than 32 bits the bytes left over stay zero.
      big[i] = static_cast<std::uint8_t>(c.pattern >> (8 * (bytes - 1 - i)));
      little[bytes - 1 - i] = big[i];
    }
    // Exact comparison works because a 32-bit float can hold each of these values without
    // rounding.
    CHECK(FloatFromBytes(big, c.bits, true) == static_cast<float>(c.value));
    CHECK(FloatFromBytes(little, c.bits, false) == static_cast<float>(c.value));
  }
  // An exponent of all ones means infinity when the fraction is zero and not a number otherwise.
  // The latter is unequal even to itself, hence the test with isnan.
  const std::uint8_t infinity[2] = {0x7C, 0x00}, notANumber[2] = {0x7E, 0x00};
  CHECK(std::isinf(FloatFromBytes(infinity, 16, true)));
  CHECK(std::isnan(FloatFromBytes(notANumber, 16, true)));
}

// A linear image of floating-point samples, some below black and some above white.
TestDng FloatLinear(int bits) {
  TestDng d = GradientLinear(9, 7, 16);
  d.floatingPoint = true;
  d.bits = bits;
  d.floatSamples.resize(d.samples.size());
  // As 7 and 32 share no factor, each run of 32 samples takes all 32 steps from -16/128 to
  // 139/128. These are whole multiples of 1/128, small enough for the 11 significant bits of a
  // half float, so the same values are exact in all three widths.
  for (std::size_t i = 0; i < d.floatSamples.size(); ++i) {
    d.floatSamples[i] =
        static_cast<float>((static_cast<int>((i * 7) % 32) * 5 - 16) / 128.0);  // -0.125 .. 1.086
  }
  return d;
}

TEST_CASE("floating-point samples of 16, 24 and 32 bits decode through the levels") {
  struct Case {
    int bits;
    TestCoding coding;
    int predictor;
    std::uint32_t tileWidth, tileHeight;
    bool bigEndian;
  };
  const Case cases[] = {
      {16, TestCoding::Uncompressed, 1, 0, 0, false}, {24, TestCoding::Uncompressed, 1, 0, 0, true},
      {32, TestCoding::Uncompressed, 1, 8, 8, false}, {16, TestCoding::Deflate, 3, 0, 0, true},
      {24, TestCoding::Deflate, 34894, 8, 8, false},  {32, TestCoding::Deflate, 34895, 0, 0, false},
      {32, TestCoding::Deflate, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    TestDng d = FloatLinear(c.bits);
    d.coding = c.coding;
    d.predictor = c.predictor;
    d.tileWidth = c.tileWidth;
    d.tileHeight = c.tileHeight;
    d.bigEndian = c.bigEndian;
    CAPTURE(c.bits);
    CAPTURE(c.predictor);
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    // With black at 0 and white at 1.0, samples such as -0.125 and 1.086 lie outside the levels,
    // so the handling of both ends is compared too.
    int wrong = 0;
    for (std::uint32_t y = 0; y < d.height; ++y)
      for (std::uint32_t x = 0; x < d.width; ++x)
        for (int s = 0; s < 3; ++s)
          wrong +=
              image.Pixel(x, y)[s] !=
              Decoded(
                  d.floatSamples[(std::size_t{y} * d.width + x) * 3 + static_cast<std::size_t>(s)],
                  0, 1.0);
    CHECK(wrong == 0);
  }

  SUBCASE("a black level applies, and a sample that is not a number is black") {
    TestDng d = FloatLinear(32);
    d.floatSamples[0] = std::numeric_limits<float>::quiet_NaN();
    d.rawTags = {Rationals(50714, {0.0625})};
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    CHECK(image.Pixel(0, 0)[0] == 0);
    // Float sample 3 is the first channel of pixel 1. It holds 89/128, about 0.695, which the
    // levels take to (0.6953 - 0.0625) / 0.9375 = 0.675.
    CHECK(image.Pixel(1, 0)[0] == Decoded(d.floatSamples[3], 0.0625, 1.0));
  }
  SUBCASE("other widths and codings of floating point are refused") {
    TestDng d = FloatLinear(32);
    // The tag claims 8 bits for data marked as floating point, which is refused for its depth. The
    // next assignment replaces the whole list, so the second refusal comes from the compression
    // alone.
    d.rawTags = {Shorts(258, {8, 8, 8})};
    RawImage image;
    CHECK(DecodeBytes(WriteTestDng(d), image) == DngError::UnsupportedDepth);
    d.rawTags = {Shorts(259, {7})};
    CHECK(DecodeBytes(WriteTestDng(d), image) == DngError::Unsupported);
  }
}

// An 8-bit linear image for the baseline JPEG coding: smooth, so the coding loses little.
TestDng SmoothLossy(std::uint32_t width, std::uint32_t height, int samplesPerPixel) {
  TestDng d;
  d.width = width;
  d.height = height;
  d.mosaic = false;
  d.samplesPerPixel = samplesPerPixel;
  d.bits = 8;
  d.coding = TestCoding::LossyJpeg;
  // The ramps below fit 8 bits only in small images: at 32 x 16 the third plane runs from 220 down
  // to 113, but 40 + 3 * x passes 255 from x = 72. A caller wanting a larger image must overwrite
  // the samples.
  d.samples.resize(std::size_t{width} * height * static_cast<std::size_t>(samplesPerPixel));
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (int s = 0; s < samplesPerPixel; ++s)
        d.samples[(std::size_t{y} * width + x) * static_cast<std::size_t>(samplesPerPixel) +
                  static_cast<std::size_t>(s)] =
            static_cast<std::uint16_t>(s == 0   ? 40 + 3 * x
                                       : s == 1 ? 30 + 5 * y
                                                : 220 - 2 * x - 3 * y);
  return d;
}

TEST_CASE("lossy images decode their baseline JPEG tiles and strips") {
  struct Case {
    int samplesPerPixel;
    std::uint32_t rowsPerStrip, tileWidth, tileHeight;
  };
  // The 32 x 16 image is cut into two tiles, two strips and, for the one-sample image, a 2 x 2
  // grid of tiles.
  const Case cases[] = {{3, 0, 16, 16}, {3, 8, 0, 0}, {1, 0, 16, 8}};
  for (const Case& c : cases) {
    TestDng d = SmoothLossy(32, 16, c.samplesPerPixel);
    d.rowsPerStrip = c.rowsPerStrip;
    d.tileWidth = c.tileWidth;
    d.tileHeight = c.tileHeight;
    CAPTURE(c.samplesPerPixel);
    CAPTURE(c.tileWidth);
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    REQUIRE(image.width == 32);
    REQUIRE(image.height == 16);
    // Within the few levels that the coding's halved chroma loses, in every tile and plane,
    // and without any bias (a tile out of place would be off by dozens of levels).
    int largest = 0;
    double total = 0;
    for (std::uint32_t y = 0; y < 16; ++y)
      for (std::uint32_t x = 0; x < 32; ++x)
        for (int s = 0; s < 3; ++s) {
          // A one-sample image decodes to three channels alike, so each is compared with the
          // single stored plane.
          const int plane = c.samplesPerPixel == 1 ? 0 : s;
          const int stored =
              d.samples[(std::size_t{y} * 32 + x) * static_cast<std::size_t>(c.samplesPerPixel) +
                        static_cast<std::size_t>(plane)];
          // Multiplying by 257 takes 8 bits to 16 exactly: 255 * 257 = 65535. The sign is kept so
          // that errors in both directions can cancel in the total.
          const int difference = image.Pixel(x, y)[s] - stored * 257;
          largest = std::max(largest, std::abs(difference));
          total += difference;
        }
    // The limit is six 8-bit levels for a single value, and the next check holds the mean over
    // 1536 values below one level.
    CHECK(largest <= 6 * 257);
    CHECK(std::abs(total / (16 * 32 * 3)) < 257);
  }

  SUBCASE("a flat tile, which codes very small, is not taken for a file too short for its image") {
    TestDng d = SmoothLossy(512, 512, 3);
    // The samples would fill 786432 bytes uncompressed, while equal values leave the JPEG blocks
    // almost nothing to store. A size check meant for plain data would wrongly refuse this file.
    std::fill(d.samples.begin(), d.samples.end(), 90);
    const std::vector<std::uint8_t> bytes = WriteTestDng(d);
    CAPTURE(bytes.size());
    RawImage image;
    REQUIRE(DecodeBytes(bytes, image) == DngError::None);
    CHECK(image.Pixel(200, 100)[2] == 90 * 257);
  }
  SUBCASE("the linearisation table maps the 8-bit values") {
    TestDng d = SmoothLossy(16, 16, 3);
    std::fill(d.samples.begin(), d.samples.end(), 128);  // flat: the coding keeps it exactly
    std::vector<std::int64_t> table(256);
    // The table squares its index, so its last entry is 255 * 255 = 65025, given below as the
    // white level. The flat 128 becomes 16384, about a quarter of white; without the table it
    // would come out almost black.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::int64_t>(i * i);
    d.rawTags = {Shorts(50712, table), Longs(50717, {65025})};
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    CHECK(image.Pixel(5, 5)[1] == Decoded(128 * 128, 0, 65025));
  }
  SUBCASE("damaged tiles and deeper samples are refused") {
    TestDng d = SmoothLossy(16, 16, 3);
    RawImage image;
    TestDng deep = d;
    // The tag claims 16 bits per sample for the baseline coding, which is accepted here with 8.
    deep.rawTags = {Shorts(258, {16, 16, 16})};
    CHECK(DecodeBytes(WriteTestDng(deep), image) == DngError::Unsupported);
    TestDng plain = GradientLinear(4, 4, 8);
    plain.rawTags = {Shorts(259, {34892})};  // uncompressed samples labelled as JPEG
    CHECK(DecodeBytes(WriteTestDng(plain), image) == DngError::Damaged);
    TestDng grey = d;
    grey.rawTags = {Shorts(277, {1}), Shorts(258, {8})};  // a colour JPEG in a one-sample image
    CHECK(DecodeBytes(WriteTestDng(grey), image) == DngError::Damaged);
  }
}

TEST_CASE("the default scale makes the pixels square") {
  // Stored values rise by 1000 a column.
  TestDng d = GradientLinear(8, 6, 16);
  for (std::uint32_t y = 0; y < 6; ++y)
    for (std::uint32_t x = 0; x < 8; ++x)
      for (int s = 0; s < 3; ++s)
        d.samples[(std::size_t{y} * 8 + x) * 3 + static_cast<std::size_t>(s)] =
            static_cast<std::uint16_t>(1000 * x);
  // Changes the tags of the shared d, then checks that the size announced by the description
  // already includes the scale. White is 65535, so stored values come out unchanged and the
  // expected pixels can be read off the ramp.
  const auto decode = [&](std::vector<double> scale, RawImage& image) {
    d.rawTags = {Rationals(50718, scale), Longs(50717, {65535})};
    const std::vector<std::uint8_t> bytes = WriteTestDng(d);
    auto source = ByteSource::FromMemory(bytes);
    DngDescription description;
    REQUIRE(ReadDngDescription(*source, description) == DngError::None);
    REQUIRE(DecodeDng(*source, image) == DngError::None);
    CHECK(description.width == image.width);
    CHECK(description.height == image.height);
  };
  RawImage image;
  SUBCASE("twice as wide interpolates") {
    decode({2, 1}, image);
    REQUIRE(image.width == 16);
    REQUIRE(image.height == 6);
    // Pixel centres are matched: (3 + 0.5) / 2 - 0.5 = 1.25, and 1000 a column gives 1250. Column
    // 8 falls on 3.75 in the same way.
    CHECK(image.Pixel(3, 2)[0] == 1250);  // at column 1.25 of the stored image
    CHECK(image.Pixel(8, 5)[2] == 3750);
  }
  SUBCASE("half as wide averages") {
    decode({0.5, 1}, image);
    REQUIRE(image.width == 4);
    // The centre of output column 1 lies at 1.5 * 2 - 0.5 = 2.5 in the stored image, and that of
    // column 2 at 4.5.
    CHECK(image.Pixel(1, 0)[1] == 2500);  // columns 1 to 4 around 2.5
    CHECK(image.Pixel(2, 3)[1] == 4500);
  }
  SUBCASE("a factor no camera has is ignored") {
    // A factor of 100 would make the image 800 wide and a factor of 0 would leave no width; in
    // both cases the stored 8 columns remain.
    decode({100, 1}, image);
    CHECK(image.width == 8);
    decode({0, 1}, image);
    CHECK(image.width == 8);
  }
}

}  // namespace
}  // namespace vq::test

/*
 * Decodes DNG files made in memory and checks the pixels, the camera description, the errors and
 * the progress reports. The tests describe a file as a TestDng, have WriteTestDng lay it out and
 * pass the bytes to DecodeBytes, or open a ByteSource where the description or the progress
 * callback is wanted. Expected pixels come from the stored samples by way of Decoded,
 * independently of strips, tiles and coding. Tags set in rawTags or mainTags add levels, crops and
 * colour data, or make the file contradict itself.
 */
#include <doctest/doctest.h>

#include <string>

#include "raw/dng_fixture.h"

namespace vq::test {
namespace {

// Names the failing case in the test output, for example "jpeg p4 strips MM bits 14". A coding
// other than lossless JPEG reads as plain, deflate included.
std::string Layout(const TestDng& d) {
  return std::string(d.coding == TestCoding::LosslessJpeg ? "jpeg p" + std::to_string(d.predictor)
                                                          : "plain") +
         (d.tileWidth ? " tiles" : " strips") + (d.bigEndian ? " MM" : " II") + " bits " +
         std::to_string(d.bits);
}

TEST_CASE("linear images decode to their stored samples in every layout and coding") {
  struct Case {
    TestCoding coding;
    int bits;
    std::uint32_t rowsPerStrip, tileWidth, tileHeight;
    int predictor;
    bool bigEndian;
    std::uint32_t restart;
  };
  // For the 21 x 13 image, strips of 4 rows end with one of a single row, and tiles reach past the
  // right and lower edges. A row of 63 samples at 12 bits takes 94.5 bytes, so packed rows end in
  // the middle of a byte and the next must start on a fresh one.
  const Case cases[] = {
      {TestCoding::Uncompressed, 16, 0, 0, 0, 1, false, 0},
      {TestCoding::Uncompressed, 16, 4, 0, 0, 1, true, 0},  // strips, the last one short
      {TestCoding::Uncompressed, 12, 3, 0, 0, 1, true, 0},  // packed samples
      {TestCoding::Uncompressed, 8, 0, 16, 16, 1, false, 0},
      {TestCoding::Uncompressed, 16, 0, 16, 8, 1, true, 0},  // edge tiles padded
      {TestCoding::LosslessJpeg, 16, 0, 0, 0, 1, false, 0},
      {TestCoding::LosslessJpeg, 14, 5, 0, 0, 4, true, 0},
      {TestCoding::LosslessJpeg, 16, 0, 16, 16, 2, false, 0},
      {TestCoding::LosslessJpeg, 12, 0, 16, 8, 3, false, 0},
      {TestCoding::LosslessJpeg, 16, 0, 16, 16, 5, true, 0},
      {TestCoding::LosslessJpeg, 16, 0, 16, 16, 6, false, 96},  // restart every other line
      {TestCoding::LosslessJpeg, 10, 0, 16, 16, 7, false, 0},
  };
  for (const Case& c : cases) {
    TestDng d = GradientLinear(21, 13, c.bits);
    d.coding = c.coding;
    d.rowsPerStrip = c.rowsPerStrip;
    d.tileWidth = c.tileWidth;
    d.tileHeight = c.tileHeight;
    d.predictor = c.predictor;
    d.bigEndian = c.bigEndian;
    d.restartInterval = c.restart;
    CAPTURE(Layout(d));
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    REQUIRE(image.width == 21);
    REQUIRE(image.height == 13);
    // The samples already hold three colours per pixel, so no mosaic pattern may be reported.
    CHECK_FALSE(image.cfa.has_value());
    const double white = (1 << c.bits) - 1;
    // The 819 samples are gathered into one count, which keeps a broken layout from printing a
    // failure for each.
    int wrong = 0;
    for (std::uint32_t y = 0; y < 13; ++y)
      for (std::uint32_t x = 0; x < 21; ++x)
        for (int s = 0; s < 3; ++s)
          wrong += image.Pixel(x, y)[s] != Decoded(GradientSample(x, y, s, c.bits), 0, white);
    CHECK(wrong == 0);
  }
}

TEST_CASE("a mosaic of flat colours demosaics to those colours") {
  struct Case {
    TestCoding coding;
    std::uint32_t tileWidth, tileHeight;
    int jpegComponents;
    bool inSubDirectory;
  };
  const Case cases[] = {
      {TestCoding::Uncompressed, 0, 0, 1, true},    {TestCoding::Uncompressed, 0, 0, 1, false},
      {TestCoding::LosslessJpeg, 0, 0, 2, true},  // two components of half the width
      {TestCoding::LosslessJpeg, 8, 8, 2, true},  // tiles as separate streams, cut at the edge
      {TestCoding::LosslessJpeg, 16, 16, 1, false},
  };
  for (const Case& c : cases) {
    TestDng d = PatchMosaic();
    d.coding = c.coding;
    d.tileWidth = c.tileWidth;
    d.tileHeight = c.tileHeight;
    d.jpegComponents = c.jpegComponents;
    d.rawInSubDirectory = c.inSubDirectory;
    CAPTURE(Layout(d));
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    // The pattern stays with the image after the demosaic, so a caller can tell that the pixels
    // were interpolated.
    REQUIRE(image.cfa.has_value());
    // Three pixels away from the borders between patches (the interpolation's reach) every
    // pixel has its patch's colour exactly.
    int wrong = 0;
    for (std::uint32_t y = 0; y < image.height; ++y) {
      for (std::uint32_t x = 0; x < image.width; ++x) {
        // Position within the patch. The test below skips a margin of 3 on each side, where the
        // interpolation mixes in the neighbouring patch.
        const std::uint32_t px = x % kPatchWidth, py = y % kPatchHeight;
        if (px < 3 || px >= kPatchWidth - 3 || py < 3 || py >= kPatchHeight - 3) continue;
        const auto& colour = kPatchColours[static_cast<std::size_t>(PatchOf(x, y))];
        for (int s = 0; s < 3; ++s)
          wrong += image.Pixel(x, y)[s] != Decoded(colour[static_cast<std::size_t>(s)]);
      }
    }
    CHECK(wrong == 0);
  }
}

TEST_CASE("levels, linearisation, active area and default crop are applied") {
  // A flat stored value 1000 everywhere, in a 12 x 8 image.
  TestDng d = GradientLinear(12, 8, 16);
  // With the same value everywhere, differences between the decoded pixels come from the levels
  // and tables alone.
  std::fill(d.samples.begin(), d.samples.end(), 1000);
  d.samplesPerPixel = 3;
  SUBCASE("black with a repeat pattern and row and column deltas") {
    // Active area rows 2..7, columns 1..11: 6 x 10.
    d.rawTags = {Longs(50829, {2, 1, 8, 11}),
                 Shorts(50713, {2, 1}),
                 Rationals(50714, {100, 110, 120, 200, 210, 220}),
                 SRationals(50715, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
                 SRationals(50716, {0, -10, 0, -10, 0, -10}),
                 Longs(50717, {4000, 5000, 6000})};
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    // The area is given as top, left, bottom and right, with the last two exclusive: 11 - 1 = 10
    // columns and 8 - 2 = 6 rows.
    REQUIRE(image.width == 10);
    REQUIRE(image.height == 6);
    for (std::uint32_t y = 0; y < 6; ++y) {
      for (std::uint32_t x = 0; x < 10; ++x) {
        for (int s = 0; s < 3; ++s) {
          // The pattern and the deltas count from the corner of the active area, not of the stored
          // image. Pixel (2, 1) in channel 1 has black 200 + 10 + 2 - 10 = 202 and white 5000.
          // Counting from the stored corner would shift the column deltas by one.
          const double black = (y % 2 ? 200 : 100) + 10 * s + x + (y % 2 ? -10 : 0);
          CHECK(image.Pixel(x, y)[s] == Decoded(1000, black, 4000 + 1000 * s));
        }
      }
    }
  }
  SUBCASE("linearisation table before the levels") {
    std::vector<std::int64_t> table(2000);
    // Each entry is three times its index, so the flat 1000 becomes 3000, half of the white level.
    // The levels apply to the table's output, not to the stored value.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::int64_t>(i * 3);
    d.rawTags = {Shorts(50712, table), Shorts(50717, {6000})};
    d.samples[0] = 5000;  // beyond the table: its last entry
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    CHECK(image.Pixel(1, 1)[0] == Decoded(3000, 0, 6000));
    CHECK(image.Pixel(0, 0)[0] == Decoded(1999 * 3, 0, 6000));
  }
  SUBCASE("default crop inside the active area, and a crop that does not fit") {
    d.samples[(3 * 12 + 4) * 3] = 2000;  // stored (4, 3): active (3, 1), cropped (1, 0)
    d.rawTags = {Longs(50829, {2, 1, 8, 11}), Rationals(50719, {2, 1}), Rationals(50720, {5, 4}),
                 Shorts(50717, {4000})};
    RawImage image;
    // The crop counts from the active area, with the horizontal value first: its origin is stored
    // column 1 + 2 = 3 and row 2 + 1 = 3, so the bright sample at (4, 3) lands at (1, 0).
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    CHECK(image.width == 5);
    CHECK(image.height == 4);
    CHECK(image.Pixel(1, 0)[0] == Decoded(2000, 0, 4000));
    CHECK(image.Pixel(0, 0)[0] == Decoded(1000, 0, 4000));
    // Entry 2 of the list is the crop size. A crop that does not fit is dropped as a whole, its
    // origin included, and the full active area of 10 columns is returned.
    d.rawTags[2] = Rationals(50720, {9, 4});  // 2 + 9 > 10
    REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
    CHECK(image.width == 10);
  }
}

TEST_CASE("large images decode alike however their units, rows and levels are shared out") {
  // Large enough for level tables and for more tiles than threads.
  constexpr std::uint32_t kSide = 512;
  TestDng d;
  d.width = kSide;
  d.height = kSide;
  d.samples.resize(std::size_t{kSide} * kSide);
  // Multiplying by a large odd number scatters the values over the 16-bit range, so a row or tile
  // put in the wrong place changes the result, which a smooth ramp could hide.
  for (std::size_t i = 0; i < d.samples.size(); ++i)
    d.samples[i] = static_cast<std::uint16_t>((i * 2654435761u) >> 20);
  // Values of 3000 and more take the last entry, 2999 * 2999 / 150 = 59960, just below the white
  // level. Many of the scattered samples lie there, so the end of the table is well used.
  std::vector<std::int64_t> linearization(3000);
  for (std::size_t i = 0; i < linearization.size(); ++i)
    linearization[i] = static_cast<std::int64_t>(i * i / 150);
  d.rawTags = {Shorts(50712, linearization), Shorts(50713, {2, 2}),
               Rationals(50714, {100, 140, 90.5, 120}), Longs(50717, {60000})};
  // The plain layout, decoded once, is what the two cases below are compared with.
  RawImage reference;
  REQUIRE(DecodeBytes(WriteTestDng(d), reference) == DngError::None);
  REQUIRE(reference.width == kSide);
  SUBCASE("the level tables map as the levels do sample by sample") {
    // A column delta of zero changes no value but maps every sample on its own.
    TestDng plain = d;
    // One delta for each of the 512 columns. The results must be equal in every value, so both
    // ways through the levels have to round alike, even for the black level of 90.5.
    plain.rawTags.push_back(SRationals(50715, std::vector<double>(kSide, 0.0)));
    RawImage image;
    REQUIRE(DecodeBytes(WriteTestDng(plain), image) == DngError::None);
    CHECK(image.rgb == reference.rgb);
  }
  SUBCASE("many tiles and strips, plain or lossless JPEG, decode as one strip does") {
    struct Case {
      TestCoding coding;
      std::uint32_t rowsPerStrip, tileWidth, tileHeight;
    };
    // Tiles of 16 x 16 make 1024 units. Strips of 3 rows make 171, the last with 2 rows, and 48
    // does not divide 512, so the deflated tiles form an 11 x 11 grid padded at the edges.
    for (const Case c :
         {Case{TestCoding::Uncompressed, 0, 16, 16}, Case{TestCoding::LosslessJpeg, 0, 32, 16},
          Case{TestCoding::LosslessJpeg, 3, 0, 0}, Case{TestCoding::Deflate, 0, 48, 48}}) {
      TestDng units = d;
      units.coding = c.coding;
      units.rowsPerStrip = c.rowsPerStrip;
      units.tileWidth = c.tileWidth;
      units.tileHeight = c.tileHeight;
      CAPTURE(Layout(units));
      const std::vector<std::uint8_t> bytes = WriteTestDng(units);
      RawImage image;
      REQUIRE(DecodeBytes(bytes, image) == DngError::None);
      CHECK(image.rgb == reference.rgb);
      // Units in the middle that cannot be decoded fail the whole image.
      if (c.coding == TestCoding::Uncompressed) continue;
      // The uncompressed case has been passed over, because any bytes there are valid samples and
      // damage could not be noticed. The middle of the file is overwritten so that the fault falls
      // in the units' data and not in the header.
      std::vector<std::uint8_t> damaged = bytes;
      std::uint8_t* data = damaged.data() + damaged.size() / 2;
      std::fill(data, data + 4096, std::uint8_t{0xff});
      CHECK(DecodeBytes(damaged, image) == DngError::Damaged);
    }
  }
}

TEST_CASE("the camera and colour description are read") {
  TestDng d = PatchMosaic();
  d.mainTags = {Ascii(50708, "Testmaker Bench One Mk II"),
                Shorts(274, {6}),
                SRationals(50721, {0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.1, 0.6}),
                Shorts(50778, {17}),
                SRationals(50722, {0.7, -0.2, -0.1, -0.5, 1.3, 0.2, -0.1, 0.2, 0.5}),
                Shorts(50779, {21}),
                SRationals(50964, {0.6, 0.3, 0.1, 0.2, 0.7, 0.1, 0.0, 0.1, 0.7}),
                SRationals(50723, {1.02, 0, 0, 0, 1, 0, 0, 0, 0.98}),
                Rationals(50727, {1, 1, 1.1}),
                Rationals(50728, {0.45, 1, 0.62}),
                SRationals(50730, {-0.5})};
  RawImage image;
  REQUIRE(DecodeBytes(WriteTestDng(d), image) == DngError::None);
  // The expected make is the first word of the unique model name, while the model keeps the full
  // name.
  CHECK(image.make == "Testmaker");
  CHECK(image.model == "Testmaker Bench One Mk II");
  CHECK(image.orientation == RawOrientation::Rotate90Clockwise);
  const RawColourInfo& c = image.colour;
  REQUIRE(c.calibrationCount == 2);
  // The codes 17 and 21 in the tags are the EXIF light sources Standard A and D65.
  CHECK(c.calibrations[0].illuminant == RawIlluminant::StandardA);
  CHECK(c.calibrations[1].illuminant == RawIlluminant::D65);
  REQUIRE(c.calibrations[0].colorMatrix.has_value());
  // Matrices are stored row by row: index 1 is the second value of the first row and index 8 the
  // last value. The tags hold fractions, hence the comparison with a tolerance.
  CHECK((*c.calibrations[0].colorMatrix)[1] == doctest::Approx(-0.3));
  CHECK((*c.calibrations[1].colorMatrix)[8] == doctest::Approx(0.5));
  REQUIRE(c.calibrations[0].forwardMatrix.has_value());
  // The file gives a forward matrix for the first illuminant only. The second must stay absent,
  // since a matrix of zeros could be taken for a real one.
  CHECK_FALSE(c.calibrations[1].forwardMatrix.has_value());
  CHECK((*c.calibrations[0].cameraCalibration)[0] == doctest::Approx(1.02));
  CHECK(c.analogBalance[2] == doctest::Approx(1.1));
  REQUIRE(c.asShotNeutral.has_value());
  CHECK((*c.asShotNeutral)[0] == doctest::Approx(0.45));
  CHECK(c.baselineExposure == doctest::Approx(-0.5));
  CHECK(image.blackLevel == doctest::Approx(kFixtureBlack));
  CHECK(image.whiteLevel == doctest::Approx(kFixtureWhite));

  DngDescription description;
  const std::vector<std::uint8_t> bytes = WriteTestDng(d);
  auto source = ByteSource::FromMemory(bytes);
  // The description is read on its own from the same bytes and must agree with the decoded image
  // in size and colour data.
  REQUIRE(ReadDngDescription(*source, description) == DngError::None);
  CHECK(description.width == image.width);
  CHECK(description.isMosaic);
  CHECK(description.preview.width == 4);
  CHECK(description.colour.asShotNeutral == c.asShotNeutral);
}

TEST_CASE("files that are not readable DNG fail with their reason") {
  RawImage image;
  // Text without a TIFF byte-order mark and an empty input both have to give an error before a
  // header is read from them.
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  CHECK(DecodeBytes(text, image) == DngError::NotDng);
  CHECK(DecodeBytes({}, image) == DngError::NotDng);

  TestDng plainTiff = PatchMosaic();
  // This is a valid TIFF that lacks the version tag, so being able to read its directory is not
  // enough.
  plainTiff.dngVersion = false;
  std::vector<std::uint8_t> bytes = WriteTestDng(plainTiff);
  CHECK(DecodeBytes(bytes, image) == DngError::NotDng);

  TestDng noRaw = PatchMosaic();
  // Type 1 marks the image as a reduced copy, which leaves the file without a full-size one.
  noRaw.rawTags.push_back(Longs(254, {1}));
  CHECK(DecodeBytes(WriteTestDng(noRaw), image) == DngError::NoRawImage);

  TestDng fourColours = PatchMosaic();
  // Four different plane colours go beyond the three that the demosaic returns.
  fourColours.rawTags.push_back(Bytes(50710, {0, 1, 2, 3}));
  CHECK(DecodeBytes(WriteTestDng(fourColours), image) == DngError::Unsupported);

  TestDng deep = GradientLinear(4, 4, 16);
  deep.rawTags = {Shorts(339, {2, 2, 2})};  // signed integers
  CHECK(DecodeBytes(WriteTestDng(deep), image) == DngError::UnsupportedDepth);
  deep.rawTags = {Shorts(258, {32, 32, 32})};
  CHECK(DecodeBytes(WriteTestDng(deep), image) == DngError::UnsupportedDepth);

  // A huge announced size in a small file is refused before anything is allocated for it.
  TestDng huge = GradientLinear(4, 4, 16);
  // The announced 15000 x 10000 pixels of three 16-bit samples would need 900 million bytes, while
  // the file holds 4 x 4 pixels. The row count is raised as well so that the image still claims to
  // be a single strip.
  huge.rawTags = {Longs(256, {15000}), Longs(257, {10000}), Longs(278, {10000})};
  CHECK(DecodeBytes(WriteTestDng(huge), image) == DngError::Damaged);
  huge.coding = TestCoding::LosslessJpeg;
  CHECK(DecodeBytes(WriteTestDng(huge), image) == DngError::Damaged);
  // At 810 thousand million pixels the limit on size answers first, ahead of the comparison with
  // the file's length.
  huge.rawTags = {Longs(256, {900000}), Longs(257, {900000})};
  CHECK(DecodeBytes(WriteTestDng(huge), image) == DngError::TooLarge);

  TestDng badArea = GradientLinear(6, 6, 16);
  // The bottom edge of 7 lies beyond the 6 rows. Unlike a crop that does not fit, a wrong active
  // area fails the whole image.
  badArea.rawTags = {Longs(50829, {0, 0, 7, 6})};
  CHECK(DecodeBytes(WriteTestDng(badArea), image) == DngError::Damaged);
}

TEST_CASE("decoding reports progress and can be cancelled") {
  TestDng d = PatchMosaic();
  // Short strips split the work into many units, which gives the decoder more occasions to report.
  d.rowsPerStrip = 2;
  const std::vector<std::uint8_t> bytes = WriteTestDng(d);
  auto source = ByteSource::FromMemory(bytes);
  RawImage image;
  double last = 0;
  int calls = 0;
  // Returning true lets the decoding go on. The fraction may repeat between calls but must not
  // fall, and it has to end at 1.
  REQUIRE(DecodeDng(*source, image, [&](double f) {
            CHECK(f >= last);
            last = f;
            ++calls;
            return true;
          }) == DngError::None);
  CHECK(calls > 2);
  CHECK(last == doctest::Approx(1.0));
  // The first report of 0.3 or more returns false and stops the work. The source has been decoded
  // once already, so this also shows that it can be read again.
  CHECK(DecodeDng(*source, image, [&](double f) { return f < 0.3; }) == DngError::Cancelled);
}

}  // namespace
}  // namespace vq::test

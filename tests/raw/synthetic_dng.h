#pragma once
// Synthetic DNG files for tests, written byte by byte: mosaic or linear images of known
// integer or floating-point samples, uncompressed, deflated, lossless or baseline JPEG, in
// strips or tiles, in either byte order, with whatever further fields a test adds.
#include <cstdint>
#include <string>
#include <vector>

namespace vq::test {

enum class TagType : std::uint16_t {
  Byte = 1,
  Ascii = 2,
  Short = 3,
  Long = 4,
  Rational = 5,
  SRational = 10
};

struct TestTag {
  std::uint16_t tag = 0;
  TagType type = TagType::Short;
  std::vector<std::int64_t> integers;  // bytes, shorts and longs
  std::vector<double> reals;           // rationals, written over 1000000 (below 2147 in size)
  std::string text;
};
[[nodiscard]] TestTag Shorts(std::uint16_t tag, std::vector<std::int64_t> values);
[[nodiscard]] TestTag Longs(std::uint16_t tag, std::vector<std::int64_t> values);
[[nodiscard]] TestTag Bytes(std::uint16_t tag, std::vector<std::int64_t> values);
[[nodiscard]] TestTag Rationals(std::uint16_t tag, std::vector<double> values);
[[nodiscard]] TestTag SRationals(std::uint16_t tag, std::vector<double> values);
[[nodiscard]] TestTag Ascii(std::uint16_t tag, std::string text);

enum class TestCoding { Uncompressed, LosslessJpeg, Deflate, LossyJpeg };

struct TestDng {
  std::uint32_t width = 8;
  std::uint32_t height = 6;
  bool mosaic = true;  // a colour-filter array, else linear
  int samplesPerPixel = 1;
  std::vector<std::int64_t> cfaPattern = {0, 1, 1, 2};  // red, green / green, blue
  int bits = 16;
  std::vector<std::uint16_t> samples;  // width x height x samplesPerPixel, as stored
  bool floatingPoint = false;          // floatSamples of `bits` (16, 24 or 32) are stored instead
  std::vector<float> floatSamples;
  TestCoding coding = TestCoding::Uncompressed;
  std::uint32_t rowsPerStrip = 0;  // 0: one strip
  std::uint32_t tileWidth = 0;     // tiles when non-zero
  std::uint32_t tileHeight = 0;
  int predictor = 1;       // of the lossless JPEG streams, or of the deflated rows
  int jpegQuality = 100;   // of baseline JPEG units
  int jpegComponents = 1;  // lines of tileWidth / components samples per component
  std::uint32_t restartInterval = 0;
  bool bigEndian = false;
  bool dngVersion = true;         // without it the file is a plain TIFF
  bool rawInSubDirectory = true;  // a small preview first, the raw image below it
  // The preview as JPEG data of that size, in place of the even 4 x 3 RGB one.
  std::vector<std::uint8_t> jpegPreview;
  std::uint32_t jpegPreviewWidth = 0;
  std::uint32_t jpegPreviewHeight = 0;
  std::vector<TestTag> mainTags;  // more fields of the first directory
  std::vector<TestTag> rawTags;   // more fields of the raw directory
};

[[nodiscard]] std::vector<std::uint8_t> WriteTestDng(const TestDng& dng);

}  // namespace vq::test

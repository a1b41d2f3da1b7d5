// Truncated, corrupted and absurdly sized files end with an error code: no crash, no hang,
// no huge allocation (the sanitizers watch the last two).
#include <doctest/doctest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "formats/image_reader_factory.h"
#include "formats/sample_images.h"

namespace vq {
namespace {

// The five failure codes a damaged file may end in; Ok is not among them, so a caller that also
// accepts a whole image has to test for it separately.
bool IsReportedCode(Status code) {
  const Status reported[] = {kMissingTiffInformation, kUnsupportedBitsPerPixel, kNotEnoughMemory,
                             kUnsupportedResolutionUnit, kGeneralDataError};
  return std::find(std::begin(reported), std::end(reported), code) != std::end(reported);
}

// Information and every line of every plane; the first failure.
Status ReadEverything(std::span<const std::uint8_t> bytes, ImageFormat format) {
  auto reader = OpenImageMemory(bytes, format);
  // Even empty or damaged bytes must yield a reader, because a null one ends the test case here;
  // damage has to surface as a status from the calls below.
  REQUIRE(reader);
  ImageInfo info;
  if (const Status code = reader->ReadInfo(info); !code.IsOk()) return code;
  if (const Status code = reader->StartLineReading(); !code.IsOk()) return code;
  // The width comes from the file, so this allocation relies on ReadInfo and StartLineReading
  // having refused absurd sizes first. The buffer holds one byte per pixel for every sample, the
  // 16-bit ones included.
  std::vector<std::uint8_t> line(info.width);
  // Lines count from 1 to the height inclusive, planes from 0.
  for (std::uint32_t y = 1; y <= info.height; ++y) {
    for (int p = 0; p < info.planes; ++p) {
      // Set afresh for each call, so whatever ReadLine leaves in it cannot shorten or lengthen the
      // next read.
      std::uint32_t count = info.width;
      if (const Status code = reader->ReadLine(y, 0, p, line.data(), count); !code.IsOk())
        return code;
    }
  }
  return Status::Ok();
}

struct Sample {
  std::string name;
  ImageFormat format;
  std::vector<std::uint8_t> bytes;
};

// Each file must be written before add() reads it back under the same name. The samples then own
// their bytes and no longer depend on the folder.
std::vector<Sample> MakeSamples(const test::ScratchFolder& folder) {
  std::vector<Sample> samples;
  auto add = [&](const std::string& name, ImageFormat format) {
    samples.push_back({name, format, test::ReadBytes(folder.File(name))});
  };
  test::WriteTiff(folder.File("lzw.tif"),
                  {.width = 64, .height = 40, .compression = COMPRESSION_LZW, .rowsPerStrip = 8});
  add("lzw.tif", ImageFormat::Tiff);
  test::WriteTiff(folder.File("tiles.tif"), {.width = 40,
                                             .height = 40,
                                             .bits = 16,
                                             .tiled = true,
                                             .compression = COMPRESSION_ADOBE_DEFLATE});
  add("tiles.tif", ImageFormat::Tiff);
  test::WriteTiff(folder.File("raw.tif"),
                  {.width = 64, .height = 40, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK});
  add("raw.tif", ImageFormat::Tiff);
  test::WriteJpeg8(folder.File("base.jpg"), 64, 40, 3, false);
  add("base.jpg", ImageFormat::Jpeg);
  test::WriteJpeg8(folder.File("prog.jpg"), 64, 40, 3, true);
  add("prog.jpg", ImageFormat::Jpeg);
  test::WriteJpeg12(folder.File("deep.jpg"), 64, 40, 1);
  add("deep.jpg", ImageFormat::Jpeg);
  // The PSD samples are built in memory and never touch the folder.
  samples.push_back({"rle.psd", ImageFormat::Psd,
                     test::BuildPsd({.width = 64, .height = 40, .runLength = true})});
  samples.push_back(
      {"raw.psd", ImageFormat::Psd, test::BuildPsd({.width = 64, .height = 40, .depth = 16})});
  return samples;
}

// Overwrites four existing bytes; the caller makes sure that at + 4 lies within the vector.
// 1000000 is 0x000F4240, stored as 00 0F 42 40 when big and as 40 42 0F 00 otherwise.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v, bool big) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(v >> (8 * (big ? 3 - i : i)));
  }
}

// A little-endian TIFF of one directory; entries are (tag, type, count, value) with the
// value inline, and 64 bytes of samples at offset 8.
std::vector<std::uint8_t> HandMadeTiff(
    std::map<std::uint16_t, std::pair<std::uint16_t, std::uint32_t>> entries) {
  // The directory offset, 72, is the 8 header bytes plus the 64 sample bytes, so the resize below
  // must end exactly where the directory starts.
  std::vector<std::uint8_t> bytes = {'I', 'I', 42, 0, 72, 0, 0, 0};
  bytes.resize(72, 0x40);
  // The entry count is a 16-bit field whose high byte is fixed at 0, which limits a directory to
  // 255 entries.
  bytes.push_back(static_cast<std::uint8_t>(entries.size()));
  bytes.push_back(0);
  // TIFF wants directory entries in ascending tag order, which the map's own ordering provides.
  for (const auto& [tag, value] : entries) {
    // The array has 12 bytes but only eight initialisers; the last four start as zero and Put32
    // fills them. Writing 32 bits also suits a short, since in little-endian order its value
    // occupies the first two bytes of the field.
    const std::uint8_t entry[12] = {static_cast<std::uint8_t>(tag),
                                    static_cast<std::uint8_t>(tag >> 8),
                                    static_cast<std::uint8_t>(value.first),
                                    0,
                                    1,
                                    0,
                                    0,
                                    0};
    bytes.insert(bytes.end(), entry, entry + 12);
    Put32(bytes, bytes.size() - 4, value.second, false);
  }
  // A next-directory offset of zero ends the chain.
  bytes.insert(bytes.end(), 4, 0);
  return bytes;
}

constexpr std::uint16_t kShort = 3, kLong = 4;

}  // namespace

TEST_CASE("truncated files fail with a reported code") {
  test::ScratchFolder folder;
  for (const Sample& sample : MakeSamples(folder)) {
    CAPTURE(sample.name);
    // The intact sample must read completely, or the failures below would say nothing about
    // truncation.
    REQUIRE(ReadEverything(sample.bytes, sample.format) == Status::Ok());
    for (double fraction : {0.0, 0.01, 0.1, 0.3, 0.5, 0.8}) {
      CAPTURE(fraction);
      const auto cut =
          static_cast<std::size_t>(static_cast<double>(sample.bytes.size()) * fraction);
      const std::vector<std::uint8_t> truncated(
          sample.bytes.begin(), sample.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      CHECK(IsReportedCode(ReadEverything(truncated, sample.format)));
    }
    // Cut just before the end: the image may still be whole, but nothing breaks.
    const std::vector<std::uint8_t> nearlyAll(sample.bytes.begin(), sample.bytes.end() - 1);
    const Status code = ReadEverything(nearlyAll, sample.format);
    CHECK((code == Status::Ok() || IsReportedCode(code)));
  }
}

TEST_CASE("corrupted bytes never crash a reader") {
  test::ScratchFolder folder;
  // The fixed seed repeats the same sequence on every run. One generator serves all samples and
  // trials, so adding a sample or changing the trial count alters the damage of everything after
  // it.
  std::mt19937 random(20261228);
  for (const Sample& sample : MakeSamples(folder)) {
    CAPTURE(sample.name);
    for (int trial = 0; trial < 60; ++trial) {
      std::vector<std::uint8_t> bytes = sample.bytes;
      // Tied to the parity of the trial: even trials change 1 or 3 bytes near the start, odd ones
      // 2 or 4 anywhere. A change may hit the same byte twice or write the value already there,
      // which is one reason Ok is accepted below.
      const int flips = 1 + trial % 4;
      for (int f = 0; f < flips; ++f) {
        // Headers first: most damage there reaches the size and offset checks.
        const std::size_t limit =
            trial % 2 ? bytes.size() : std::min<std::size_t>(bytes.size(), 400);
        bytes[random() % limit] = static_cast<std::uint8_t>(random());
      }
      const Status code = ReadEverything(bytes, sample.format);
      CHECK((code == Status::Ok() || IsReportedCode(code)));
    }
  }
}

TEST_CASE("absurd sizes and unsupported fields give their specified codes") {
  // A valid 8 x 8 grey picture of 8 bits: one strip of 8 rows at offset 8, 8 x 8 = 64 bytes long,
  // matching the sample block of HandMadeTiff.
  const std::map<std::uint16_t, std::pair<std::uint16_t, std::uint32_t>> grey = {
      {256, {kLong, 8}}, {257, {kLong, 8}},  {258, {kShort, 8}}, {262, {kShort, 1}},
      {273, {kLong, 8}}, {277, {kShort, 1}}, {278, {kLong, 8}},  {279, {kLong, 64}}};
  // With the unchanged fields known to read, each error below can be put down to the one field
  // altered.
  REQUIRE(ReadEverything(HandMadeTiff(grey), ImageFormat::Tiff) == Status::Ok());
  struct Case {
    const char* name;
    std::uint16_t tag;
    std::pair<std::uint16_t, std::uint32_t> value;
    Status expected;
  };
  for (const Case& c : {
           Case{"huge width", 256, {kLong, 0x7FFFFFFF}, kNotEnoughMemory},
           Case{"huge height", 257, {kLong, 3000000}, kNotEnoughMemory},
           Case{"32 bits", 258, {kShort, 32}, kUnsupportedBitsPerPixel},
           Case{"floating point", 339, {kShort, 3}, kUnsupportedBitsPerPixel},
           Case{"resolution unit 7", 296, {kShort, 7}, kUnsupportedResolutionUnit},
           Case{"strip beyond the file", 273, {kLong, 1000000}, kGeneralDataError},
       }) {
    CAPTURE(std::string(c.name));
    auto entries = grey;
    // Replaces a field of the base picture or, for tags 339 and 296, which it lacks, adds a ninth
    // entry.
    entries[c.tag] = c.value;
    CHECK(ReadEverything(HandMadeTiff(entries), ImageFormat::Tiff) == c.expected);
  }
  auto noWidth = grey;
  noWidth.erase(256);
  CHECK(ReadEverything(HandMadeTiff(noWidth), ImageFormat::Tiff) == kMissingTiffInformation);

  // PSD: dimensions far beyond the data, and far beyond any buffer.
  std::vector<std::uint8_t> psd = test::BuildPsd({.width = 16, .height = 16, .runLength = true});
  // Offset 14 of a PSD header is the big-endian height. The two values must fail differently: a
  // million rows for want of data, 0x7FFFFFFF for want of memory.
  Put32(psd, 14, 1000000, true);
  CHECK(ReadEverything(psd, ImageFormat::Psd) == kGeneralDataError);
  Put32(psd, 14, 0x7FFFFFFF, true);
  CHECK(ReadEverything(psd, ImageFormat::Psd) == kNotEnoughMemory);
  std::vector<std::uint8_t> psd32 = test::BuildPsd({});
  // The low byte of the big-endian 16-bit depth field at offset 22.
  psd32[23] = 32;
  CHECK(ReadEverything(psd32, ImageFormat::Psd) == kUnsupportedBitsPerPixel);

  // JPEG: a progressive frame header claiming 30000 x 30000 pixels of a tiny file may not
  // make the library allocate the coefficients of that size.
  test::ScratchFolder folder;
  test::WriteJpeg8(folder.File("p.jpg"), 16, 16, 3, true);
  std::vector<std::uint8_t> jpeg = test::ReadBytes(folder.File("p.jpg"));
  // The search starts behind the two-byte start-of-image marker and looks for FF C2, the
  // progressive frame header. Its height lies at sof + 5 and its width at sof + 7, two bytes each,
  // hence the bound of nine bytes.
  std::size_t sof = 2;
  while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC2)) ++sof;
  REQUIRE(sof + 9 < jpeg.size());
  for (std::size_t at : {sof + 5, sof + 7}) {
    // JPEG stores the high byte first: 30000 is 0x7530, so 75 then 30.
    jpeg[at] = 30000 >> 8;
    jpeg[at + 1] = 30000 & 0xFF;
  }
  CHECK(IsReportedCode(ReadEverything(jpeg, ImageFormat::Jpeg)));
  // The largest size the 16-bit fields can express; unlike the case above, it must give one exact
  // code.
  for (std::size_t at : {sof + 5, sof + 7}) jpeg[at] = jpeg[at + 1] = 0xFF;  // 65535 x 65535
  CHECK(ReadEverything(jpeg, ImageFormat::Jpeg) == kNotEnoughMemory);
}

}  // namespace vq

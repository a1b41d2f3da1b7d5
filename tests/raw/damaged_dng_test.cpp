/*
 * Feeds the DNG decoder with cut, corrupted and deliberately contradictory files. One helper
 * writes a set of valid files that differ in coding, layout and sample type; the first two cases
 * damage copies of them, by length and by random bytes. The other cases patch directory bytes by
 * hand to build repeated references and a loop. Because the valid form is decoded first where a
 * refusal is expected of patched bytes, the refusal can be put down to the damage.
 */
#include <doctest/doctest.h>

#include <random>

#include "raw/dng_fixture.h"

namespace vq::test {
namespace {

// Damaged copies of good files: every decoding ends, with an error or an image, and reads
// and writes nothing outside its buffers (the sanitizers watch the rest).
std::vector<std::vector<std::uint8_t>> GoodFiles() {
  std::vector<std::vector<std::uint8_t>> files;
  TestDng mosaic = PatchMosaic();
  files.push_back(WriteTestDng(mosaic));
  mosaic.coding = TestCoding::LosslessJpeg;
  mosaic.tileWidth = 8;
  mosaic.tileHeight = 8;
  mosaic.jpegComponents = 2;
  mosaic.bigEndian = true;
  files.push_back(WriteTestDng(mosaic));
  // Seven rows in strips of three leave a last strip of a single row, so the short final strip is
  // covered too.
  TestDng linear = GradientLinear(9, 7, 12);
  linear.rowsPerStrip = 3;
  linear.rawTags = {Longs(50829, {1, 1, 6, 8}), Shorts(50712, {0, 10, 20, 30}),
                    Shorts(50713, {2, 2}), Shorts(50714, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})};
  files.push_back(WriteTestDng(linear));
  // A fresh mosaic, so the tiles and byte order set on the earlier one do not carry over.
  TestDng deflated = PatchMosaic();
  deflated.coding = TestCoding::Deflate;
  deflated.predictor = 34892;
  deflated.rowsPerStrip = 6;
  files.push_back(WriteTestDng(deflated));
  TestDng floating = GradientLinear(9, 7, 16);
  floating.floatingPoint = true;
  floating.bits = 24;
  floating.floatSamples.assign(floating.samples.size(), 0.25f);
  floating.coding = TestCoding::Deflate;
  floating.predictor = 34894;
  // The image is 9 pixels wide, so a second tile is needed for one column and the rest of it lies
  // outside the picture.
  floating.tileWidth = 8;
  floating.tileHeight = 8;
  files.push_back(WriteTestDng(floating));
  TestDng lossy = GradientLinear(16, 16, 8);
  lossy.coding = TestCoding::LossyJpeg;
  lossy.tileWidth = 8;
  lossy.tileHeight = 8;
  files.push_back(WriteTestDng(lossy));
  return files;
}

TEST_CASE("truncated files fail cleanly at every length") {
  for (const auto& good : GoodFiles()) {
    RawImage image;
    // Without this, a sample that never decoded would pass the whole loop below.
    REQUIRE(DecodeBytes(good, image) == DngError::None);
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
      // The copy holds exactly the bytes kept, so a read past the cut leaves the vector and a
      // sanitizer can see it. The first cut, 0, is the empty file.
      const std::vector<std::uint8_t> part(good.begin(),
                                           good.begin() + static_cast<std::ptrdiff_t>(cut));
      const DngError e = DecodeBytes(part, image);
      // The directories lie at the end, so any cut loses them or the data they point to.
      CHECK(e != DngError::None);
    }
  }
}

TEST_CASE("randomly corrupted files never crash or hang") {
  // The fixed seed makes a failing round come back on the next run.
  std::mt19937 random(20261228);
  for (const auto& good : GoodFiles()) {
    for (int round = 0; round < 3000; ++round) {
      std::vector<std::uint8_t> bad = good;
      const int flips = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < flips; ++i) {
        const std::size_t at = random() % bad.size();
        // About a quarter of the hits write 0xFF, which favours huge counts and offsets over plain
        // noise.
        bad[at] = random() % 4 == 0 ? 0xFF : static_cast<std::uint8_t>(random());
      }
      RawImage image;
      // Either result is accepted, but a reported success must come with three samples for each
      // pixel of the stated size.
      if (DecodeBytes(bad, image) == DngError::None) {
        CHECK(image.rgb.size() == std::size_t{image.width} * image.height * 3);
      }
      DngDescription description;
      auto source = ByteSource::FromMemory(bad);
      (void)ReadDngDescription(*source, description);
    }
  }
}

TEST_CASE("fields and tiles that all point at one block are refused, not read again and again") {
  RawImage image;
  // Four fields made to name the 16 MB block of a fifth (a little-endian file).
  constexpr std::uint16_t kBigTag = 60000;
  constexpr std::int64_t kBigCount = 4 << 20;
  TestDng fields = PatchMosaic();
  fields.rawTags.push_back(Longs(kBigTag, std::vector<std::int64_t>(kBigCount, 7)));
  // Two Longs take 8 bytes and do not fit in the entry's 4-byte value field, so each of these
  // entries holds an offset that can be redirected.
  for (std::uint16_t tag = kBigTag + 1; tag <= kBigTag + 4; ++tag)
    fields.rawTags.push_back(Longs(tag, {1, 2}));
  std::vector<std::uint8_t> bytes = WriteTestDng(fields);
  const auto entryOf = [&](std::uint16_t tag) {
    // Looks for a tag followed by type 4 in little-endian order. A directory entry has 12 bytes:
    // tag, type, count, then value or offset.
    for (std::size_t i = 0; i + 12 <= bytes.size(); i += 2) {
      if (bytes[i] == (tag & 0xFF) && bytes[i + 1] == tag >> 8 && bytes[i + 2] == 4 &&
          bytes[i + 3] == 0)
        return i;
    }
    FAIL("no entry");
    return std::size_t{0};
  };
  const std::size_t big = entryOf(kBigTag);
  // The large block alone is accepted, so the refusal below comes from naming it five times.
  REQUIRE(DecodeBytes(bytes, image) == DngError::None);
  for (std::uint16_t tag = kBigTag + 1; tag <= kBigTag + 4; ++tag) {
    const std::size_t entry = entryOf(tag);
    // Copies count and offset, the last 8 bytes of the entry, and keeps its own tag and type.
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(big + 4), 8,
                bytes.begin() + static_cast<std::ptrdiff_t>(entry + 4));
  }
  CHECK(DecodeBytes(bytes, image) != DngError::None);  // the raw directory is not read

  // Tiles whose offsets all name the first tile's data.
  TestDng tiles = GradientLinear(64, 64, 16);
  tiles.tileWidth = 16;
  tiles.tileHeight = 16;
  // A 64 by 64 image in tiles of 16 has 4 * 4 = 16 tiles, hence 16 entries in each list.
  tiles.rawTags = {Longs(324, std::vector<std::int64_t>(16, 8)),
                   Longs(325, std::vector<std::int64_t>(16, 1500))};
  CHECK(DecodeBytes(WriteTestDng(tiles), image) == DngError::Damaged);
}

TEST_CASE("a directory chain that loops back ends") {
  std::vector<std::uint8_t> bytes = WriteTestDng(PatchMosaic());
  // Point the last directory's link back at the first.
  const std::uint32_t first =
      bytes[4] | bytes[5] << 8 | bytes[6] << 16 | std::uint32_t{bytes[7]} << 24;
  const std::uint16_t count = static_cast<std::uint16_t>(bytes[first] | bytes[first + 1] << 8);
  // The link follows a 2-byte count and the 12-byte entries: with 10 entries it lies 122 bytes
  // after the directory's start.
  const std::size_t link = first + 2 + count * 12u;
  for (int i = 0; i < 4; ++i)
    bytes[link + static_cast<std::size_t>(i)] = bytes[4 + static_cast<std::size_t>(i)];
  RawImage image;
  // The loop only has to end the walk; the image found on the way must still decode.
  CHECK(DecodeBytes(bytes, image) == DngError::None);
}

}  // namespace
}  // namespace vq::test

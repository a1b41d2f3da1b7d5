/*
 * Assembles job files for the tests from fixed offsets. FixtureRecord lays out one entry as size
 * field, kind, settings block, kind block and thumbnail; FixtureJobFile puts the version and
 * header in front and appends the records. Buffers start zeroed, so whatever is not set reads as
 * zero and texts end by themselves.
 */
#include "job_record_fixture.h"

#include <cstring>

namespace vq::test {

namespace {

// Exactly the size of T is written, in the machine's byte order, which is why callers spell out
// types such as std::int16_t{4}. Copying bytes also works at offsets that are not aligned for T.
// The range is not checked.
template <typename T>
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, const T& value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// No terminator is written; the zero behind the text does that, so a text must be shorter than its
// field.
void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, const std::string& text) {
  std::memcpy(bytes.data() + at, text.data(), text.size());
}

}  // namespace

std::vector<std::uint8_t> FixtureRecord(std::int32_t version, const FixtureEntry& entry) {
  const std::size_t settings = version <= 2 ? 6742 : 7432;
  const std::size_t kindAt = 8 + settings;  // from the size field
  const std::size_t thumbAt = kindAt + 1024;
  // A count of 0 or more overrides the computed one, so a test can store 500 bytes for a 10 x 10
  // thumbnail that needs 400.
  const std::int32_t pixels =
      entry.thumbBytes >= 0 ? entry.thumbBytes : entry.thumbWidth * 4 * entry.thumbHeight;
  // Without pixels, four zero bytes still follow the thumbnail header, though the count stored for
  // them is 0.
  const std::size_t pixelBytes = pixels > 0 ? static_cast<std::size_t>(pixels) : 4;
  std::vector<std::uint8_t> bytes(thumbAt + 20 + pixelBytes, 0);
  Put(bytes, 0, static_cast<std::int32_t>(bytes.size() - 4));
  Put(bytes, 4, entry.kind);
  const std::size_t s = 8;  // the settings block
  Put(bytes, s + 0, std::int32_t{8});
  Put(bytes, s + 896, 4.0);  // area width
  bytes[s + 1504] = 1;       // has a name
  PutText(bytes, s + 1508, entry.frameName);
  Put(bytes, s + 5520, entry.rotation);
  bytes[s + 5536] = 1;  // transparency
  Put(bytes, s + 5542, std::int16_t{4});
  PutText(bytes, s + 5545, "internal");
  PutText(bytes, s + 6328, entry.previewCopy);
  Put(bytes, s + 6396, entry.runState);
  bytes[s + 6400] = 1;
  // These fields are filled in for every version, including those whose reader must ignore them.
  Put(bytes, s + 6402, entry.quarterTurns);
  Put(bytes, s + 6404, std::int16_t{2});
  PutText(bytes, s + 6406, entry.scannerProfile);
  PutText(bytes, s + 6666, "stored calibration");
  Put(bytes, s + 6732, entry.optionValue);
  bytes[s + 6740] = entry.tdem;
  bytes[s + 6741] = 1;
  if (entry.kind == 2 || entry.kind == 3) {
    PutText(bytes, kindAt, entry.imagePath);
    // The length byte follows the path's terminator, and the flag follows the develop record. For
    // the default 17-character path they fall at 18 and, with length 80, at 99 from the start of
    // the kind block.
    const std::size_t lengthAt = kindAt + entry.imagePath.size() + 1;
    bytes[lengthAt] = entry.developLength;
    Put(bytes, lengthAt + 1, std::uint16_t{1});  // the develop record's version
    Put(bytes, lengthAt + 1 + 4, 1.5f);          // its exposure
    bytes[lengthAt + 1 + entry.developLength] = entry.developFlag;
  } else if (entry.kind == 4 || entry.kind == 5) {
    Put(bytes, kindAt, std::int32_t{0x10007});
  }
  Put(bytes, thumbAt + 8, entry.thumbWidth);
  Put(bytes, thumbAt + 12, entry.thumbHeight);
  Put(bytes, thumbAt + 16, pixels > 0 ? pixels : 0);
  // The values wrap at 256, which makes a misplaced pixel block noticeable.
  for (std::int32_t i = 0; i < pixels; ++i) bytes[thumbAt + 20 + i] = static_cast<std::uint8_t>(i);
  return bytes;
}

std::vector<std::uint8_t> FixtureJobFile(std::int32_t version,
                                         const std::vector<FixtureEntry>& entries,
                                         const std::string& device) {
  // Offset 384 of the header depends on this: the format in the full header, the entry count in
  // the short one. A version outside 5 to 7 gets the short header.
  const bool full = version >= 5 && version <= 7;
  std::vector<std::uint8_t> bytes(4 + (full ? 648 : 388), 0);
  Put(bytes, 0, version);
  bytes[4] = static_cast<std::uint8_t>(device.size());
  PutText(bytes, 5, device);
  PutText(bytes, 4 + 128, "C:\\Out\\");
  if (full) {
    Put(bytes, 4 + 384, std::int32_t{3});      // JPEG
    Put(bytes, 4 + 388 + 2, std::int16_t{7});  // start index
    Put(bytes, 4 + 644, static_cast<std::int32_t>(entries.size()));
  } else {
    Put(bytes, 4 + 384, static_cast<std::int32_t>(entries.size()));
  }
  for (const FixtureEntry& entry : entries) {
    const std::vector<std::uint8_t> record = FixtureRecord(version, entry);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace vq::test

/*
 * Checks the parsers of embedded image metadata (EXIF directories, ICC profiles, image resources,
 * IPTC datasets and a scanner note) against byte blocks built by hand. BlockWriter only appends,
 * so a block is written in address order and the offsets of later parts are worked out beforehand;
 * SampleBlock does this for three linked directories that several cases share. The cases hand such
 * bytes to a parser and query the result by directory and tag or by id. Damaged input is expected
 * to lose the broken part and keep the rest, and a serialized directory is read back and compared
 * with its source.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "formats/exif_field_table.h"
#include "formats/exif_metadata.h"
#include "formats/icc_profile.h"
#include "formats/image_resources.h"
#include "formats/scanner_note.h"
#include "formats/tiff_field.h"

namespace vq {
namespace {

// A TIFF-structured block written field by field in either byte order.
class BlockWriter {
 public:
  // Writes the 8-byte header: the order mark, 42 in that order, and the offset of the first
  // directory. The offset is 8, so whatever the caller appends next has to be the main directory.
  explicit BlockWriter(bool big) : big_(big) {
    bytes_ = big ? std::vector<std::uint8_t>{'M', 'M', 0, 42}
                 : std::vector<std::uint8_t>{'I', 'I', 42, 0};
    U32(8);
  }
  void U16(std::uint32_t v) { Put(v, 2); }
  void U32(std::uint32_t v) { Put(v, 4); }
  // Appends one 12-byte directory entry: tag, type, count and a 4-byte value field. How the field
  // is filled depends on whether the value fits inline and on its type.
  void Entry(std::uint16_t tag, TiffFieldType type, std::uint32_t count, std::uint32_t value) {
    U16(tag);
    U16(static_cast<std::uint16_t>(type));
    U32(count);
    if (type == TiffFieldType::Ascii && count <= 4) {  // characters inline, in file order
      // Lowest byte first whatever the block's order, because characters are not swapped: 'N'
      // gives 4E 00 00 00 both ways, which also supplies the closing NUL.
      for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    } else if (type == TiffFieldType::Short && count == 1) {
      // A single short belongs in the first two bytes of the field. Orientation 6 in big-endian
      // order becomes 00 06 00 00; written as a 32-bit number it would be 00 00 00 06 and read as
      // 0.
      U16(value);
      U16(0);
    } else {
      // Either a 32-bit value or the offset of data stored elsewhere, counted from the start of
      // the block; the caller passes the right one.
      U32(value);
    }
  }
  void Bytes(std::initializer_list<std::uint8_t> b) { bytes_.insert(bytes_.end(), b); }
  [[nodiscard]] std::size_t Size() const { return bytes_.size(); }
  [[nodiscard]] const std::vector<std::uint8_t>& Data() const { return bytes_; }

 private:
  // Emits the low n bytes of v. For 300 (0x012C) and n = 2 the shifts are 8 then 0 in big order,
  // giving 01 2C, and 0 then 8 in little order, giving 2C 01.
  void Put(std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
      bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * (big_ ? n - 1 - i : i))));
  }
  bool big_;
  std::vector<std::uint8_t> bytes_;
};

// Main directory (orientation, X resolution, description, EXIF and GPS pointers), an EXIF
// directory with an exposure time and a GPS directory with a latitude reference.
std::vector<std::uint8_t> SampleBlock(bool big) {
  BlockWriter w(big);
  constexpr std::uint32_t kMain = 8, kMainEntries = 5;
  const std::uint32_t values = kMain + 2 + kMainEntries * 12 + 4;  // 74
  const std::uint32_t exifAt = values + 8 + 8;  // after the rational and "Hi!\0xyz"
  // The EXIF directory starts at 90 and takes a count, one entry, an empty link and an 8-byte
  // rational, so the GPS directory starts at 116.
  const std::uint32_t gpsAt = exifAt + 2 + 12 + 4 + 8;
  w.U16(kMainEntries);
  // Entries go in ascending tag order, as TIFF asks. The count of 8 takes in the bytes behind the
  // NUL, so a reader has to stop the text at "Hi!" itself.
  w.Entry(270, TiffFieldType::Ascii, 8, values + 8);
  w.Entry(274, TiffFieldType::Short, 1, 6);
  w.Entry(282, TiffFieldType::Rational, 1, values);
  w.Entry(kExifPointerTag, TiffFieldType::Long, 1, exifAt);
  w.Entry(kGpsPointerTag, TiffFieldType::Long, 1, gpsAt);
  w.U32(0);
  w.U32(300);  // X resolution 300/1
  w.U32(1);
  w.Bytes({'H', 'i', '!', 0, 'x', 'y', 'z', 0});
  // Guards the offsets computed above: if a part is added or resized without adjusting them, the
  // block fails here and not in some parser check.
  REQUIRE(w.Size() == exifAt);
  w.U16(1);
  w.Entry(33434, TiffFieldType::Rational, 1, exifAt + 2 + 12 + 4);
  w.U32(0);
  w.U32(1);
  w.U32(250);
  REQUIRE(w.Size() == gpsAt);
  w.U16(1);
  w.Entry(1, TiffFieldType::Ascii, 2, 'N');
  w.U32(0);
  return w.Data();
}

}  // namespace

TEST_CASE("EXIF directories read alike in both byte orders") {
  for (bool big : {false, true}) {
    CAPTURE(big);
    ExifMetadata exif;
    REQUIRE(exif.ReadTiffBlock(SampleBlock(big)));
    CHECK(exif.Number(ExifDirectory::Main, kOrientationTag) == 6);
    CHECK(exif.Text(ExifDirectory::Main, 282) == "300");
    CHECK(exif.Text(ExifDirectory::Main, 282, {.asFraction = true}) == "300/1");
    CHECK(exif.Text(ExifDirectory::Main, kImageDescriptionTag) == "Hi!");
    CHECK(exif.Text(ExifDirectory::Exif, 33434, {.asFraction = true}) == "1/250");
    CHECK(exif.Text(ExifDirectory::Gps, 1) == "N");
    // A tag number means something only together with its directory, so the exposure time must not
    // turn up under Main.
    CHECK_FALSE(exif.Has(ExifDirectory::Main, 33434));  // sub-directory tags stay in theirs
  }
}

TEST_CASE("damaged EXIF blocks keep what is sound") {
  auto block = SampleBlock(false);
  ExifMetadata exif;
  // Six bytes cannot hold the 8-byte header; the next block has the full length but 43 where 42
  // belongs.
  CHECK_FALSE(exif.ReadTiffBlock(std::span(block).first(6)));
  CHECK_FALSE(exif.ReadTiffBlock(std::vector<std::uint8_t>{'I', 'I', 43, 0, 8, 0, 0, 0}));

  // The EXIF pointer turned back at the main directory: no loop, the main entries stay.
  block[10 + 3 * 12 + 8] = 8;
  // The description's value moved past the end: that entry alone is dropped.
  block[10 + 0 * 12 + 8] = 0xF0;
  // In little-endian order the offset changes from 0x0052 to 0xFFF0, that is 65520 in a block of
  // 134 bytes.
  block[10 + 0 * 12 + 9] = 0xFF;
  ExifMetadata looped;
  REQUIRE(looped.ReadTiffBlock(block));
  CHECK(looped.Number(ExifDirectory::Main, kOrientationTag) == 6);
  CHECK_FALSE(looped.Has(ExifDirectory::Main, kImageDescriptionTag));
  // The turned pointer no longer leads to the EXIF directory, so its exposure time cannot be
  // found.
  CHECK_FALSE(looped.Has(ExifDirectory::Exif, 33434));

  // A directory that claims more entries than fit is not read at all; a huge count of a
  // value is skipped without allocating it.
  BlockWriter w(false);
  // 200 entries would need 2400 bytes, and the block ends after one entry of 12.
  w.U16(200);
  // 0x40000000 longs of 4 bytes make 2^32 bytes, a product that wraps to 0 in 32-bit arithmetic.
  w.Entry(256, TiffFieldType::Long, 0x40000000, 8);
  ExifMetadata overlong;
  // Success means that the header was accepted; it does not promise any entries, as the empty
  // directory below shows too.
  REQUIRE(overlong.ReadTiffBlock(w.Data()));
  CHECK(overlong.Empty());

  // An empty directory, and an entry of no values.
  BlockWriter empty(false);
  empty.U16(0);
  empty.U32(0);
  ExifMetadata none;
  REQUIRE(none.ReadTiffBlock(empty.Data()));
  CHECK(none.Empty());
  BlockWriter noValues(false);
  noValues.U16(1);
  noValues.Entry(305, TiffFieldType::Ascii, 0, 0);
  noValues.U32(0);
  ExifMetadata zero;
  REQUIRE(zero.ReadTiffBlock(noValues.Data()));
  CHECK(zero.Text(ExifDirectory::Main, 305).empty());

  // Many entries pointing at one 3 MB region: only a bounded total is copied.
  BlockWriter shared(false);
  shared.U16(20);
  // Together the entries claim 60 MB. Each one starts at offset 8, overlapping the directory
  // itself, and lies within the block once it is enlarged below.
  for (std::uint16_t tag = 1; tag <= 20; ++tag)
    shared.Entry(tag, TiffFieldType::Undefined, 3u << 20, 8);
  shared.U32(0);
  std::vector<std::uint8_t> big = shared.Data();
  big.resize(big.size() + (3u << 20));
  ExifMetadata bounded;
  REQUIRE(bounded.ReadTiffBlock(big));
  std::size_t total = 0;
  for (const ExifEntry& e : bounded.Entries()) total += e.data.size();
  // Five values of 3 MB make 15 MB; a sixth would bring the total to 18 MB and pass the 16 MB
  // bound.
  CHECK(bounded.Entries().size() == 5);
  CHECK(total <= (16u << 20));
}

TEST_CASE("the container holds at most 150 entries; tags are added, replaced and removed") {
  BlockWriter w(false);
  w.U16(160);
  // The tags run from 1000 to 1159, ten more than fit. 1001 is among those kept, which the
  // replacement below relies on.
  for (std::uint16_t tag = 1000; tag < 1160; ++tag) w.Entry(tag, TiffFieldType::Short, 1, tag);
  w.U32(0);
  ExifMetadata exif;
  REQUIRE(exif.ReadTiffBlock(w.Data()));
  CHECK(exif.Entries().size() == ExifMetadata::kMaxEntries);
  const std::uint16_t value = 7;
  std::uint8_t bytes[2];
  // Values are handed over in the machine's own byte order, the form in which Number reads them
  // back, and not in the order of any file.
  std::memcpy(bytes, &value, 2);
  CHECK_FALSE(exif.AddExifTag(ExifDirectory::Main, 2000, TiffFieldType::Short, 1, bytes));  // full
  // Replacing needs no free slot, so it works even though the container is full.
  CHECK(exif.AddExifTag(ExifDirectory::Main, 1001, TiffFieldType::Short, 1, bytes));  // replaces
  CHECK(exif.Number(ExifDirectory::Main, 1001) == 7);
  // The byte count must suit type and count. A refused call leaves the entry to be removed below
  // in place.
  CHECK_FALSE(exif.AddExifTag(ExifDirectory::Main, 1001, TiffFieldType::Long, 1,
                              bytes));  // 2 bytes for a long
  CHECK(exif.RemoveTag(1001) == 0);
  CHECK_FALSE(exif.Has(ExifDirectory::Main, 1001));
  CHECK(exif.RemoveTag(1001) == ExifMetadata::kTagNotFound);
  CHECK(exif.SetStringTag(kImageDescriptionTag, "caption") ==
        false);  // still full: removal keeps the slot
}

TEST_CASE("tag values print as plain decimals") {
  // Lays the arguments' native bytes end to end. The argument types set the widths, so each value
  // is given an explicit fixed-width type: two uint16_t make 4 bytes, two uint32_t make 8.
  auto bytesOf = [](auto... values) {
    std::vector<std::uint8_t> out;
    auto append = [&out](auto v) {
      const std::size_t at = out.size();
      out.resize(at + sizeof v);
      std::memcpy(out.data() + at, &v, sizeof v);
    };
    (append(values), ...);
    return out;
  };
  struct Case {
    TiffFieldType type;
    std::vector<std::uint8_t> data;
    std::uint32_t count;
    TagTextStyle style;
    std::string expected;
  };
  // The cases pair each rule with its limit: a rational prints as few decimals as it needs unless
  // a number is set, a zero denominator prints 0 and does not divide, text ends at the first NUL,
  // and the data's length wins over a larger count.
  const std::vector<Case> cases = {
      {TiffFieldType::Short, bytesOf(std::uint16_t{65535}), 1, {}, "65535"},
      {TiffFieldType::Short,
       bytesOf(std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{3}),
       3,
       {},
       "1,2,3"},
      {TiffFieldType::SLong, bytesOf(std::int32_t{-5}), 1, {}, "-5"},
      {TiffFieldType::Rational, bytesOf(std::uint32_t{28}, std::uint32_t{10}), 1, {}, "2.8"},
      {TiffFieldType::Rational,
       bytesOf(std::uint32_t{28}, std::uint32_t{10}),
       1,
       {.decimals = 2},
       "2.80"},
      {TiffFieldType::SRational,
       bytesOf(std::int32_t{-1}, std::int32_t{3}),
       1,
       {.asFraction = true},
       "-1/3"},
      {TiffFieldType::Rational, bytesOf(std::uint32_t{5}, std::uint32_t{0}), 1, {}, "0"},
      {TiffFieldType::Ascii, {'K', 0, 'x'}, 3, {}, "K"},
      {TiffFieldType::Undefined, {'0', '2', '2', '1'}, 4, {.asCharacters = true}, "0221"},
      {TiffFieldType::Undefined, {1, 2}, 2, {}, "1,2"},
      {TiffFieldType::Long, bytesOf(std::uint32_t{9}), 3, {}, "9"},  // count beyond the data
  };
  for (const Case& c : cases) {
    CAPTURE(c.expected);
    CHECK(FormatTagValue(c.type, c.data, c.count, c.style) == c.expected);
  }
  // An APEX aperture value A stands for the f-number 2^(A/2), so 6/1 gives 2^3 = 8.0. The same
  // number as a short is not accepted and yields an empty text.
  CHECK(FormatApexAperture(TiffFieldType::Rational, bytesOf(std::uint32_t{6}, std::uint32_t{1}),
                           1) == "8.0");
  CHECK(FormatApexAperture(TiffFieldType::Short, bytesOf(std::uint16_t{6}), 1).empty());
  // The digits 1, 2 and 3 become Y, Cb and Cr; a 0 stays as it is.
  CHECK(FormatComponents("1230") == "YCbCr0");
}

TEST_CASE("ICC descriptions from text and multi-localised tags; chunks join in sequence") {
  // Builds the smallest profile with one tag: a 128-byte header, a big-endian tag count whose low
  // byte is p[131], and one 12-byte table entry. The tag data therefore starts at 144. Its size is
  // stored in one byte, so a tag must stay below 256 bytes.
  auto profileWith = [](std::vector<std::uint8_t> tag) {
    std::vector<std::uint8_t> p(144, 0);
    p[131] = 1;
    const std::uint8_t entry[] = {'d', 'e', 's', 'c', 0, 0,
                                  0,   144, 0,   0,   0, static_cast<std::uint8_t>(tag.size())};
    std::memcpy(p.data() + 132, entry, sizeof entry);
    p.insert(p.end(), tag.begin(), tag.end());
    return p;
  };
  // The text length of 4 counts the closing NUL, which is not part of the result.
  CHECK(IccProfileDescription(
            profileWith({'d', 'e', 's', 'c', 0, 0, 0, 0, 0, 0, 0, 4, 's', 'R', 'G', 0})) == "sRG");
  // The record points 28 bytes into the tag, past 16 bytes of tag header and the 12-byte record.
  // The 4 bytes there are big-endian UTF-16, and 00 E9 comes back as the UTF-8 pair C3 A9.
  CHECK(IccProfileDescription(profileWith(
            {'m', 'l', 'u', 'c', 0, 0, 0, 0, 0, 0, 0, 1,  0, 0,   0, 12,
             'e', 'n', 'U', 'S', 0, 0, 0, 4, 0, 0, 0, 28, 0, 'A', 0, 0xE9})) == "A\xC3\xA9");
  // The tag claims 99 characters and holds one; no part of the text is given.
  CHECK(IccProfileDescription(profileWith({'d', 'e', 's', 'c', 0, 0, 0, 0, 0, 0, 0, 99, 'x'}))
            .empty());
  CHECK(IccProfileDescription(std::vector<std::uint8_t>(10)).empty());

  // One APP2 payload: the signature with its NUL, the sequence number counted from 1, the number
  // of chunks, and a single byte of profile data.
  auto chunk = [](int seq, int count, std::uint8_t byte) {
    std::vector<std::uint8_t> c = {'I',
                                   'C',
                                   'C',
                                   '_',
                                   'P',
                                   'R',
                                   'O',
                                   'F',
                                   'I',
                                   'L',
                                   'E',
                                   0,
                                   static_cast<std::uint8_t>(seq),
                                   static_cast<std::uint8_t>(count),
                                   byte};
    return c;
  };
  IccChunkAssembler joined;
  joined.Add(chunk(2, 2, 'b'));
  joined.Add(chunk(1, 2, 'a'));
  CHECK(joined.Profile() == std::vector<std::uint8_t>{'a', 'b'});
  // Chunk 2 of 3 is absent, and a profile with a gap is not handed out in part.
  IccChunkAssembler missing;
  missing.Add(chunk(1, 3, 'a'));
  missing.Add(chunk(3, 3, 'c'));
  CHECK(missing.Profile().empty());
  // A repeated sequence number makes the whole set invalid, even though both chunks agree.
  IccChunkAssembler twice;
  twice.Add(chunk(1, 1, 'a'));
  twice.Add(chunk(1, 1, 'a'));
  CHECK(twice.Profile().empty());
}

TEST_CASE("image resources and IPTC datasets are found by id and kept within their block") {
  // Names and data are padded to even lengths. The name "ab" takes a length byte, two characters
  // and a pad byte; the 3 data bytes are followed by one pad byte, without which the second "8BIM"
  // would be missed.
  const std::vector<std::uint8_t> block = {'8',  'B',  'I', 'M', 0x03, 0xED, 2, 'a', 'b', 0,   0,
                                           0,    0,    3,   1,   2,    3,    0, '8', 'B', 'I', 'M',
                                           0x04, 0x04, 0,   0,   0,    0,    0, 2,   9,   9};
  const auto resolution = FindImageResource(block, kResolutionInfoResource);
  REQUIRE(resolution);
  CHECK(resolution->name == "ab");
  CHECK(resolution->data.size() == 3);
  const auto iptc = FindImageResource(block, kIptcResource);
  REQUIRE(iptc);
  CHECK(iptc->data[0] == 9);
  CHECK_FALSE(FindImageResource(block, 0x040F));
  auto cut = block;
  cut.resize(cut.size() - 1);  // the second resource's data runs past the end
  CHECK_FALSE(FindImageResource(cut, kIptcResource));

  const std::vector<std::uint8_t> stream = {0x1C, 2,   0,   0,   2,    0, 4,  0x1C, 2, 120, 0,
                                            3,    'a', 'b', 'c', 0x1C, 2, 25, 0,    9, 'x'};
  const auto caption = FindIptcDataset(stream, 2, 120);
  REQUIRE(caption);
  // The result spans the dataset with its 5-byte header (marker, record, number, two length
  // bytes), so "abc" makes 8 bytes and its text starts at index 5.
  CHECK(caption->size() == 8);
  CHECK((*caption)[7] == 'c');
  CHECK_FALSE(FindIptcDataset(stream, 2, 25));  // its length runs past the end
  CHECK_FALSE(FindIptcDataset(stream, 1, 90));
}

}  // namespace vq

namespace vq {

TEST_CASE("the field table comes fresh in display order and fills from the tag directories") {
  auto table = GetExifFieldTable();
  REQUIRE(table.size() == kExifFieldCount);
  // Rows are addressed by position, so these indices pin the display order; inserting a row shifts
  // the ones behind it.
  CHECK(table[13].tag == 306);
  CHECK(table[14].tag == 269);  // "Document name" follows "File change date + time"
  CHECK(table[16].subTag == 33434);
  CHECK(table[16].background == 0xE0FFE0);
  CHECK(table[59].tag == kGpsPointerTag);
  CHECK(table[59].subTag == 0);
  CHECK(table[86].tag == kPrintImPointerTag);
  CHECK(table[87].valueType == 2);

  ExifMetadata exif;
  const std::uint16_t width = 640;
  std::uint8_t bytes[2];
  std::memcpy(bytes, &width, 2);
  REQUIRE(exif.AddExifTag(ExifDirectory::Main, 256, TiffFieldType::Short, 1, bytes));
  REQUIRE(exif.AddExifTag(ExifDirectory::Exif, 33434, TiffFieldType::Short, 1, bytes));
  // If the fill ignored the directory, this empty long could be taken for the exposure time of row
  // 16 or make a third row count as shown.
  REQUIRE(exif.AddExifTag(ExifDirectory::Main, 33434, TiffFieldType::Long, 0,
                          {}));  // same number, other directory
  FillExifFields(exif, table);
  CHECK(table[0].shown);
  CHECK(table[0].valueLength == 2);
  // 3 is the TIFF number of the short type.
  CHECK(table[0].valueType == 3);
  CHECK(table[16].shown);
  CHECK(std::count_if(table.begin(), table.end(),
                      [](const ExifFieldEntry& e) { return e.shown; }) == 2);
  for (std::size_t gps = 59; gps < 86; ++gps) CHECK_FALSE(table[gps].shown);
  CHECK_FALSE(GetExifFieldTable()[0].shown);  // a fresh copy again
}

TEST_CASE("the scanner note gives its codes from the maker note or the main directory") {
  ExifMetadata none;
  CHECK_FALSE(ReadScannerNote(none).present);
  CHECK(ReadScannerNote(none).model == 0);

  // A TIFF block whose EXIF maker note is "KQT1" and a directory of the two codes.
  BlockWriter w(false);
  w.U16(1);
  w.Entry(kExifPointerTag, TiffFieldType::Long, 1, 26);
  w.U32(0);
  REQUIRE(w.Size() == 26);
  w.U16(1);
  // The note's 34 bytes are the 4-byte signature, a count of 2, two entries of 12 and an empty
  // link: 4 + 2 + 24 + 4.
  w.Entry(kMakerNoteTag, TiffFieldType::Undefined, 34, 44);
  w.U32(0);
  REQUIRE(w.Size() == 44);
  w.Bytes({'K', 'Q', 'T', '1'});
  w.U16(2);
  w.Entry(kScannerDeviceKindTag, TiffFieldType::Long, 1, 7);
  // One code is stored as a long and the other as a short; both have to be read.
  w.Entry(kScannerModelTag, TiffFieldType::Short, 1, 12);
  w.U32(0);
  ExifMetadata exif;
  REQUIRE(exif.ReadTiffBlock(w.Data()));
  const ScannerNote note = ReadScannerNote(exif);
  CHECK(note.present);
  CHECK(note.deviceKind == 7);
  CHECK(note.model == 12);

  // Codes that no 32-bit count can hold (a damaged or foreign tag) read as none.
  for (const double code : {-1.0, 5e9, 1e300, std::numeric_limits<double>::quiet_NaN()}) {
    CAPTURE(code);
    ExifMetadata odd;
    REQUIRE(odd.AddExifTag(ExifDirectory::Main, kScannerModelTag, TiffFieldType::Double, 1,
                           {reinterpret_cast<const std::uint8_t*>(&code), sizeof code}));
    CHECK(ReadScannerNote(odd).present);
    CHECK(ReadScannerNote(odd).model == 0);
  }
}

}  // namespace vq

namespace vq {

TEST_CASE("a written tag directory reads back alike, sorted, in either byte order") {
  ExifMetadata source;
  REQUIRE(source.ReadTiffBlock(SampleBlock(false)));
  // The new caption is longer than the old one, so its entry has to take a value of another size.
  REQUIRE(source.SetStringTag(kImageDescriptionTag, "A longer caption"));
  const std::uint16_t width = 99;
  std::uint8_t bytes[2];
  std::memcpy(bytes, &width, 2);
  REQUIRE(source.AddExifTag(ExifDirectory::Main, 256, TiffFieldType::Short, 1, bytes));
  for (bool big : {false, true}) {
    CAPTURE(big);
    const SerializedTagDirectory written = source.SerializeTagDirectory(big);
    REQUIRE(written.bytes.size() > 8);
    CHECK(written.bytes[0] == (big ? 'M' : 'I'));
    ExifMetadata copy;
    REQUIRE(copy.ReadTiffBlock(written.bytes));
    for (const ExifEntry& entry : source.Entries()) {
      // The pointers hold offsets into the old block; in the new one the sub-directories may lie
      // elsewhere.
      if (entry.tag == kExifPointerTag || entry.tag == kGpsPointerTag) continue;
      const ExifEntry* read = copy.Find(entry.directory, entry.tag);
      REQUIRE(read != nullptr);
      CHECK(read->type == entry.type);
      // Entry data is compared in native order, so the bytes must match whichever order the block
      // was written in.
      CHECK(read->data == entry.data);
    }
    CHECK(copy.Text(ExifDirectory::Main, kImageDescriptionTag) == "A longer caption");
    CHECK(copy.Text(ExifDirectory::Exif, 33434, {.asFraction = true}) == "1/250");
    // Sorted: the first main entry is the image width; the link after the entries is empty.
    const auto first = big ? written.bytes[11] | written.bytes[10] << 8
                           : written.bytes[10] | written.bytes[11] << 8;
    // Bytes 10 and 11 follow the 8-byte header and the 2-byte entry count. Tag 256 was added last,
    // so finding it here proves the sorting.
    CHECK(first == 256);
    REQUIRE(written.nextDirectoryLink + 4 <= written.bytes.size());
    for (int i = 0; i < 4; ++i)
      CHECK(written.bytes[written.nextDirectoryLink + static_cast<unsigned>(i)] == 0);
  }
  // Offsets count from where the block will be stored.
  const SerializedTagDirectory placed = source.SerializeTagDirectory(false, 1000);
  // The header's offset field includes the base: 1000 + 8 = 1008. The value fits in the low two
  // bytes.
  CHECK((placed.bytes[4] | placed.bytes[5] << 8) == 1008);
}

}  // namespace vq

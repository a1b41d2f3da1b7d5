/*
 * Runs the image readers on files written for each case and compares every delivered sample, or a
 * chosen few, with the formula that produced them. DecodeAll reads a whole image line by line, and
 * DecodeAhead does the same through loaded rows shared by two threads; both fill a Decoded, so
 * results from different paths can be compared directly. Both call ReadInfo first, because sizes,
 * planes and delivery depend on it. Lossless formats must match exactly, while JPEG and reduced
 * images are held to a tolerance. Further cases cover metadata, tone tables, thumbnails, choice of
 * reader, refused input and concurrent use.
 */
#include <doctest/doctest.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <tuple>

#include "formats/exif_field_table.h"
#include "formats/image_file_types.h"
#include "formats/image_reader_factory.h"
#include "formats/image_resources.h"
#include "formats/sample_images.h"
#include "formats/tiff_reader.h"

namespace vq {
namespace {

using test::PatternSample;
using test::SmoothSample;

// A decoded image together with the status of the last call. If code is not Ok, samples may be
// empty or filled only up to the failing line.
struct Decoded {
  ImageInfo info;
  std::vector<std::uint16_t> samples;  // plane after plane, row after row
  Status code = Status::Ok();
  [[nodiscard]] std::uint16_t At(std::uint32_t x, std::uint32_t y, int p) const {
    // Widening p first makes the whole index a size_t computation. In a 23 x 17 image, sample (5,
    // 3) of plane 1 lies at (17 + 3) * 23 + 5 = 465.
    return samples[(static_cast<std::size_t>(p) * info.height + y) * info.width + x];
  }
};

// Reads every plane through ReadLine and returns at the first failure with its status. The samples
// keep the delivered depth: 0 to 255 for 8 bits, 0 to 65535 for 16.
Decoded DecodeAll(ImageReader& reader, int bits = 16) {
  Decoded d;
  d.code = reader.ReadInfo(d.info);
  if (!d.code.IsOk()) return d;
  reader.SetDeliveredBits(bits);
  d.samples.assign(std::size_t{d.info.width} * d.info.height * d.info.planes, 0);
  // Two bytes a sample are enough for either depth.
  std::vector<std::uint8_t> line(std::size_t{d.info.width} * 2);
  for (int p = 0; p < d.info.planes; ++p) {
    for (std::uint32_t y = 0; y < d.info.height; ++y) {
      // In and out: the number of samples wanted goes in and the number delivered comes back, so
      // it is set again for each line.
      std::uint32_t count = d.info.width;
      // ReadLine counts rows from 1, but columns and planes from 0.
      d.code = reader.ReadLine(y + 1, 0, p, line.data(), count);
      if (!d.code.IsOk()) return d;
      for (std::uint32_t x = 0; x < count; ++x) {
        std::uint16_t v;
        if (bits == 16) {
          std::memcpy(&v, line.data() + 2 * x, 2);
        } else {
          v = line[x];
        }
        d.samples[(static_cast<std::size_t>(p) * d.info.height + y) * d.info.width + x] = v;
      }
    }
  }
  return d;
}

// The same through rows decoded ahead: chunks of `chunkRows` that cross strips and tiles,
// the rows of each chunk shared by two threads, each with its own row.
Decoded DecodeAhead(ImageReader& reader, std::uint32_t chunkRows) {
  Decoded d;
  d.code = reader.ReadInfo(d.info);
  REQUIRE(d.code.IsOk());
  reader.SetDeliveredBits(16);
  const std::uint32_t width = d.info.width, height = d.info.height;
  d.samples.assign(std::size_t{width} * height * d.info.planes, 0);
  for (std::uint32_t first = 0; first < height; first += chunkRows) {
    // The last chunk is cut to the rows left: 17 rows in chunks of 7 are loaded as 7, 7 and 3.
    const std::uint32_t count = std::min(chunkRows, height - first);
    REQUIRE(reader.LoadRows(first, count));
    std::atomic<bool> ok = true;
    // Decodes every second row of the chunk, starting at the given parity. Each call has its own
    // planar buffer and writes only its own rows of d.samples, so the two threads never touch the
    // same sample. In a chunk of one row the call with parity 1 has nothing to do.
    const auto rows = [&](std::uint32_t parity) {
      std::vector<std::uint16_t> planar(std::size_t{width} * d.info.planes);
      for (std::uint32_t y = first + parity; y < first + count; y += 2) {
        ok = ok && reader.DecodeLoaded(y, planar).IsOk();
        for (int p = 0; p < d.info.planes && ok; ++p) {
          std::uint16_t* out = d.samples.data() + (std::size_t(p) * height + y) * width;
          ok = reader.DeliverPlane(planar, p, 0, width, out);
        }
      }
    };
    std::thread other(rows, 1);
    rows(0);
    // Both threads must be done with the loaded rows before the next LoadRows. The check also
    // waits for the join, since a failing REQUIRE throws, and unwinding past a running std::thread
    // would end the program.
    other.join();
    REQUIRE(ok);
  }
  return d;
}

Decoded DecodeFile(const std::filesystem::path& path, int bits = 16) {
  std::unique_ptr<ImageReader> opened = OpenImageFile(path).ValueOr(nullptr);
  REQUIRE(opened);
  return DecodeAll(*opened, bits);
}

// Lists the sizes in which the file can be read reduced, asked for after ReadInfo as in the other
// cases.
std::vector<ReducedSize> ReducedSizesOf(const std::filesystem::path& path) {
  std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
  ImageInfo info;
  REQUIRE(reader->ReadInfo(info) == Status::Ok());
  return reader->ReducedSizes();
}

// Expected 16-bit value of a pattern sample stored with `bits` bits.
std::uint16_t Scaled(std::uint32_t v, int bits) {
  // Up to 8 bits the value is first rounded to 8 bits and then spread by 257, so 255 becomes
  // 65535: 8 of 15 gives 2047 / 15 = 136, then 34952. Deeper values scale directly: 2048 of 4095
  // gives 32776. For 16 bits the largest product, 65535 * 65535 plus half of max, still fits in 32
  // bits.
  const std::uint32_t max = (1u << bits) - 1;
  if (bits <= 8) return static_cast<std::uint16_t>((v * 255 + max / 2) / max * 257);
  return static_cast<std::uint16_t>((v * 65535 + max / 2) / max);
}

}  // namespace

TEST_CASE("TIFF layouts decode to the pattern they were written with") {
  struct Case {
    const char* name;
    test::TiffLayout layout;
  };
  // Fields a case leaves out keep the layout's defaults, among them an image of 23 x 17 pixels.
  // Neither side is a multiple of 8, so packed rows and the last strips and tiles end partly
  // filled.
  const std::array cases = {
      Case{"rgb8 strips", {.bits = 8}},
      Case{"rgb16 big-endian strips", {.bits = 16, .bigEndian = true}},
      Case{"rgba16 planar strips", {.bits = 16, .separate = true, .extraSamples = 1}},
      Case{"grey16 a row a strip",
           {.bits = 16, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK, .rowsPerStrip = 1}},
      Case{"rgb8 big-endian lzw", {.bits = 8, .compression = COMPRESSION_LZW, .bigEndian = true}},
      Case{"rgb16 big-endian deflate",
           {.bits = 16, .compression = COMPRESSION_ADOBE_DEFLATE, .bigEndian = true}},
      Case{"rgb16 planar tiles", {.bits = 16, .separate = true, .tiled = true}},
      Case{"rgb8 tiles packbits", {.bits = 8, .tiled = true, .compression = COMPRESSION_PACKBITS}},
      Case{"rgba8 planar", {.bits = 8, .separate = true, .extraSamples = 1}},
      Case{"grey12", {.bits = 12, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK}},
      Case{"grey4 one strip",
           {.bits = 4, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK, .rowsPerStrip = 17}},
      Case{"grey1 min-is-white", {.bits = 1, .samples = 1, .photometric = PHOTOMETRIC_MINISWHITE}},
      Case{"cmyk8 planar",
           {.bits = 8, .samples = 4, .photometric = PHOTOMETRIC_SEPARATED, .separate = true}},
      Case{"palette4", {.bits = 4, .samples = 1, .photometric = PHOTOMETRIC_PALETTE}},
  };
  test::ScratchFolder folder;
  for (const Case& c : cases) {
    CAPTURE(std::string(c.name));
    const auto path = folder.File(std::string(c.name) + ".tif");
    test::WriteTiff(path, c.layout);
    const Decoded d = DecodeFile(path);
    REQUIRE(d.code == Status::Ok());
    const auto& l = c.layout;
    const bool palette = l.photometric == PHOTOMETRIC_PALETTE;
    CHECK(d.info.width == l.width);
    CHECK(d.info.height == l.height);
    CHECK(d.info.xResolution == 300);
    CHECK(d.info.yResolution == 150);
    CHECK(d.info.planes == (palette ? 3 : l.samples));
    // Stored depths are reported as the depth they are unpacked to: 4-bit grey as 8, 12-bit as 16,
    // while 1 bit stays 1. A palette image reports the depth of its colours, not of its indices.
    CHECK(d.info.bitsPerSample == (palette ? 8 : l.bits == 1 ? 1 : l.bits <= 8 ? 8 : 16));
    bool same = true;
    for (int p = 0; p < d.info.planes && same; ++p) {
      for (std::uint32_t y = 0; y < l.height && same; ++y) {
        for (std::uint32_t x = 0; x < l.width && same; ++x) {
          std::uint16_t want;
          if (palette) {
            const std::uint32_t i = PatternSample(x, y, 0, l.bits);
            // The three colour map columns follow different formulas, so swapped planes show up.
            const std::uint32_t entry = p == 0   ? (i * 4099) & 0xFFFF
                                        : p == 1 ? i * 257
                                                 : 65535 - i * 257;
            // The 16-bit map entry is rounded to 8 bits and spread again. Index 5 has the red
            // entry 20495, which becomes 80 and then 20560.
            want = static_cast<std::uint16_t>((entry * 255 + 32767) / 65535 * 257);
          } else {
            std::uint32_t v = PatternSample(x, y, p, l.bits);
            // Where 0 means white the reader turns samples round, so that a larger value is
            // lighter in every grey image it delivers.
            if (l.photometric == PHOTOMETRIC_MINISWHITE) v = (1u << l.bits) - 1 - v;
            want = Scaled(v, l.bits);
          }
          // Only the first wrong sample is reported, with its position; clearing the flag ends all
          // three loops and avoids one failure message for every sample.
          if (d.At(x, y, p) != want) {
            same = false;
            CAPTURE(x);
            CAPTURE(y);
            CAPTURE(p);
            CHECK(d.At(x, y, p) == want);
          }
        }
      }
    }
    CHECK(same);
    // One reader serves all three chunk sizes below, so ReadInfo and loading must work again after
    // the image has been read to its end.
    std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
    REQUIRE(reader);
    for (const std::uint32_t chunkRows : {3u, 7u, 17u}) {
      CAPTURE(chunkRows);
      CHECK(DecodeAhead(*reader, chunkRows).samples == d.samples);
    }
    // Rows beyond the image, and columns beyond a row, are refused.
    CHECK_FALSE(reader->LoadRows(l.height - 2, 3));
    std::vector<std::uint16_t> planar(std::size_t{l.width} * d.info.planes);
    // Rows count from 0 here, unlike in ReadLine, so the height itself is the first row outside.
    CHECK_FALSE(reader->DecodeLoaded(l.height, planar).IsOk());
    // A full width starting at column 1 would end one sample beyond the row. DeliverPlane refuses
    // this, whereas ReadLine shortens such a request.
    CHECK_FALSE(reader->DeliverPlane(planar, 0, 1, l.width, planar.data()));
  }
}

TEST_CASE("TIFF files hand over their ICC profile and transfer functions") {
  test::ScratchFolder folder;
  const std::vector<std::uint8_t> profile(300, 7);
  test::WriteTiff(folder.File("rgb.tif"), {.transferCurve = true}, profile);
  test::WriteTiff(folder.File("grey.tif"),
                  {.samples = 1, .photometric = PHOTOMETRIC_MINISBLACK, .transferCurve = true});
  std::unique_ptr<ImageReader> rgb = OpenImageFile(folder.File("rgb.tif")).ValueOr(nullptr);
  ImageInfo info;
  REQUIRE(rgb->ReadInfo(info) == Status::Ok());
  CHECK(std::vector<std::uint8_t>(rgb->IccProfile().begin(), rgb->IccProfile().end()) == profile);
  const auto curves = rgb->TransferCurve();
  // One table of 256 entries for each plane, stored one after another. Entry i of plane p is 65535
  // - (p + 1) * i * 257, so plane 2 holds 65535 - 30 * 257 at i = 10.
  REQUIRE(curves.size() == 3 * 256);
  CHECK(curves[1] == 65535 - 257);
  CHECK(curves[256 + 1] == 65535 - 2 * 257);
  CHECK(curves[512 + 10] == 65535 - 30 * 257);
  std::unique_ptr<ImageReader> grey = OpenImageFile(folder.File("grey.tif")).ValueOr(nullptr);
  REQUIRE(grey->ReadInfo(info) == Status::Ok());
  // A grey image has a single table, and without an embedded profile the span is empty.
  CHECK(grey->TransferCurve().size() == 256);
  CHECK(grey->IccProfile().empty());
}

TEST_CASE("a TIFF hands over the gamma its scanner recorded, within the range of scan gammas") {
  test::ScratchFolder folder;
  const struct {
    double written;
    double read;
  } cases[] = {{0, 0}, {1.8, 1.8}, {2.2, 2.2}, {0.5, 0}, {5.0, 0}, {7.5, 0}};
  // The same file is rewritten in each pass; the reader belongs to the loop body, so it is gone
  // before the next write.
  for (const auto& c : cases) {
    CAPTURE(c.written);
    const auto path = folder.File("scan.tif");
    test::WriteTiff(path, {.originGamma = c.written});
    std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
    REQUIRE(reader);
    ImageInfo info;
    REQUIRE(reader->ReadInfo(info) == Status::Ok());
    // The comparison is exact, so the value must come back as the double that was written. Passed
    // through a float, 1.8 would return as about 1.79999995. 0 stands for no usable gamma.
    CHECK(info.originGamma == c.read);
  }
}

TEST_CASE("strips too large for a band are read line by line, planes each in sequence") {
  test::ScratchFolder folder;
  for (bool separate : {false, true}) {
    CAPTURE(separate);
    const auto path = folder.File(separate ? "planar.tif" : "contiguous.tif");
    // All 40 rows form one strip. LZW rows can be unpacked only in sequence, so a strip that is
    // not held whole has to be decoded progressively.
    test::WriteTiff(path, {.width = 50,
                           .height = 40,
                           .bits = 16,
                           .separate = separate,
                           .compression = COMPRESSION_LZW,
                           .rowsPerStrip = 40});
    const Decoded whole = DecodeFile(path);
    REQUIRE(whole.code == Status::Ok());
    // The limit of 1 is smaller than any strip here and forces the line-by-line path, while
    // DecodeFile above uses the reader's normal setting.
    TiffReader lineByLine(ByteSource::OpenFile(path), 1);
    const Decoded lines = DecodeAll(lineByLine);
    REQUIRE(lines.code == Status::Ok());
    CHECK(lines.samples == whole.samples);
    // Ties the result to the written pattern too, since both paths could agree on the same wrong
    // samples. 16-bit values are delivered unscaled.
    CHECK(lines.At(49, 39, 2) == PatternSample(49, 39, 2, 16));
  }
}

TEST_CASE("the field table fills from a file's own directory") {
  test::ScratchFolder folder;
  test::WriteTiff(folder.File("f.tif"), {});
  auto rows = GetExifFieldTable();
  REQUIRE(ReadExifFields(folder.File("f.tif"), rows));
  // Returns a copy of the first row with this tag. The result of the search is used directly, so
  // ask only for tags that the table contains.
  auto row = [&](std::uint16_t tag) {
    return *std::find_if(rows.begin(), rows.end(),
                         [tag](const ExifFieldEntry& e) { return e.tag == tag; });
  };
  CHECK(row(256).shown);
  CHECK(FormatTagValue(static_cast<TiffFieldType>(row(256).valueType), row(256).value, 1) == "23");
  CHECK(FormatTagValue(static_cast<TiffFieldType>(row(282).valueType), row(282).value, 1) == "300");
  // The written file has no such tag, and its row stays hidden.
  CHECK_FALSE(row(315).shown);
  CHECK_FALSE(ReadExifFields(folder.File("none.tif"), rows));
}

TEST_CASE("lines are read from any column, in any order, and clipped at the right edge") {
  test::ScratchFolder folder;
  const auto path = folder.File("a.tif");
  test::WriteTiff(path, {.bits = 8, .compression = COMPRESSION_LZW});
  std::unique_ptr<ImageReader> opened = OpenImageFile(path).ValueOr(nullptr);
  REQUIRE(opened);
  ImageReader& reader = *opened;
  ImageInfo info;
  REQUIRE(reader.ReadInfo(info) == Status::Ok());
  REQUIRE(reader.StartLineReading() == Status::Ok());
  std::uint8_t line[64] = {};
  // Going back from row 16 to row 2 cannot simply continue the LZW stream; the reader has to find
  // the earlier row again.
  for (std::uint32_t y : {16u, 2u, 9u, 1u}) {
    std::uint32_t count = 50;
    REQUIRE(reader.ReadLine(y, 20, 1, line, count) == Status::Ok());
    // Columns 20, 21 and 22 are all that a 23-pixel row has left. The count reports this, so a
    // caller can tell how much of its buffer was filled.
    CHECK(count == 3);
    CHECK(line[0] == PatternSample(20, y - 1, 1, 8));
    CHECK(line[2] == PatternSample(22, y - 1, 1, 8));
  }
  std::uint32_t count = 1;
  // Rows run from 1 to 17 and planes from 0 to 2, so row 0, row 18 and plane 3 are the nearest
  // values outside.
  CHECK(reader.ReadLine(0, 0, 0, line, count) == kGeneralDataError);
  CHECK(reader.ReadLine(18, 0, 0, line, count) == kGeneralDataError);
  CHECK(reader.ReadLine(1, 0, 3, line, count) == kGeneralDataError);
  reader.CloseLines();
  // Set again because the calls above were given this variable by reference.
  count = 1;
  CHECK(reader.ReadLine(1, 0, 0, line, count) == Status::Ok());  // reading starts again
}

TEST_CASE(
    "tone tables map samples as they are delivered; deep sources start with identity tables") {
  test::ScratchFolder folder;
  const auto path8 = folder.File("8.tif");
  const auto path16 = folder.File("16.tif");
  test::WriteTiff(path8, {.bits = 8, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK});
  test::WriteTiff(path16, {.bits = 16, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK});

  std::unique_ptr<ImageReader> reader8 = OpenImageFile(path8).ValueOr(nullptr);
  ImageInfo info;
  REQUIRE(reader8->ReadInfo(info) == Status::Ok());
  CHECK_FALSE(reader8->HasMoreThan8Bits());
  // An 8-bit source has no table until one is set, in contrast to the 16-bit source further down.
  CHECK(reader8->GetToneTable(0) == nullptr);
  auto invert = std::make_shared<ToneTable>();
  // A table needs one entry for each source value, 256 for 8 bits; the one with 65536 entries is
  // refused, and the inverting table stays in force.
  invert->valueBits = 8;
  for (int i = 0; i < 256; ++i) invert->entries.push_back(static_cast<std::uint16_t>(255 - i));
  CHECK(reader8->SetToneTable(0, invert));
  auto wrongSize = std::make_shared<ToneTable>(ToneTable{16, std::vector<std::uint16_t>(65536)});
  CHECK_FALSE(reader8->SetToneTable(0, wrongSize));
  const Decoded d8 = DecodeAll(*reader8, 8);
  CHECK(d8.At(5, 3, 0) == 255 - PatternSample(5, 3, 0, 8));
  std::uint8_t sample = 0;
  std::uint32_t one = 1;
  // Planes 0 to 2 of a grey image all deliver its one plane, so callers that expect three colours
  // need no special case. Row 4, counted from 1, is y = 3.
  REQUIRE(reader8->ReadLine(4, 5, 2, &sample, one) == Status::Ok());  // plane 2 of a grey image
  CHECK(sample == d8.At(5, 3, 0));
  // The gamma builds a table of its own in place of the inverting one: the expected values are the
  // plain samples squared. Gamma 1 changes nothing and leaves no table at all.
  reader8->SetToneGamma(2.0);
  const Decoded squared = DecodeAll(*reader8, 8);
  const double v = PatternSample(5, 3, 0, 8) / 255.0;
  CHECK(squared.At(5, 3, 0) == static_cast<int>(255 * v * v + 0.5));
  reader8->SetToneGamma(1.0);
  CHECK(reader8->GetToneTable(0) == nullptr);

  std::unique_ptr<ImageReader> reader16 = OpenImageFile(path16).ValueOr(nullptr);
  REQUIRE(reader16->ReadInfo(info) == Status::Ok());
  CHECK(reader16->HasMoreThan8Bits());
  const ToneTablePtr table = reader16->GetToneTable(2);
  REQUIRE(table);
  CHECK(table->valueBits == 16);
  CHECK(table->entries[1234] == 1234);
  const Decoded d16 = DecodeAll(*reader16, 8);
  // Reduction to 8 bits rounds to the nearest value and does not just drop the low byte. 16-bit
  // 1234 gives (314670 + 32767) / 65535 = 5, where its high byte is 4.
  CHECK(d16.At(7, 4, 0) == (PatternSample(7, 4, 0, 16) * 255 + 32767) / 65535);
}

TEST_CASE("JPEG files of 8 and 12 bits decode close to the pattern, with resolution and metadata") {
  test::ScratchFolder folder;
  std::vector<std::uint8_t> profile(200, 0);
  profile[131] = 1;  // tag count 1
  const std::uint8_t descTag[] = {'d', 'e', 's', 'c', 0, 0, 0, 144, 0, 0, 0, 20};
  std::memcpy(profile.data() + 132, descTag, sizeof descTag);
  const std::uint8_t desc[] = {'d', 'e', 's', 'c', 0, 0, 0, 0, 0, 0, 0, 5, 'T', 'e', 's', 't', 0};
  std::memcpy(profile.data() + 144, desc, sizeof desc);
  // One APP2 segment with part of the profile, numbered seq of 2. The cut at byte 100 puts the tag
  // table, which starts at 128, into the second chunk, so the description can be found only if the
  // chunks are joined in the right order.
  auto chunk = [&](int seq, std::size_t from, std::size_t to) {
    std::vector<std::uint8_t> data = {
        'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, static_cast<std::uint8_t>(seq),
        2};
    data.insert(data.end(), profile.begin() + static_cast<std::ptrdiff_t>(from),
                profile.begin() + static_cast<std::ptrdiff_t>(to));
    return test::JpegMarkerBlock{0xE2, data};
  };
  const std::uint8_t iptc[] = {0x1C, 2, 120, 0, 3, 'a', 'b', 'c'};
  // APP13 data opens with this signature and its NUL; image resource blocks follow directly.
  std::vector<std::uint8_t> app13 = {'P', 'h', 'o', 't', 'o', 's', 'h',
                                     'o', 'p', ' ', '3', '.', '0', 0};
  const auto resource = test::PsdResource(kIptcResource, iptc);
  app13.insert(app13.end(), resource.begin(), resource.end());
  // EXIF in Intel order: orientation 6 in the main directory.
  const std::vector<std::uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0,    'I',  'I', 42, 0, 8,
                                          0,   0,   0,   1,   0, 0x12, 0x01, 3,   0,  1, 0,
                                          0,   0,   6,   0,   0, 0,    0,    0,   0,  0};
  // Chunks out of order: the reader puts them back in sequence.
  const std::vector<test::JpegMarkerBlock> markers = {
      {0xE1, exif}, chunk(2, 100, profile.size()), chunk(1, 0, 100), {0xED, app13}};

  struct Case {
    const char* name;
    int components;
    bool progressive;
    bool twelve;
  };
  for (const Case& c : {Case{"rgb", 3, false, false}, Case{"grey progressive", 1, true, false},
                        Case{"cmyk", 4, false, false}, Case{"rgb12", 3, false, true},
                        Case{"grey12", 1, false, true}}) {
    CAPTURE(std::string(c.name));
    const auto path = folder.File(std::string(c.name) + ".jpg");
    if (c.twelve) {
      // The 12-bit files are written without the extra markers, so the metadata checks at the end
      // of the loop leave them out.
      test::WriteJpeg12(path, 40, 24, c.components);
    } else {
      test::WriteJpeg8(path, 40, 24, c.components, c.progressive, markers);
    }
    std::unique_ptr<ImageReader> opened = OpenImageFile(path).ValueOr(nullptr);
    REQUIRE(opened);
    const Decoded d = DecodeAll(*opened);
    REQUIRE(d.code == Status::Ok());
    CHECK(d.info.width == 40);
    CHECK(d.info.height == 24);
    CHECK(d.info.planes == c.components);
    CHECK(d.info.bitsPerSample == (c.twelve ? 16 : 8));
    // The library writes no JFIF header for CMYK: no resolution there.
    CHECK(d.info.xResolution == (c.components == 4 ? 72 : 240));
    CHECK(d.info.yResolution == (c.components == 4 ? 72 : 120));
    CHECK(opened->CanTransformLosslessly() == !c.twelve);
    int worst = 0;
    // The pattern is built on the file's own scale, 255 or 4095, and stretched to 65535 for the
    // comparison.
    const std::uint32_t max = c.twelve ? 4095 : 255;
    for (int p = 0; p < c.components; ++p) {
      for (std::uint32_t y = 0; y < 24; ++y) {
        for (std::uint32_t x = 0; x < 40; ++x) {
          const double want = SmoothSample(x, y, p, max) * 65535.0 / max;
          worst =
              std::max(worst, std::abs(static_cast<int>(d.At(x, y, p)) - static_cast<int>(want)));
        }
      }
    }
    // JPEG is lossy, so the samples may be off by three 8-bit steps on the 16-bit scale, 771 in
    // all.
    CHECK(worst <= 3 * 257);
    if (!c.twelve) {
      CHECK(opened->IccDescription() == "Test");
      CHECK(opened->IccProfile().size() == profile.size());
      CHECK(opened->Exif().Number(ExifDirectory::Main, kOrientationTag) == 6);
      const auto block = opened->IptcBlock();
      // The block starts at the first dataset marker; the resource header around it has been taken
      // off.
      CHECK(std::vector<std::uint8_t>(block.begin(), block.end()) ==
            std::vector<std::uint8_t>(iptc, iptc + 8));
    }
  }
}

TEST_CASE("PSD files, also as .IRI with trailing bytes, decode raw and run-length data") {
  test::ScratchFolder folder;
  std::vector<std::uint8_t> resolution(16, 0);
  resolution[1] = 200;  // 200.0 pixels per inch, 16.16 fixed point
  resolution[9] = 100;
  struct Case {
    const char* name;
    test::PsdLayout layout;
  };
  const std::array cases = {
      Case{"a.psd",
           {.channels = 3,
            .depth = 8,
            .runLength = true,
            .resources = test::PsdResource(kResolutionInfoResource, resolution)}},
      Case{"b.psd", {.channels = 4, .depth = 16, .runLength = false}},
      Case{"c.psd", {.channels = 1, .depth = 8, .runLength = true}},
      Case{"scan.IRI", {.channels = 1, .depth = 16, .runLength = false, .trailingBytes = 1000}},
  };
  for (const Case& c : cases) {
    CAPTURE(std::string(c.name));
    const auto path = folder.File(c.name);
    test::WriteBytes(path, test::BuildPsd(c.layout));
    const Decoded d = DecodeFile(path);
    REQUIRE(d.code == Status::Ok());
    // A fourth channel beyond the three colours is not delivered as a plane.
    const int planes = c.layout.channels >= 3 ? 3 : 1;
    CHECK(d.info.planes == planes);
    CHECK(d.info.bitsPerSample == c.layout.depth);
    // Without a resolution resource the reader reports 72.
    CHECK(d.info.xResolution == (c.layout.resources.empty() ? 72 : 200));
    CHECK(d.info.yResolution == (c.layout.resources.empty() ? 72 : 100));
    bool same = true;
    for (int p = 0; p < planes; ++p) {
      for (std::uint32_t y = 0; y < c.layout.height; ++y) {
        for (std::uint32_t x = 0; x < c.layout.width; ++x) {
          // The pattern is sampled at x / 4, so each value repeats over four pixels and gives the
          // run-length coder real runs.
          same = same && d.At(x, y, p) ==
                             Scaled(PatternSample(x / 4, y, p, c.layout.depth), c.layout.depth);
        }
      }
    }
    CHECK(same);
  }
}

TEST_CASE("the factory chooses by extension and refuses camera raw files") {
  test::ScratchFolder folder;
  // A name beyond any one code page.
  const auto tif =
      folder.File("x.tif").parent_path() / std::filesystem::path(u8"\u00e9t\u00e9 \u65e5.TIF");
  test::WriteTiff(folder.File("x.tif"), {});
  std::filesystem::rename(folder.File("x.tif"), tif);
  std::unique_ptr<ImageReader> opened = OpenImageFile(tif).ValueOr(nullptr);
  REQUIRE(opened);
  CHECK(opened->Format() == ImageFormat::Tiff);
  CHECK(IsReaderOpen(opened.get()));
  // An absent file of a known type and an absent file of an unknown type give different errors, so
  // the extension is judged before the file is opened.
  CHECK(OpenImageFile(folder.File("missing.jpg")).GetStatus() == kFileNotOpened);
  CHECK(OpenImageFile(folder.File("notes.txt")).GetStatus() == kNoReaderForFile);
  const auto nef = folder.File("photo.NEF");
  std::filesystem::copy_file(tif, nef);  // a TIFF-structured raw file is still refused
  const auto refused = OpenImageFile(nef);
  CHECK(refused.GetStatus() == kCameraRawRefused);
  CHECK_FALSE(refused);

  // The same bytes from memory.
  const auto bytes = test::ReadBytes(tif);
  // Bytes have no extension, so the caller names the format.
  auto memory = OpenImageMemory(bytes, ImageFormat::Tiff);
  REQUIRE(memory);
  const Decoded d = DecodeAll(*memory, 8);
  REQUIRE(d.code == Status::Ok());
  // The last sample of the last plane, which a block cut short would lose.
  CHECK(d.At(22, 16, 2) == PatternSample(22, 16, 2, 8));
}

TEST_CASE("file names are sorted into readers by extension") {
  struct Case {
    const char* name;
    bool supported;
    ImageFileType type;
    bool cameraRaw;
  };
  // The type alone does not tell what a file is: CameraRawOrOther also covers Photoshop and Photo
  // CD files and even unsupported names, so callers need the other two answers as well. A dot in a
  // folder name does not count as an extension.
  for (const Case& c : {Case{"a.tif", true, ImageFileType::Tiff, false},
                        Case{"b._DT", true, ImageFileType::Tiff, false},
                        Case{"c.JPE", true, ImageFileType::Jpeg, false},
                        Case{"d.jpeg", true, ImageFileType::Jpeg, false},
                        Case{"e.psd", true, ImageFileType::CameraRawOrOther, false},
                        Case{"f.IRI", true, ImageFileType::CameraRawOrOther, false},
                        Case{"g.pcd", true, ImageFileType::CameraRawOrOther, false},
                        Case{"h.cs16", true, ImageFileType::CameraRawOrOther, true},
                        Case{"i.Dng", true, ImageFileType::CameraRawOrOther, true},
                        Case{"dir.tif\\noext", false, ImageFileType::CameraRawOrOther, false},
                        Case{"j.hdr", true, ImageFileType::CameraRawOrOther, true},
                        Case{"k.png", false, ImageFileType::CameraRawOrOther, false}}) {
    CAPTURE(std::string(c.name));
    CHECK(IsSupportedImageFile(c.name) == c.supported);
    CHECK(GetImageFileType(c.name) == c.type);
    CHECK(IsCameraRawExtension(FileExtension(c.name)) == c.cameraRaw);
  }
  // Pins the size of the list; adding or dropping an extension means changing this number.
  CHECK(CameraRawExtensions().size() == 28);
}

TEST_CASE("readers on one file run on several threads at once") {
  test::ScratchFolder folder;
  const auto tif = folder.File("t.tif");
  const auto jpg = folder.File("t.jpg");
  test::WriteTiff(tif, {.width = 300,
                        .height = 120,
                        .bits = 16,
                        .compression = COMPRESSION_ADOBE_DEFLATE,
                        .rowsPerStrip = 7});
  test::WriteJpeg8(jpg, 300, 120, 3, true);
  const Decoded tiffOnce = DecodeFile(tif);
  const Decoded jpegOnce = DecodeFile(jpg);
  // Each thread writes its own element. In an array of bool these are separate objects, whereas
  // std::vector<bool> packs several into one word and the writes would collide.
  std::array<bool, 8> same{};
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < same.size(); ++i) {
    // The index is captured by value, since the loop moves on while the thread runs. Every thread
    // opens its own reader; none is shared.
    threads.emplace_back([&, i] {
      const Decoded d = DecodeFile(i % 2 ? tif : jpg);
      same[i] = d.code == Status::Ok() && d.samples == (i % 2 ? tiffOnce : jpegOnce).samples;
    });
  }
  for (auto& t : threads) t.join();
  for (bool s : same) CHECK(s);
}

TEST_CASE("thumbnails are drawn top-down in 32-bit BGRA at any size") {
  test::ScratchFolder folder;
  const auto path = folder.File("t.psd");
  test::WriteBytes(path, test::BuildPsd({.width = 8, .height = 4, .channels = 3, .depth = 8}));
  std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
  const Decoded d = DecodeAll(*reader, 8);
  REQUIRE(d.code == Status::Ok());
  // Reduced 2:1 each way: pixel (1, 0) averages source columns 2-3 and rows 0-1.
  std::vector<std::uint8_t> small(4 * 2 * 4 + 4 * 2);  // row stride 20 bytes
  // Each row has 16 bytes of pixels and 4 of padding. A reader that ignored the stride would put
  // the second row at byte 16 instead of 20.
  REQUIRE(reader->DrawThumbnail(small.data(), 4, 2, 20));
  // The 2 added before dividing by 4 rounds the mean to the nearest value.
  auto average = [&](int p) {
    return (d.At(2, 0, p) + d.At(3, 0, p) + d.At(2, 1, p) + d.At(3, 1, p) + 2) / 4;
  };
  // The bytes of a pixel run blue, green, red, alpha, so red, plane 0, is at offset 2 and blue at
  // offset 0.
  CHECK(small[4 + 2] == average(0));
  CHECK(small[4 + 1] == average(1));
  CHECK(small[4 + 0] == average(2));
  CHECK(small[20 + 4 * 3 + 2] ==
        (d.At(6, 2, 0) + d.At(7, 2, 0) + d.At(6, 3, 0) + d.At(7, 3, 0) + 2) / 4);
  // Enlarged 2:1: every source pixel becomes a 2 x 2 block.
  std::vector<std::uint8_t> large(16 * 8 * 4);
  REQUIRE(reader->DrawThumbnail(large.data(), 16, 8, 64));
  // Pixels (15, 7) and (14, 6) are opposite corners of the block made from source pixel (7, 3),
  // the last one.
  CHECK(large[(7 * 16 + 15) * 4 + 2] == d.At(7, 3, 0));
  CHECK(large[(6 * 16 + 14) * 4 + 2] == d.At(7, 3, 0));
}

TEST_CASE("small thumbnails of large JPEG files come from the library's reduced decoding") {
  test::ScratchFolder folder;
  const auto path = folder.File("big.jpg");
  test::WriteJpeg8(path, 320, 240, 3, false);
  std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
  const Decoded d = DecodeAll(*reader, 8);
  REQUIRE(d.code == Status::Ok());
  for (int size : {40, 80, 160}) {  // reduced by 8, 4 and 2
    CAPTURE(size);
    // Keeps the image's 4:3 shape, so each thumbnail pixel stands for a square box: 8 x 8 source
    // pixels at size 40, 2 x 2 at size 160.
    const int h = size * 3 / 4;
    std::vector<std::uint8_t> thumb(static_cast<std::size_t>(size * h * 4));
    REQUIRE(reader->DrawThumbnail(thumb.data(), size, h, size * 4));
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < size; ++x) {
        // The mean of the full image's pixels in this pixel's box, red plane.
        const int x0 = x * 320 / size, x1 = (x + 1) * 320 / size, y0 = y * 240 / h,
                  y1 = (y + 1) * 240 / h;
        int sum = 0;
        for (int sy = y0; sy < y1; ++sy) {
          for (int sx = x0; sx < x1; ++sx)
            sum += d.At(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy), 0);
        }
        // Reduced decoding does not average finished pixels, so the mean is only an estimate of
        // the result, and a difference of up to 6 is allowed.
        const int mean = sum / ((x1 - x0) * (y1 - y0));
        worst = std::max(worst,
                         std::abs(thumb[static_cast<std::size_t>((y * size + x) * 4 + 2)] - mean));
      }
    }
    CHECK(worst <= 6);
  }
}

TEST_CASE("JPEG files are read reduced at the library's quick scales") {
  test::ScratchFolder folder;
  struct Case {
    const char* name;
    int components;
    bool progressive;
    bool twelve;
  };
  for (const Case& c : {Case{"rgb", 3, false, false}, Case{"grey progressive", 1, true, false},
                        Case{"rgb12", 3, false, true}}) {
    CAPTURE(std::string(c.name));
    const auto path = folder.File(std::string(c.name) + ".jpg");
    if (c.twelve) {
      test::WriteJpeg12(path, 320, 240, c.components);
    } else {
      test::WriteJpeg8(path, 320, 240, c.components, c.progressive);
    }
    const Decoded full = DecodeFile(path);
    REQUIRE(full.code == Status::Ok());
    const std::vector<ReducedSize> sizes = ReducedSizesOf(path);
    // Smallest first: an eighth, a quarter and a half of 320 x 240. ReadReduced takes an index
    // into this list.
    REQUIRE(sizes == std::vector<ReducedSize>{{40, 30}, {80, 60}, {160, 120}});
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      CAPTURE(i);
      std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
      ImageInfo info;
      REQUIRE(reader->ReadInfo(info) == Status::Ok());
      // Chosen after ReadInfo and before any line is read. From then on ReadInfo reports the
      // reduced size, which DecodeAll relies on for its buffers.
      REQUIRE(reader->ReadReduced(i));
      const Decoded d = DecodeAll(*reader);
      REQUIRE(d.code == Status::Ok());
      REQUIRE(d.info.width == sizes[i].width);
      REQUIRE(d.info.height == sizes[i].height);
      CHECK(d.info.planes == c.components);
      // The resolution shrinks with the image, so the printed size stays the same: 240 becomes 30,
      // 60 and 120.
      if (!c.twelve) CHECK(d.info.xResolution == 240 * static_cast<int>(sizes[i].width) / 320);
      // Each reduced pixel is close to the mean of the full image's pixels it stands for.
      const std::uint32_t n = 320 / sizes[i].width;
      int worst = 0;
      for (int p = 0; p < c.components; ++p) {
        for (std::uint32_t y = 0; y < d.info.height; ++y) {
          for (std::uint32_t x = 0; x < d.info.width; ++x) {
            int sum = 0;
            for (std::uint32_t sy = y * n; sy < (y + 1) * n; ++sy)
              for (std::uint32_t sx = x * n; sx < (x + 1) * n; ++sx) sum += full.At(sx, sy, p);
            const int mean = sum / static_cast<int>(n * n);
            worst = std::max(worst, std::abs(d.At(x, y, p) - mean));
          }
        }
      }
      // Six 8-bit steps again, here on the 16-bit scale.
      CHECK(worst <= 6 * 257);
    }
  }

  // Refused once lines are read, for a size not offered, and where nothing can be reduced.
  const auto path = folder.File("rgb.jpg");
  std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
  ImageInfo info;
  REQUIRE(reader->ReadInfo(info) == Status::Ok());
  // Three sizes are offered, so index 3 is the first one outside.
  CHECK_FALSE(reader->ReadReduced(3));
  REQUIRE(reader->StartLineReading() == Status::Ok());
  CHECK_FALSE(reader->ReadReduced(0));
  // Sides round up, and a size is offered once.
  for (const auto& [w, h, want] :
       {std::tuple{1u, 1u, std::vector<ReducedSize>{}},
        std::tuple{2u, 2u, std::vector<ReducedSize>{{1, 1}}},
        std::tuple{9u, 1u, std::vector<ReducedSize>{{2, 1}, {3, 1}, {5, 1}}}}) {
    const auto small = folder.File("small.jpg");
    test::WriteJpeg8(small, w, h, 3, false);
    // A width of 9 gives 2, 3 and 5 at an eighth, a quarter and a half, while a height of 1 stays
    // 1. For 2 x 2 all three scales give 1 x 1, which is listed once; for 1 x 1 none would be
    // smaller than the image, so the list is empty.
    CHECK(ReducedSizesOf(small) == want);
  }
}

}  // namespace vq

namespace vq {

TEST_CASE("Photo CD base images: luma rows in pairs, chroma shared by 2 x 2 blocks") {
  constexpr std::uint32_t kWidth = 768, kHeight = 512;
  constexpr std::size_t kBase = 0x30000;
  // One and a half bytes a pixel: a full luma plane and two chroma planes of half the width and
  // half the height.
  std::vector<std::uint8_t> file(kBase + kWidth * kHeight * 3 / 2, 0xFF);
  std::memcpy(file.data() + 0x800, "PCD_IPI", 7);
  for (std::uint32_t pair = 0; pair < kHeight / 2; ++pair) {
    // A pair of rows takes 3 * 768 = 2304 bytes: 768 of luma for the even row, 768 for the odd
    // row, then 384 for each chroma component.
    std::uint8_t* p = file.data() + kBase + pair * kWidth * 3;
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      p[x] = static_cast<std::uint8_t>(x % 150);              // even row
      p[kWidth + x] = static_cast<std::uint8_t>(pair % 150);  // odd row
    }
    std::memset(p + 2 * kWidth, 156, kWidth / 2);  // neutral chroma
    std::memset(p + 2 * kWidth + kWidth / 2, 137, kWidth / 2);
  }
  // One block of strong blue-difference chroma: pixels (10..11, 20..21).
  file[kBase + 10 * kWidth * 3 + 2 * kWidth + 5] = 200;

  auto reader = OpenImageMemory(file, ImageFormat::PhotoCd);
  const Decoded d = DecodeAll(*reader, 8);
  REQUIRE(d.code == Status::Ok());
  CHECK(d.info.width == kWidth);
  CHECK(d.info.height == kHeight);
  CHECK(d.info.planes == 3);
  // With neutral chroma all three planes carry the scaled luma: 100 gives 136 and 20 gives 27.
  auto grey = [](int y) { return std::min(255, static_cast<int>(1.3584 * y + 0.5)); };
  for (int p = 0; p < 3; ++p) {
    CHECK(d.At(100, 40, p) == grey(100));  // even row: luma by column
    // Row 41 is the odd row of pair 20. Rows taken in the wrong order would show the column
    // pattern here.
    CHECK(d.At(100, 41, p) == grey(20));   // odd row: luma by pair
  }
  for (std::uint32_t y : {20u, 21u}) {
    for (std::uint32_t x : {10u, 11u}) {
      CHECK(d.At(x, y, 2) > d.At(x, y, 0));  // more blue than red
    }
    // Pixel 12 belongs to the next chroma block and stays neutral, so chroma is repeated within
    // its block and not blended across the edge.
    CHECK(d.At(12, y, 2) == d.At(12, y, 0));
  }
  // Too short for its base image.
  file.resize(kBase + 1000);
  auto cut = OpenImageMemory(file, ImageFormat::PhotoCd);
  ImageInfo info;
  // Opening succeeds even so; the missing data is noticed when ReadInfo is called.
  CHECK(cut->ReadInfo(info) == kGeneralDataError);
}

}  // namespace vq

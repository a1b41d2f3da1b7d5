/*
 * Builds a complete DNG or plain TIFF in memory from a TestDng description. WriteTestDng writes
 * the header, cuts the image into strips or tiles, has UnitBytes turn each into its stored bytes,
 * and notes where each one lands. Those offsets and lengths become tags, which WriteDirectory lays
 * out after the image data. One ByteWriter carries the growing file and its byte order through all
 * of this. The order is fixed by the offsets: data come before the directory that points at them,
 * and the header's pointer to the first directory is patched in last.
 */
#include "raw/synthetic_dng.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>

#include <zlib.h>

#include "raw/baseline_jpeg_encoder.h"
#include "raw/lossless_jpeg_encoder.h"

namespace vq::test {
namespace {

constexpr double kDenominator = 1000000.0;  // exact for the six decimals tests use
constexpr std::uint32_t kPreviewWidth = 4;
constexpr std::uint32_t kPreviewHeight = 3;
constexpr int kFloatPredictor = 3;
constexpr int kFloatPredictorX2 = 34894;
constexpr int kFloatPredictorX4 = 34895;

// The distance in pixels of a predictor's differences.
std::uint32_t PredictorPixels(int predictor) {
  // Zero means that no differences are taken, which covers predictor 1 as well. Callers test for
  // zero first and then multiply the result by the samples per pixel to get a stride.
  switch (predictor) {
    case 2:
    case kFloatPredictor:
      return 1;
    case 34892:
    case kFloatPredictorX2:
      return 2;
    case 34893:
    case kFloatPredictorX4:
      return 4;
    default:
      return 0;
  }
}

// The bits of a normal (or zero) value in a binary format of the given field widths.
std::uint32_t FloatBits(float value, int bits) {
  if (bits == 32) return std::bit_cast<std::uint32_t>(value);
  // Sixteen bits split into 1 sign, 5 exponent and 10 mantissa bits; every other width but 32 is
  // taken as 24 bits, split 1, 7 and 16.
  const int exponentBits = bits == 16 ? 5 : 7;
  const int mantissaBits = bits == 16 ? 10 : 16;
  // Zero has no leading one bit, so the exponent arithmetic below cannot express it. Negative zero
  // also ends here and loses its sign.
  if (value == 0) return 0;
  const std::uint32_t sign = value < 0 ? 1u : 0u;
  int e = 0;
  const double f = std::frexp(std::fabs(static_cast<double>(value)), &e);  // f in [0.5, 1)
  const int bias = (1 << (exponentBits - 1)) - 1;
  // Example at 16 bits: 1.5 gives f = 0.75 and e = 1, so the exponent is 0 + 15 and the mantissa
  // 0.5 * 1024 = 512, together 0x3E00. The exponent is not clamped, so the value must lie in the
  // format's normal range.
  auto exponent = static_cast<std::uint32_t>(e - 1 + bias);
  auto mantissa = static_cast<std::uint32_t>(std::lround((2 * f - 1) * (1 << mantissaBits)));
  // At 16 bits 1.9999 gives a mantissa of 1024, one bit too wide; it becomes mantissa 0 with the
  // next exponent, which is 2.0. Without this step the extra bit would be ORed into the exponent
  // field.
  if (mantissa >> mantissaBits) {  // rounded up to the next power of two
    mantissa = 0;
    ++exponent;
  }
  return sign << (exponentBits + mantissaBits) | exponent << mantissaBits | mantissa;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& bytes) {
  // The bound is the worst case for this input length, so the buffer cannot be too short.
  // compress2 then overwrites size with the real length, to which the vector is cut. A failure
  // yields an empty vector.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

int CompressionCode(TestCoding coding) {
  switch (coding) {
    case TestCoding::Uncompressed:
      return 1;
    case TestCoding::LosslessJpeg:
      return 7;
    case TestCoding::Deflate:
      return 8;
    case TestCoding::LossyJpeg:
      return 34892;
  }
  // Reached only by a value outside the enumerators, as the switch returns for each of them.
  return 1;
}

class ByteWriter {
 public:
  explicit ByteWriter(bool bigEndian) : bigEndian_(bigEndian) {}
  void U16(std::uint32_t v) { Put(v, 2); }
  void U32(std::uint32_t v) { Put(v, 4); }
  // Writes the low `bytes` bytes of v and drops the rest. 0x1234 in two bytes becomes 12 34 in
  // big-endian order and 34 12 in little-endian order.
  void Put(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = bigEndian_ ? 8 * (bytes - 1 - i) : 8 * i;
      out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
  }
  // TIFF wants offsets to be even, so this must run before a position is taken as an offset, not
  // after.
  void Align() {
    if (out.size() % 2) out.push_back(0);
  }
  // Overwrites four bytes that already exist, in the file's byte order; a placeholder must have
  // been written at that position before.
  void PatchU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out[at + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(v >> (bigEndian_ ? 8 * (3 - i) : 8 * i));
  }
  std::vector<std::uint8_t> out;
  bool bigEndian_;
};

// Returns the value in file byte order and sets count to the number of values, not bytes, as a
// TIFF entry needs it. Text counts its terminating zero, so "Testmaker" has 10; a rational counts
// once for its eight bytes.
std::vector<std::uint8_t> TagValueBytes(const TestTag& t, bool bigEndian, std::uint32_t& count) {
  ByteWriter w(bigEndian);
  switch (t.type) {
    case TagType::Ascii:
      w.out.assign(t.text.begin(), t.text.end());
      w.out.push_back(0);
      count = static_cast<std::uint32_t>(w.out.size());
      break;
    case TagType::Byte:
      for (const auto v : t.integers) w.Put(static_cast<std::uint64_t>(v), 1);
      count = static_cast<std::uint32_t>(t.integers.size());
      break;
    case TagType::Short:
      for (const auto v : t.integers) w.U16(static_cast<std::uint32_t>(v));
      count = static_cast<std::uint32_t>(t.integers.size());
      break;
    case TagType::Long:
      for (const auto v : t.integers) w.U32(static_cast<std::uint32_t>(v));
      count = static_cast<std::uint32_t>(t.integers.size());
      break;
    case TagType::Rational:
    case TagType::SRational:
      for (const double v : t.reals) {
        // The numerator passes through a signed 32-bit integer for both rational types, so -0.5 is
        // stored as the two's complement of 500000 over 1000000.
        w.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * kDenominator))));
        w.U32(static_cast<std::uint32_t>(kDenominator));
      }
      count = static_cast<std::uint32_t>(t.reals.size());
      break;
  }
  return w.out;
}

// Writes one directory with its out-of-line values after it; returns its offset.
std::uint32_t WriteDirectory(ByteWriter& w, std::vector<TestTag> tags, std::uint32_t next) {
  // TIFF requires the entries in ascending tag order. The vector is a by-value copy, so the
  // caller's order stays as it was.
  std::sort(tags.begin(), tags.end(),
            [](const TestTag& a, const TestTag& b) { return a.tag < b.tag; });
  w.Align();
  const auto start = static_cast<std::uint32_t>(w.out.size());
  w.U16(static_cast<std::uint32_t>(tags.size()));
  std::vector<std::pair<std::size_t, std::vector<std::uint8_t>>> deferred;
  for (const TestTag& t : tags) {
    std::uint32_t count = 0;
    std::vector<std::uint8_t> bytes = TagValueBytes(t, w.bigEndian_, count);
    w.U16(t.tag);
    w.U16(static_cast<std::uint32_t>(t.type));
    w.U32(count);
    // A value of at most four bytes sits in the entry itself, in place of an offset, and is padded
    // at its end in either byte order. One big-endian Short of 8 is therefore 00 08 00 00.
    if (bytes.size() <= 4) {
      bytes.resize(4, 0);
      w.out.insert(w.out.end(), bytes.begin(), bytes.end());
    } else {
      // The value's final place is unknown until all entries are written, so the position of the
      // placeholder is kept. It is an index, since growth of the output may move its storage.
      deferred.emplace_back(w.out.size(), std::move(bytes));
      w.U32(0);
    }
  }
  // The link to the next directory must follow the last entry directly, so the deferred values can
  // only come after it.
  w.U32(next);
  for (auto& [at, bytes] : deferred) {
    w.Align();
    w.PatchU32(at, static_cast<std::uint32_t>(w.out.size()));
    w.out.insert(w.out.end(), bytes.begin(), bytes.end());
  }
  return start;
}

// The stored bytes of one strip or tile of `unitWidth` x `unitHeight` from (x0, y0), padded.
// Rows of floating-point samples, in the file's byte order or, under the floating-point
// predictor, as differenced byte groups.
std::vector<std::uint8_t> FloatUnitBytes(const TestDng& d, std::uint32_t x0, std::uint32_t y0,
                                         std::uint32_t unitWidth, std::uint32_t unitHeight) {
  const std::uint32_t spp = static_cast<std::uint32_t>(d.samplesPerPixel);
  const std::size_t rowSamples = std::size_t{unitWidth} * spp;
  const int bytes = d.bits / 8;
  // The predictor counts only together with Deflate; under any other coding the rows are stored
  // undifferenced.
  const bool predicted = d.coding == TestCoding::Deflate && PredictorPixels(d.predictor) != 0;
  std::vector<std::uint8_t> out;
  for (std::uint32_t y = 0; y < unitHeight; ++y) {
    std::vector<std::uint8_t> row(rowSamples * static_cast<std::size_t>(bytes), 0);
    for (std::size_t i = 0; i < rowSamples; ++i) {
      const std::uint32_t x = x0 + static_cast<std::uint32_t>(i / spp);
      // A tile may reach past the right or bottom edge of the image; the samples there are zero.
      const float v = y0 + y < d.height && x < d.width
                          ? d.floatSamples[((std::size_t{y0} + y) * d.width + x) * spp + i % spp]
                          : 0.0f;
      const std::uint32_t b = FloatBits(v, d.bits);
      for (int k = 0; k < bytes; ++k) {
        const auto byte =
            static_cast<std::uint8_t>(b >> (8 * (bytes - 1 - k)));  // most significant first
        if (predicted) {
          // All most significant bytes of the row come first, then all the next ones, whatever the
          // file's byte order. The 16-bit samples 0x3E00 and 0x4000 become 3E 40 00 00.
          row[static_cast<std::size_t>(k) * rowSamples + i] = byte;
        } else {
          row[i * static_cast<std::size_t>(bytes) +
              static_cast<std::size_t>(d.bigEndian ? k : bytes - 1 - k)] = byte;
        }
      }
    }
    if (predicted) {
      const std::size_t stride = PredictorPixels(d.predictor) * spp;
      // Runs from the end so that each byte is reduced by a neighbour that is still original. With
      // stride 1, 3E 40 00 00 becomes 3E 02 C0 00; differences wrap at 256 and run on across the
      // byte groups, and the first stride bytes stay as they are.
      for (std::size_t i = row.size(); i-- > stride;)
        row[i] = static_cast<std::uint8_t>(row[i] - row[i - stride]);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

std::vector<std::uint8_t> UnitBytes(const TestDng& d, std::uint32_t x0, std::uint32_t y0,
                                    std::uint32_t unitWidth, std::uint32_t unitHeight) {
  if (d.floatingPoint) {
    std::vector<std::uint8_t> bytes = FloatUnitBytes(d, x0, y0, unitWidth, unitHeight);
    return d.coding == TestCoding::Deflate ? Deflate(bytes) : bytes;
  }
  const std::uint32_t spp = static_cast<std::uint32_t>(d.samplesPerPixel);
  // Starts at zero, so whatever part of a tile lies outside the image is zero padding.
  std::vector<std::uint16_t> unit(std::size_t{unitWidth} * unitHeight * spp, 0);
  for (std::uint32_t y = 0; y < unitHeight && y0 + y < d.height; ++y) {
    for (std::uint32_t x = 0; x < unitWidth && x0 + x < d.width; ++x) {
      for (std::uint32_t s = 0; s < spp; ++s)
        unit[(std::size_t{y} * unitWidth + x) * spp + s] =
            d.samples[((std::size_t{y0} + y) * d.width + x0 + x) * spp + s];
    }
  }
  if (d.coding == TestCoding::LosslessJpeg) {
    LosslessJpegParams p;
    p.components = d.jpegComponents;
    // The components share out the samples of a line: a tile 8 samples wide with two components is
    // coded as a JPEG of width 4. The division must leave no remainder for the stream to hold the
    // whole unit.
    p.width = unitWidth * spp / static_cast<std::uint32_t>(d.jpegComponents);
    p.height = unitHeight;
    p.precision = d.bits;
    p.predictor = d.predictor;
    p.restartInterval = d.restartInterval;
    return EncodeLosslessJpeg(unit, p);
  }
  if (d.coding == TestCoding::LossyJpeg) {
    // Narrows each sample to eight bits, so lossy units need samples of at most 255.
    const std::vector<std::uint8_t> bytes(unit.begin(), unit.end());
    return EncodeBaselineJpeg(bytes, unitWidth, unitHeight, d.samplesPerPixel, d.jpegQuality);
  }
  const std::size_t rowSamples = std::size_t{unitWidth} * spp;
  if (d.coding == TestCoding::Deflate && PredictorPixels(d.predictor) != 0) {
    const std::size_t stride = PredictorPixels(d.predictor) * spp;
    // Differences wrap within the sample's depth: at 12 bits, 5 - 7 is stored as 4094. The loop
    // again runs from right to left, to subtract originals.
    const std::uint32_t mask = (1u << d.bits) - 1u;
    for (std::uint32_t y = 0; y < unitHeight; ++y) {
      std::uint16_t* row = unit.data() + y * rowSamples;
      for (std::size_t i = rowSamples; i-- > stride;)
        row[i] = static_cast<std::uint16_t>((row[i] - row[i - stride]) & mask);
    }
  }
  ByteWriter w(d.bigEndian);
  for (std::uint32_t y = 0; y < unitHeight; ++y) {
    if (d.bits == 16) {
      for (std::size_t i = 0; i < rowSamples; ++i) w.U16(unit[y * rowSamples + i]);
    } else if (d.bits == 8) {
      for (std::size_t i = 0; i < rowSamples; ++i) w.Put(unit[y * rowSamples + i], 1);
    } else {
      // Other depths are packed with the highest bit first, whatever the file's byte order. The
      // 12-bit samples 0xABC and 0x123 become AB C1 23.
      std::uint32_t acc = 0;
      int filled = 0;
      for (std::size_t i = 0; i < rowSamples; ++i) {
        for (int b = d.bits - 1; b >= 0; --b) {
          acc = acc << 1 | ((unit[y * rowSamples + i] >> b) & 1u);
          if (++filled == 8) {
            w.out.push_back(static_cast<std::uint8_t>(acc));
            acc = 0;
            filled = 0;
          }
        }
      }
      // Each row starts on a new byte, so a partly filled last byte is moved up and ends in zero
      // bits. Three 12-bit samples take five bytes.
      if (filled) w.out.push_back(static_cast<std::uint8_t>(acc << (8 - filled)));
    }
  }
  return d.coding == TestCoding::Deflate ? Deflate(w.out) : w.out;
}

}  // namespace

// These builders fill TestTag by position, so they depend on its field order: tag, type, integers,
// reals, text.
TestTag Shorts(std::uint16_t tag, std::vector<std::int64_t> values) {
  return {tag, TagType::Short, std::move(values), {}, {}};
}
TestTag Longs(std::uint16_t tag, std::vector<std::int64_t> values) {
  return {tag, TagType::Long, std::move(values), {}, {}};
}
TestTag Bytes(std::uint16_t tag, std::vector<std::int64_t> values) {
  return {tag, TagType::Byte, std::move(values), {}, {}};
}
TestTag Rationals(std::uint16_t tag, std::vector<double> values) {
  return {tag, TagType::Rational, {}, std::move(values), {}};
}
TestTag SRationals(std::uint16_t tag, std::vector<double> values) {
  return {tag, TagType::SRational, {}, std::move(values), {}};
}
TestTag Ascii(std::uint16_t tag, std::string text) {
  return {tag, TagType::Ascii, {}, {}, std::move(text)};
}

std::vector<std::uint8_t> WriteTestDng(const TestDng& d) {
  ByteWriter w(d.bigEndian);
  w.out = d.bigEndian ? std::vector<std::uint8_t>{'M', 'M', 0, 42}
                      : std::vector<std::uint8_t>{'I', 'I', 42, 0};
  w.U32(0);  // first directory, patched below

  const bool tiled = d.tileWidth != 0;
  const std::uint32_t unitWidth = tiled ? d.tileWidth : d.width;
  // The unit height is the step of the row loop below and must not be zero, so tileHeight has to
  // be set whenever tileWidth is.
  const std::uint32_t unitHeight =
      tiled ? d.tileHeight : (d.rowsPerStrip ? d.rowsPerStrip : d.height);
  std::vector<std::int64_t> offsets, lengths;
  // Units are stored from left to right, then from top to bottom, the order in which TIFF lists
  // their offsets and lengths.
  for (std::uint32_t y = 0; y < d.height; y += unitHeight) {
    for (std::uint32_t x = 0; x < d.width; x += unitWidth) {
      // The last strip holds only the rows that remain.
      const std::uint32_t rows = tiled ? unitHeight : std::min(unitHeight, d.height - y);
      const std::vector<std::uint8_t> bytes = UnitBytes(d, x, y, unitWidth, rows);
      w.Align();
      offsets.push_back(static_cast<std::int64_t>(w.out.size()));
      lengths.push_back(static_cast<std::int64_t>(bytes.size()));
      w.out.insert(w.out.end(), bytes.begin(), bytes.end());
    }
  }
  std::vector<TestTag> raw = {
      Longs(254, {0}),
      Longs(256, {d.width}),
      Longs(257, {d.height}),
      Shorts(258, std::vector<std::int64_t>(static_cast<std::size_t>(d.samplesPerPixel), d.bits)),
      Shorts(259, {CompressionCode(d.coding)}),
      Shorts(262, {d.mosaic ? 32803 : 34892}),
      Shorts(277, {d.samplesPerPixel}),
      Shorts(284, {1}),
  };
  if (d.floatingPoint)
    raw.push_back(
        Shorts(339, std::vector<std::int64_t>(static_cast<std::size_t>(d.samplesPerPixel), 3)));
  // Only deflated rows need the predictor as a field; for lossless JPEG it goes to the encoder
  // with the other stream parameters.
  if (d.coding == TestCoding::Deflate && d.predictor != 1)
    raw.push_back(Shorts(317, {d.predictor}));
  if (tiled) {
    raw.push_back(Longs(322, {d.tileWidth}));
    raw.push_back(Longs(323, {d.tileHeight}));
    raw.push_back(Longs(324, offsets));
    raw.push_back(Longs(325, lengths));
  } else {
    raw.push_back(Longs(273, offsets));
    raw.push_back(Longs(278, {unitHeight}));
    raw.push_back(Longs(279, lengths));
  }
  if (d.mosaic) {
    // The pattern must be square: 4 entries give a side of 2, 36 give 6.
    const auto side =
        static_cast<std::int64_t>(std::lround(std::sqrt(static_cast<double>(d.cfaPattern.size()))));
    raw.push_back(Shorts(33421, {side, side}));
    raw.push_back(Bytes(33422, d.cfaPattern));
  }
  // Keying by tag leaves one entry for each tag, so a directory never holds a default beside its
  // replacement.
  std::map<std::uint16_t, TestTag> merged;
  for (const TestTag& t : raw) merged[t.tag] = t;
  for (const TestTag& t : d.rawTags) merged[t.tag] = t;  // a test's field replaces the default
  raw.clear();
  for (auto& [tag, t] : merged) raw.push_back(t);

  std::vector<TestTag> main = {Ascii(271, "Testmaker"), Ascii(272, "Bench One")};
  if (d.dngVersion) main.push_back(Bytes(50706, {1, 4, 0, 0}));
  for (const TestTag& t : d.mainTags) main.push_back(t);
  std::uint32_t first = 0;
  if (d.rawInSubDirectory) {
    const bool jpeg = !d.jpegPreview.empty();
    std::vector<std::uint8_t> preview = d.jpegPreview;
    if (!jpeg) {
      for (std::uint32_t i = 0; i < kPreviewWidth * kPreviewHeight; ++i)
        preview.insert(preview.end(), {200, 100, 50});
    }
    const std::int64_t previewWidth = jpeg ? d.jpegPreviewWidth : kPreviewWidth;
    const std::int64_t previewHeight = jpeg ? d.jpegPreviewHeight : kPreviewHeight;
    w.Align();
    const auto previewOffset = static_cast<std::int64_t>(w.out.size());
    w.out.insert(w.out.end(), preview.begin(), preview.end());
    // The raw directory goes first because the main one stores its offset in tag 330. Neither
    // links to the other through its next field.
    const std::uint32_t rawOffset = WriteDirectory(w, raw, 0);
    main.insert(main.end(),
                {Longs(254, {1}), Longs(256, {previewWidth}), Longs(257, {previewHeight}),
                 Shorts(258, {8, 8, 8}), Shorts(259, {jpeg ? 7 : 1}), Shorts(262, {jpeg ? 6 : 2}),
                 Shorts(277, {3}), Longs(273, {previewOffset}), Longs(278, {previewHeight}),
                 Longs(279, {static_cast<std::int64_t>(preview.size())}), Longs(330, {rawOffset})});
    first = WriteDirectory(w, main, 0);
  } else {
    for (const TestTag& t : main) {
      // With a single directory, a tag that the raw fields already have wins over the same one
      // among the main fields.
      if (!merged.count(t.tag)) raw.push_back(t);
    }
    first = WriteDirectory(w, raw, 0);
  }
  w.PatchU32(4, first);
  return w.out;
}

}  // namespace vq::test

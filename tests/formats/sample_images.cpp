/*
 * Builds small TIFF, PSD and JPEG-metadata samples and gives them a temporary folder to live in.
 * TIFF files go through libtiff straight to disk, while PSD files and marker payloads are
 * assembled byte by byte in memory. Pixel values in both image formats come from PatternSample, so
 * they depend only on position, channel and bit depth, not on how the file is laid out.
 */
#include "formats/sample_images.h"

#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vq::test {

// The process-wide counter keeps names distinct even when a later object reuses the same address;
// the address bits help to separate processes sharing the temp directory.
ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  path_ =
      std::filesystem::temp_directory_path() /
      ("vq-formats-" +
       std::to_string(static_cast<long long>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFF)) +
       "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

JpegMarkerBlock IptcCaptionSegment(const std::string& caption) {
  // An IPTC dataset: tag marker, record 2, dataset 120, then a big-endian length whose high byte
  // is fixed at 0, so the caption must be at most 255 bytes.
  std::vector<std::uint8_t> iptc{0x1C, 2, 120, 0, static_cast<std::uint8_t>(caption.size())};
  for (const char c : caption) iptc.push_back(static_cast<std::uint8_t>(c));
  const std::string prefix("Photoshop 3.0");
  std::vector<std::uint8_t> data(prefix.begin(), prefix.end());
  // The Photoshop signature includes a terminating zero, which copying the string's characters
  // leaves out.
  data.push_back(0);
  const std::vector<std::uint8_t> resource = PsdResource(0x0404, iptc);
  data.insert(data.end(), resource.begin(), resource.end());
  return {0xED, data};
}

void WriteBytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators read raw bytes without skipping whitespace. A file that cannot be
  // opened yields an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The index counts samples, not bytes. Depths other than 8 and 16 are packed from the high bit
// down and ORed in, so the row must start zeroed. With 4 bits, index 1 and value 1010, bits 4 and
// 6 are set and byte 0 gains 0x0A.
void PutBits(std::vector<std::uint8_t>& row, std::uint64_t index, int bits, std::uint32_t value) {
  if (bits == 8) {
    row[index] = static_cast<std::uint8_t>(value);
    return;
  }
  if (bits == 16) {
    const auto v = static_cast<std::uint16_t>(value);
    // Stored in host order, because libtiff swaps 16-bit samples itself when the file's byte order
    // differs.
    std::memcpy(row.data() + index * 2, &v, 2);
    return;
  }
  for (int b = 0; b < bits; ++b) {
    const std::uint64_t bit =
        index * static_cast<std::uint64_t>(bits) + static_cast<std::uint64_t>(b);
    if (value >> (bits - 1 - b) & 1) row[bit >> 3] |= static_cast<std::uint8_t>(0x80 >> (bit & 7));
  }
}

}  // namespace

void WriteTiff(const std::filesystem::path& path, const TiffLayout& l,
               std::span<const std::uint8_t> icc) {
  // In libtiff modes, "b" and "l" select big- and little-endian output; "b" does not mean binary.
  TIFF* tif = TIFFOpen(path.string().c_str(), l.bigEndian ? "wb" : "wl");
  if (tif == nullptr) throw std::runtime_error("cannot write TIFF");
  const int samples = l.samples + l.extraSamples;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, l.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, l.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
  if (l.originGamma != 0) {
    // libtiff rejects tags it does not know, so the private tag is registered on this handle
    // before it is set. A gamma of 0 leaves the tag out.
    static const TIFFFieldInfo gamma[] = {
        {0xC001, 1, 1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 0, const_cast<char*>("ScanGamma")}};
    TIFFMergeFieldInfo(tif, gamma, 1);
    TIFFSetField(tif, 0xC001, l.originGamma);
  }
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0f);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 150.0f);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  if (l.extraSamples > 0) {
    std::vector<std::uint16_t> kinds(static_cast<std::size_t>(l.extraSamples),
                                     EXTRASAMPLE_UNASSALPHA);
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, l.extraSamples, kinds.data());
  }
  if (l.transferCurve) {
    // libtiff derives the curve length from the bit depth, so that tag has to be set earlier.
    // Channels 1 and 2 fall faster and wrap modulo 65536: at 8 bits, channel 1 holds 257 at entry
    // 127 and 65279 at entry 128.
    const std::size_t n = std::size_t{1} << l.bits;
    std::vector<std::uint16_t> curves[3];
    for (int c = 0; c < 3; ++c) {
      for (std::size_t i = 0; i < n; ++i)
        curves[c].push_back(
            static_cast<std::uint16_t>(65535 - i * 257 * static_cast<unsigned>(c + 1)));
    }
    TIFFSetField(tif, TIFFTAG_TRANSFERFUNCTION, curves[0].data(), curves[1].data(),
                 curves[2].data());
  }
  if (!icc.empty())
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
  if (l.photometric == PHOTOMETRIC_PALETTE) {
    const std::size_t n = std::size_t{1} << l.bits;
    std::vector<std::uint16_t> r(n), g(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
      r[i] = static_cast<std::uint16_t>(i * 4099);
      g[i] = static_cast<std::uint16_t>(i * 257);
      b[i] = static_cast<std::uint16_t>(65535 - i * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  // Separate planes are written one after another with one sample per pixel. Three colours plus
  // one extra give 4 groups of 1, or 1 group of 4 when interleaved.
  const int groups = l.separate ? samples : 1;
  const int perPixel = l.separate ? 1 : samples;
  // Renders one tile or strip whose top-left image pixel is (x0, y0). Positions beyond the image,
  // as in edge tiles, become zero.
  auto fill = [&](std::vector<std::uint8_t>& buffer, std::uint32_t x0, std::uint32_t y0,
                  std::uint32_t w, std::uint32_t h, int group, std::uint64_t rowBytes) {
    std::fill(buffer.begin(), buffer.end(), 0);
    std::vector<std::uint8_t> row(rowBytes);
    for (std::uint32_t y = 0; y < h; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (std::uint32_t x = 0; x < w; ++x) {
        for (int s = 0; s < perPixel; ++s) {
          const int plane = l.separate ? group : s;
          const std::uint32_t v = (x0 + x < l.width && y0 + y < l.height)
                                      ? PatternSample(x0 + x, y0 + y, plane, l.bits)
                                      : 0;
          PutBits(row, std::uint64_t{x} * perPixel + s, l.bits, v);
        }
      }
      std::memcpy(buffer.data() + y * rowBytes, row.data(), rowBytes);
    }
  };
  if (l.tiled) {
    // TIFF requires tile sides to be multiples of 16.
    const std::uint32_t tile = 16;
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, tile);
    const std::uint64_t rowBytes = (std::uint64_t{tile} * perPixel * l.bits + 7) / 8;
    std::vector<std::uint8_t> buffer(rowBytes * tile);
    for (int g = 0; g < groups; ++g) {
      for (std::uint32_t y = 0; y < l.height; y += tile) {
        for (std::uint32_t x = 0; x < l.width; x += tile) {
          // Refilling the whole buffer for each tile matters, since libtiff may byte-swap it in
          // place while writing.
          fill(buffer, x, y, tile, tile, g, rowBytes);
          TIFFWriteTile(tif, buffer.data(), x, y, 0, static_cast<std::uint16_t>(g));
        }
      }
    }
  } else {
    // Must be above zero, as it is also the step of the row loop below.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip);
    // Rows start on byte boundaries, so bits round up: 10 pixels of 3 one-bit samples take 30
    // bits, or 4 bytes.
    const std::uint64_t rowBytes = (std::uint64_t{l.width} * perPixel * l.bits + 7) / 8;
    for (int g = 0; g < groups; ++g) {
      for (std::uint32_t y = 0; y < l.height; y += l.rowsPerStrip) {
        // The last strip may be short: height 10 with 4 rows per strip gives 4, 4 and 2.
        const std::uint32_t rows = std::min(l.rowsPerStrip, l.height - y);
        std::vector<std::uint8_t> buffer(rowBytes * rows);
        fill(buffer, 0, y, l.width, rows, g, rowBytes);
        // Strip numbers run on across planes. In that example each separate plane has 3 strips, so
        // row 4 of plane 1 is strip 4.
        TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, y, static_cast<std::uint16_t>(g)),
                              buffer.data(), static_cast<tmsize_t>(buffer.size()));
      }
    }
  }
  // Closing also writes the directory with the tags set above.
  TIFFClose(tif);
}

namespace {
// Appends the low bytes of the value in big-endian order, as PSD needs: 300 in 2 bytes becomes 01
// 2C.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> PackBits(std::span<const std::uint8_t> row) {
  // Runs of three or more equal bytes are repeated, everything else literal.
  std::vector<std::uint8_t> out;
  std::size_t i = 0;
  while (i < row.size()) {
    std::size_t run = 1;
    while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
    if (run >= 3) {
      // The repeat count is stored as 1 minus the run, so 5 equal bytes give -4 (0xFC). The cap of
      // 128 keeps it at -127 or above, as PackBits reserves -128.
      out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(1 - static_cast<int>(run))));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // Stops where three equal bytes begin. Since the run here is under 3, at least one byte is
    // taken and the count below cannot underflow. A A B B B becomes 01 A A, then FE B.
    std::size_t literal = 0;
    while (i + literal < row.size() && literal < 128 &&
           !(i + literal + 2 < row.size() && row[i + literal] == row[i + literal + 1] &&
             row[i + literal] == row[i + literal + 2])) {
      ++literal;
    }
    out.push_back(static_cast<std::uint8_t>(literal - 1));
    out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(i),
               row.begin() + static_cast<std::ptrdiff_t>(i + literal));
    i += literal;
  }
  return out;
}
}  // namespace

std::vector<std::uint8_t> PsdResource(std::uint16_t id, std::span<const std::uint8_t> data,
                                      const std::string& name) {
  std::vector<std::uint8_t> out = {'8', 'B', 'I', 'M'};
  Put(out, id, 2);
  // A length-prefixed name, so at most 255 bytes. Length byte and name together are padded to an
  // even size; an empty name takes two zero bytes.
  out.push_back(static_cast<std::uint8_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  if ((name.size() + 1) % 2) out.push_back(0);
  // The stored size excludes the padding byte that follows odd-length data.
  Put(out, static_cast<std::uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2) out.push_back(0);
  return out;
}

std::vector<std::uint8_t> BuildPsd(const PsdLayout& l) {
  std::vector<std::uint8_t> out = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0};
  Put(out, static_cast<std::uint32_t>(l.channels), 2);
  Put(out, l.height, 4);
  Put(out, l.width, 4);
  Put(out, static_cast<std::uint32_t>(l.depth), 2);
  Put(out, l.channels >= 3 ? 3 : 1, 2);  // RGB with any alpha, else grey
  Put(out, 0, 4);                        // colour-mode data
  Put(out, static_cast<std::uint32_t>(l.resources.size()), 4);
  out.insert(out.end(), l.resources.begin(), l.resources.end());
  Put(out, 0, 4);  // layers
  Put(out, l.runLength ? 1 : 0, 2);
  // Rows are collected first, channel by channel, because the run-length form puts the packed
  // sizes of all rows ahead of any pixel data.
  std::vector<std::vector<std::uint8_t>> rows;
  for (int c = 0; c < l.channels; ++c) {
    for (std::uint32_t y = 0; y < l.height; ++y) {
      std::vector<std::uint8_t> row;
      for (std::uint32_t x = 0; x < l.width; ++x) {
        // Runs in the pattern let the run-length form repeat bytes.
        Put(row, PatternSample(x / 4, y, c, l.depth), l.depth / 8);
      }
      rows.push_back(l.runLength ? PackBits(row) : row);
    }
  }
  if (l.runLength) {
    for (const auto& row : rows) Put(out, static_cast<std::uint32_t>(row.size()), 2);
  }
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  out.insert(out.end(), l.trailingBytes, 0xA5);
  return out;
}

// The payload holds a little-endian TIFF block whose directory offset of 8 counts from "II", not
// from the Exif prefix. Only the low byte of the orientation is stored; the zeros after it fill
// the 4-byte value field and end the directory chain.
JpegMarkerBlock ExifOrientationSegment(std::uint16_t orientation) {
  return {0xE1, {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42,
                 0,    8,    0,   0,   0, 1, 0,  // one entry
                 0x12, 0x01, 3,   0,   1, 0, 0,   0,   static_cast<std::uint8_t>(orientation),
                 0,    0,    0,   0,   0, 0, 0}};
}

}  // namespace vq::test

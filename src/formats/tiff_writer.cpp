// TIFF files of 8- or 16-bit grey, RGB or CMYK pixels through libtiff, with the ICC
// profile, IPTC and the EXIF and GPS directories of the source.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <tiffio.h>

#include "core/byte_order.h"
#include "formats/exif_metadata.h"
#include "formats/image_writer.h"
#include "formats/output_file.h"

namespace vq {
namespace {

// Writes an OutputImage as a little-endian TIFF by giving libtiff callbacks over an OutputFile.
// Write checks the layout, sets the tags, passes the source's rows on as scanlines and closes the
// libtiff handle. Only then does LinkSubDirectories append the EXIF and GPS directories and patch
// their offsets into the main directory; the commit comes last. WriteRawTiffFile feeds the same
// writer from a pixel buffer in memory through StridedRowSource.
constexpr std::size_t kEntryBytes = 12;
// Room left below 4 GB for the directories and what follows them.
constexpr std::uint64_t kClassicTiffLimit = 0xF0000000u;
// Texts of the source's main directory that describe the picture, not its old layout:
// description, make, model, date, artist, copyright.
constexpr std::uint16_t kCopiedTextTags[] = {270, 271, 272, 306, 315, 33432};
// Strips of about this size: large enough that a reader takes a picture in few reads, small
// enough that it never holds more than a sliver of it.
constexpr std::uint64_t kStripBytes = 256 * 1024;

// libtiff's file access, over the aside file.
tmsize_t ReadProc(thandle_t handle, void* data, tmsize_t size) {
  return static_cast<tmsize_t>(static_cast<OutputFile*>(handle)->Read(
      {static_cast<std::uint8_t*>(data), static_cast<std::size_t>(size)}));
}
tmsize_t WriteProc(thandle_t handle, void* data, tmsize_t size) {
  const bool ok = static_cast<OutputFile*>(handle)->Write(
      {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)});
  return ok ? size : -1;
}
// Offsets are unsigned 64-bit values, so a step back arrives as a huge number and the addition
// wraps to the right place: size 100 with an offset of -8 gives 92.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<OutputFile*>(handle);
  std::uint64_t at = offset;
  if (whence == SEEK_CUR) at = file->Tell() + offset;
  if (whence == SEEK_END) at = file->Size() + offset;
  return file->Seek(at) ? at : static_cast<toff_t>(-1);
}
int CloseProc(thandle_t) { return 0; }  // the aside file outlives the encoder
toff_t SizeProc(thandle_t handle) { return static_cast<OutputFile*>(handle)->Size(); }
// Returning 0 refuses memory mapping, so libtiff goes through ReadProc and UnmapProc has nothing
// to release.
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

void SilentHandler(const char*, const char*, va_list) {}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// Offset of the sub-directory that `tag` points to in a little-endian block serialised at `base`.
std::uint32_t SubDirectoryOffset(std::span<const std::uint8_t> block, std::uint32_t base,
                                 std::uint16_t tag) {
  // An 8-byte header precedes the directory, so its entry count sits at 8 and the entries start at
  // 10, each with its tag at 0 and its value at 8.
  const std::size_t count = ReadLe16(block.data() + 8);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 10 + i * kEntryBytes;
    if (ReadLe16(block.data() + at) == tag) return ReadLe32(block.data() + at + 8);
  }
  (void)base;
  return 0;
}

// Points the finished file's sub-directory entries at the directories appended after it.
bool LinkSubDirectories(OutputFile& file, const ExifMetadata& exif) {
  const std::uint64_t end = file.Size();
  if (end > 0xFFFFFFF0u) return false;
  // The block starts on an even offset: a file of 1001 bytes gets one zero byte and the block
  // begins at 1002. It is serialised for that very base, because the offsets found in it go into
  // the file unchanged.
  const auto base = static_cast<std::uint32_t>((end + 1) & ~std::uint64_t{1});
  const std::vector<std::uint8_t> block = exif.SerializeTagDirectory(false, base).bytes;
  if (!file.Seek(end) || (base != end && !file.Write(std::array<std::uint8_t, 1>{0})) ||
      !file.Write(block))
    return false;

  std::array<std::uint8_t, 8> header{};
  if (!file.Seek(0) || file.Read(header) != header.size()) return false;
  // Bytes 4 to 7 of a classic header hold the main directory's offset. The reads here rely on the
  // little-endian classic layout that Write asks for with "wl".
  const std::uint32_t directory = ReadLe32(header.data() + 4);
  std::array<std::uint8_t, 2> countBytes{};
  if (!file.Seek(directory) || file.Read(countBytes) != countBytes.size()) return false;
  std::vector<std::uint8_t> entries(ReadLe16(countBytes.data()) * kEntryBytes);
  if (file.Read(entries) != entries.size()) return false;
  // Only the 4-byte value inside an entry is overwritten, so the directory keeps its size and
  // place. With the directory at 1000, the third entry (at = 24) is patched at 1000 + 2 + 24 + 8 =
  // 1034.
  for (std::size_t at = 0; at < entries.size(); at += kEntryBytes) {
    const std::uint16_t tag = ReadLe16(entries.data() + at);
    if (tag != kExifPointerTag && tag != kGpsPointerTag) continue;
    const std::uint32_t target = SubDirectoryOffset(block, base, tag);
    const std::array<std::uint8_t, 4> value = {
        static_cast<std::uint8_t>(target), static_cast<std::uint8_t>(target >> 8),
        static_cast<std::uint8_t>(target >> 16), static_cast<std::uint8_t>(target >> 24)};
    if (!file.Seek(directory + 2 + at + 8) || !file.Write(value)) return false;
  }
  return file.Seek(file.Size());
}

// Entries of type None do not count, so a directory that has only those gets no pointer.
bool HasDirectory(const ExifMetadata& exif, ExifDirectory directory) {
  return std::any_of(exif.Entries().begin(), exif.Entries().end(), [&](const ExifEntry& entry) {
    return entry.directory == directory && entry.type != TiffFieldType::None;
  });
}

// CIE Lab rows as TIFF stores them: a and b signed, 1 unit of a 16-bit sample being 1/256.
void ToTiffLab(std::span<const std::uint8_t> row, int bits, std::vector<std::uint8_t>& out) {
  out.assign(row.begin(), row.end());
  if (bits == 8) {
    for (std::size_t i = 0; i + 2 < out.size(); i += 3) {
      // Flipping the top bit subtracts 128 in two's complement: 128 becomes 0, 127 becomes 0xFF
      // (-1) and 0 becomes 0x80 (-128).
      out[i + 1] ^= 0x80;
      out[i + 2] ^= 0x80;
    }
    return;
  }
  auto* words = reinterpret_cast<std::uint16_t*>(out.data());
  for (std::size_t i = 0; i + 2 < out.size() / 2; i += 3) {
    for (std::size_t c = 1; c < 3; ++c) {
      // The sample is turned into a or b units, then scaled: -1 unit becomes -256, stored as
      // 0xFF00, while 128 units would be 32768 and is clamped to 32767. The cast goes through
      // int16_t because converting a negative double straight to an unsigned type is undefined.
      const double units = words[i + c] / kLab16UnitsPerStep - kLab16Offset;
      const double scaled = std::clamp(std::round(units * 256.0), -32768.0, 32767.0);
      words[i + c] = static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled));
    }
  }
}

class TiffWriter final : public ImageWriter {
 public:
  explicit TiffWriter(TiffCompression compression) : compression_(compression) {}

  Status Write(const std::filesystem::path& target, const OutputImage& image,
               ImageRowSource& source) override {
    // One bit per sample is accepted for grey only. Refusing a zero height here also gives
    // SetFields a valid range when it clamps the rows per strip.
    const bool lineArt = image.bitsPerSample == 1 && image.colour == OutputColour::Grey;
    if (image.width == 0 || image.height == 0 ||
        (image.bitsPerSample != 8 && image.bitsPerSample != 16 && !lineArt))
      return kLayoutUnwritable;
    OutputFile file(target);
    if (!file.Ok()) return kWriteFailed;
    // libtiff keeps these handlers process-wide, so its messages fall silent for other users in
    // the process too. Failures show here through return values.
    TIFFSetErrorHandler(SilentHandler);
    TIFFSetWarningHandler(SilentHandler);
    // Past the classic format's 4 GB the file becomes a BigTIFF (whose EXIF link this writer
    // does not patch, so such a file goes without the EXIF and GPS directories).
    const bool big =
        std::uint64_t{image.RowBytes()} * image.height + image.icc.size() + image.iptc.size() >
        kClassicTiffLimit;
    // Declared after the file, so that on an early return the handle closes first, while its
    // callbacks still have their file. The limit leaves 256 MB below 4 GB and is tested against
    // uncompressed sizes, so a compressed picture may become a BigTIFF although it would have
    // fitted the classic format.
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpen("output", big ? "w8l" : "wl", &file,
                                                          ReadProc, WriteProc, SeekProc, CloseProc,
                                                          SizeProc, MapProc, UnmapProc));
    if (!tiff) return kWriteFailed;
    // Either flag implies a non-null exif, which the linking step dereferences.
    const bool withExif =
        !big && image.exif != nullptr && HasDirectory(*image.exif, ExifDirectory::Exif);
    const bool withGps =
        !big && image.exif != nullptr && HasDirectory(*image.exif, ExifDirectory::Gps);
    if (!SetFields(tiff.get(), image, withExif, withGps)) return kWriteFailed;

    std::uint32_t row = 0;
    // Kept outside the callback so that its memory is reused from row to row and outlives the span
    // pointed at it.
    std::vector<std::uint8_t> lab;
    Status code = PullRows(image, source, [&](std::span<const std::uint8_t> pixels) {
      if (image.colour == OutputColour::Lab) {
        ToTiffLab(pixels, image.bitsPerSample, lab);
        pixels = lab;
      }
      // libtiff takes a writable row pointer but leaves uncompressed data alone.
      return TIFFWriteScanline(tiff.get(), const_cast<std::uint8_t*>(pixels.data()), row++, 0) == 1
                 ? Status::Ok()
                 : kWriteFailed;
    });
    if (code.IsOk() && TIFFWriteDirectory(tiff.get()) != 1) code = kWriteFailed;
    // Closing has to come before linking, which reads the header and main directory back from the
    // file and appends behind its last byte.
    tiff.reset();
    if (code.IsOk() && (withExif || withGps) && !LinkSubDirectories(file, *image.exif))
      code = kWriteFailed;
    if (code.IsOk() && !file.Commit()) code = kWriteFailed;
    return code;
  }

 private:
  bool SetFields(TIFF* tiff, const OutputImage& image, bool withExif, bool withGps) const {
    const int channels = image.Channels();
    // Line art counts ink: a set bit is black.
    const std::uint16_t photometric = image.bitsPerSample == 1             ? PHOTOMETRIC_MINISWHITE
                                      : image.colour == OutputColour::Grey ? PHOTOMETRIC_MINISBLACK
                                      : image.colour == OutputColour::Rgb  ? PHOTOMETRIC_RGB
                                      : image.colour == OutputColour::Lab  ? PHOTOMETRIC_CIELAB
                                                                           : PHOTOMETRIC_SEPARATED;
    const std::uint16_t compression = compression_ == TiffCompression::Lzw ? COMPRESSION_LZW
                                      : compression_ == TiffCompression::Deflate
                                          ? COMPRESSION_ADOBE_DEFLATE
                                          : COMPRESSION_NONE;
    // After the first refused tag ok stays false and the && skips the remaining calls.
    // TIFFSetField is variadic, so the compiler converts nothing to the type libtiff expects for a
    // tag; the casts below do that.
    bool ok = TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0u) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, image.width) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, image.height) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, image.bitsPerSample) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1;
    // Rows of 3000 bytes give 262144 / 3000 = 87 rows per strip. A row longer than the strip size
    // gives 0, which is raised to 1, and a picture of few rows becomes a single strip.
    const std::uint64_t rowsPerStrip = std::clamp<std::uint64_t>(
        kStripBytes / std::max<std::uint64_t>(image.RowBytes(), 1), 1, image.height);
    ok = ok &&
         TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rowsPerStrip)) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(image.xResolution)) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(image.yResolution)) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) == 1;
    ok = ok && TIFFSetField(tiff, TIFFTAG_SOFTWARE, "Vornaquill") == 1;
    if (image.colour == OutputColour::Cmyk)
      ok = ok && TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK) == 1;
    if (!image.icc.empty())
      ok = ok && TIFFSetField(tiff, TIFFTAG_ICCPROFILE,
                              static_cast<std::uint32_t>(image.icc.size()), image.icc.data()) == 1;
    if (!image.iptc.empty())
      ok =
          ok && TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC,
                             static_cast<std::uint32_t>(image.iptc.size()), image.iptc.data()) == 1;
    if (image.exif != nullptr) {
      for (const ExifEntry& entry : image.exif->Entries()) {
        if (entry.directory != ExifDirectory::Main || entry.type != TiffFieldType::Ascii ||
            entry.data.empty())
          continue;
        if (std::find(std::begin(kCopiedTextTags), std::end(kCopiedTextTags), entry.tag) ==
            std::end(kCopiedTextTags))
          continue;
        // The copy stops at the first NUL, so padding is dropped, and c_str() supplies a
        // terminator even where the entry had none.
        const std::string text(entry.data.begin(),
                               std::find(entry.data.begin(), entry.data.end(), std::uint8_t{0}));
        ok = ok && TIFFSetField(tiff, entry.tag, text.c_str()) == 1;
      }
    }
    // Placeholders, pointed at the directories appended once the image is written.
    if (withExif) ok = ok && TIFFSetField(tiff, TIFFTAG_EXIFIFD, std::uint64_t{0}) == 1;
    // libtiff takes this argument as 64 bits, so a plain 0 would have the wrong width. The entry
    // has to exist by now, because linking patches entries in place and cannot add one.
    if (withGps) ok = ok && TIFFSetField(tiff, TIFFTAG_GPSIFD, std::uint64_t{0}) == 1;
    return ok;
  }

  TiffCompression compression_;
};

}  // namespace

namespace {

// Rows of a buffer whose stride may exceed the pixels of a row.
class StridedRowSource final : public ImageRowSource {
 public:
  // Views the buffer without copying it, so the pixels must outlive the source.
  StridedRowSource(std::span<const std::uint8_t> pixels, std::size_t stride, std::size_t rowBytes)
      : pixels_(pixels), stride_(stride), rowBytes_(rowBytes) {}
  Status ReadBand(std::uint32_t first, std::uint32_t count, std::span<std::uint8_t> rows,
                  std::uint32_t& got) override {
    got = 0;
    for (; got < count; ++got) {
      const std::size_t from = (std::size_t{first} + got) * stride_;
      // Only a row's pixels must be present, not its padding: 10 rows of 1000 bytes at a stride of
      // 1024 need 9 * 1024 + 1000 = 10216 bytes. Running out after some rows is a success with a
      // smaller `got`; running out before the first is an error.
      if (from + rowBytes_ > pixels_.size()) return got > 0 ? Status::Ok() : kRowSourceFailed;
      std::memcpy(rows.data() + std::size_t{got} * rowBytes_, pixels_.data() + from, rowBytes_);
    }
    return Status::Ok();
  }

 private:
  std::span<const std::uint8_t> pixels_;
  std::size_t stride_, rowBytes_;
};

}  // namespace

// `rowBytes` is the buffer's stride, padding included, and must cover at least one packed row. The
// sample depth is not set here and stays at OutputImage's default.
Status WriteRawTiffFile(std::span<const std::uint8_t> pixels, const std::filesystem::path& target,
                        std::uint32_t width, std::uint32_t height, int channels,
                        std::size_t rowBytes, double resolution, const ExifMetadata* exif) {
  OutputImage image;
  image.width = width;
  image.height = height;
  if (channels != 1 && channels != 3 && channels != 4) return kLayoutUnwritable;
  image.colour = channels == 1   ? OutputColour::Grey
                 : channels == 3 ? OutputColour::Rgb
                                 : OutputColour::Cmyk;
  image.xResolution = image.yResolution = resolution;
  image.exif = exif;
  if (rowBytes < image.RowBytes()) return kLayoutUnwritable;
  StridedRowSource source(pixels, rowBytes, image.RowBytes());
  return MakeTiffWriter()->Write(target, image, source);
}

std::unique_ptr<ImageWriter> MakeTiffWriter(TiffCompression compression) {
  return std::make_unique<TiffWriter>(compression);
}

}  // namespace vq

// JPEG files of 8-bit grey or RGB, with EXIF in APP1, the ICC profile in APP2 chunks and
// IPTC in an APP13 image-resource block.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "formats/exif_metadata.h"
#include "formats/image_resources.h"
#include "formats/image_writer.h"
#include "formats/jpeg_memory.h"
#include "formats/output_file.h"

namespace vq {
namespace {

constexpr std::size_t kMaxSegmentData = 65533;  // a marker's 16-bit length counts itself
constexpr std::array<std::uint8_t, 6> kExifHeader = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::array<std::uint8_t, 12> kIccHeader = {'I', 'C', 'C', '_', 'P', 'R',
                                                     'O', 'F', 'I', 'L', 'E', 0};
// 65533 - 12 - 2 = 65519 profile bytes per segment; the 2 are the chunk's number and the number of
// chunks.
constexpr std::size_t kIccChunk = kMaxSegmentData - kIccHeader.size() - 2;
constexpr std::array<std::uint8_t, 14> kPhotoshopHeader = {'P', 'h', 'o', 't', 'o', 's', 'h',
                                                           'o', 'p', ' ', '3', '.', '0', 0};

// The compressor writes through this buffer into the aside file.
struct FileDestination {
  // Must stay the first member: the library keeps only a pointer to it, which DestinationOf casts
  // back to the whole struct.
  jpeg_destination_mgr manager{};
  OutputFile* file = nullptr;
  // Remembers a failed write, since the callbacks report none to the library; WriteRow and Finish
  // look at it after their calls.
  bool failed = false;
  std::array<std::uint8_t, 65536> buffer{};
};

FileDestination* DestinationOf(j_compress_ptr compressor) {
  return reinterpret_cast<FileDestination*>(compressor->dest);
}

void DestinationInit(j_compress_ptr compressor) {
  FileDestination* d = DestinationOf(compressor);
  d->manager.next_output_byte = d->buffer.data();
  d->manager.free_in_buffer = d->buffer.size();
}

boolean DestinationFlush(j_compress_ptr compressor) {
  FileDestination* d = DestinationOf(compressor);
  // The library calls this when the buffer is full, and expects all of it to be written whatever
  // free_in_buffer says.
  if (!d->file->Write(d->buffer)) d->failed = true;
  d->manager.next_output_byte = d->buffer.data();
  d->manager.free_in_buffer = d->buffer.size();
  // FALSE would tell the library to suspend and try again later, so TRUE is returned even after a
  // failed write.
  return TRUE;
}

// Runs inside jpeg_finish_compress and writes only the filled part: with 65000 bytes free, the
// first 536.
void DestinationTerm(j_compress_ptr compressor) {
  FileDestination* d = DestinationOf(compressor);
  const std::size_t used = d->buffer.size() - d->manager.free_in_buffer;
  if (!d->file->Write(std::span(d->buffer).first(used))) d->failed = true;
}

struct JpegJob {
  jpeg_compress_struct codec{};
  JpegErrorTrap trap;
  FileDestination destination;
  // Tells Write whether there is a compressor to destroy, also when Start fails halfway.
  bool created = false;
};

// Builds the full body of the APP13 segment, header included, which is why Start passes
// WriteMarker an empty head for it.
std::vector<std::uint8_t> IptcResourceBlock(std::span<const std::uint8_t> iptc) {
  std::vector<std::uint8_t> block(kPhotoshopHeader.begin(), kPhotoshopHeader.end());
  const std::vector<std::uint8_t> resource = IptcImageResource(iptc);
  block.insert(block.end(), resource.begin(), resource.end());
  return block;
}

// The length announced first must match the bytes that follow, and both parts together may not
// exceed kMaxSegmentData; the callers see to that limit.
void WriteMarker(JpegJob& job, int code, std::span<const std::uint8_t> head,
                 std::span<const std::uint8_t> body) {
  jpeg_write_m_header(&job.codec, code, static_cast<unsigned>(head.size() + body.size()));
  for (std::uint8_t byte : head) jpeg_write_m_byte(&job.codec, byte);
  for (std::uint8_t byte : body) jpeg_write_m_byte(&job.codec, byte);
}

// Each library call sits in a frame of its own that holds only plain objects, so an error
// jump never skips a destructor.
bool Start(JpegJob& job, const OutputImage& image, const JpegWriteOptions& options,
           OutputFile& file, std::span<const std::uint8_t> exifBlock,
           std::span<const std::uint8_t> iptcBlock) {
  // The trap and setjmp come before jpeg_create_compress, because creating the codec can already
  // fail.
  InstallJpegErrorTrap(job.trap, *reinterpret_cast<j_common_ptr>(&job.codec));
  if (setjmp(job.trap.jump) != 0) return false;
  jpeg_create_compress(&job.codec);
  job.created = true;
  job.destination.file = &file;
  job.destination.manager.init_destination = DestinationInit;
  job.destination.manager.empty_output_buffer = DestinationFlush;
  job.destination.manager.term_destination = DestinationTerm;
  job.codec.dest = &job.destination.manager;
  job.codec.image_width = image.width;
  job.codec.image_height = image.height;
  job.codec.input_components = image.Channels();
  job.codec.in_color_space = image.colour == OutputColour::Grey   ? JCS_GRAYSCALE
                             : image.colour == OutputColour::Cmyk ? JCS_CMYK
                                                                  : JCS_RGB;
  // Needs the input colour space set above, and resets the other parameters, so quality, coding,
  // progression and density have to follow it.
  jpeg_set_defaults(&job.codec);
  jpeg_set_quality(&job.codec, std::clamp(options.quality, 1, 100),
                   options.baseline ? TRUE : FALSE);
  job.codec.optimize_coding = options.optimised ? TRUE : FALSE;
  if (options.progressive) jpeg_simple_progression(&job.codec);
  job.codec.density_unit = 1;  // dots per inch
  // Adding 0.5 before the cast rounds to the nearest whole number, so 299.7 becomes 300; the clamp
  // keeps the value within the 16-bit field and above zero.
  job.codec.X_density = static_cast<UINT16>(std::clamp(image.xResolution + 0.5, 1.0, 65535.0));
  job.codec.Y_density = static_cast<UINT16>(std::clamp(image.yResolution + 0.5, 1.0, 65535.0));
  // Markers can be written only between this call and the first row.
  jpeg_start_compress(&job.codec, TRUE);
  if (!exifBlock.empty()) WriteMarker(job, JPEG_APP0 + 1, kExifHeader, exifBlock);
  // Rounds up: a profile of 100000 bytes takes two chunks, of 65519 and 34481 bytes, and an empty
  // one takes none. Chunks are numbered from 1.
  const std::size_t chunks = (image.icc.size() + kIccChunk - 1) / kIccChunk;
  for (std::size_t i = 0; i < chunks; ++i) {
    std::array<std::uint8_t, kIccHeader.size() + 2> head{};
    std::copy(kIccHeader.begin(), kIccHeader.end(), head.begin());
    head[kIccHeader.size()] = static_cast<std::uint8_t>(i + 1);
    head[kIccHeader.size() + 1] = static_cast<std::uint8_t>(chunks);
    const std::size_t from = i * kIccChunk;
    WriteMarker(job, JPEG_APP0 + 2, head,
                std::span(image.icc).subspan(from, std::min(kIccChunk, image.icc.size() - from)));
  }
  if (!iptcBlock.empty()) WriteMarker(job, JPEG_APP0 + 13, {}, iptcBlock);
  return true;
}

bool WriteRow(JpegJob& job, JSAMPROW row) {
  // Set anew in each function, since a jump buffer is dead once the function that called setjmp
  // has returned.
  if (setjmp(job.trap.jump) != 0) return false;
  return jpeg_write_scanlines(&job.codec, &row, 1) == 1 && !job.destination.failed;
}

bool Finish(JpegJob& job) {
  if (setjmp(job.trap.jump) != 0) return false;
  // Writes out what is still buffered, so `failed` is looked at only afterwards.
  jpeg_finish_compress(&job.codec);
  return !job.destination.failed;
}

class JpegWriter final : public ImageWriter {
 public:
  explicit JpegWriter(const JpegWriteOptions& options) : options_(options) {}

  Status Write(const std::filesystem::path& target, const OutputImage& image,
               ImageRowSource& source) override {
    // JPEG files have no Lab colours.
    if (image.colour == OutputColour::Lab || image.width == 0 || image.height == 0 ||
        image.width > JPEG_MAX_DIMENSION || image.height > JPEG_MAX_DIMENSION ||
        (image.bitsPerSample != 8 && image.bitsPerSample != 16))
      return kLayoutUnwritable;
    // EXIF has to fit one APP1 segment; IPTC one APP13 segment.
    std::vector<std::uint8_t> exifBlock;
    // Both metadata blocks are built and measured before the file is opened, so a picture that
    // cannot be written creates no aside file.
    if (image.exif != nullptr && !image.exif->Empty())
      exifBlock = image.exif->SerializeTagDirectory(false).bytes;
    // With the 6 header bytes, at most 65527 bytes fit. Only a block made from image.exif can be
    // longer, so the pointer is not null inside. The note is removed from a copy, and the caller's
    // metadata stays whole.
    if (exifBlock.size() + kExifHeader.size() > kMaxSegmentData) {
      // A large maker note is what usually overflows the segment; the rest is kept.
      ExifMetadata withoutNote = *image.exif;
      (void)withoutNote.RemoveTag(kMakerNoteTag);
      exifBlock = withoutNote.SerializeTagDirectory(false).bytes;
      if (exifBlock.size() + kExifHeader.size() > kMaxSegmentData) return kLayoutUnwritable;
    }
    const std::vector<std::uint8_t> iptcBlock =
        image.iptc.empty() ? std::vector<std::uint8_t>{} : IptcResourceBlock(image.iptc);
    if (iptcBlock.size() > kMaxSegmentData) return kLayoutUnwritable;

    OutputFile file(target);
    if (!file.Ok()) return kWriteFailed;
    auto job = std::make_unique<JpegJob>();
    Status code =
        Start(*job, image, options_, file, exifBlock, iptcBlock) ? Status::Ok() : kWriteFailed;
    // Holds one row of 8-bit samples, for rows that have to be narrowed or inverted; 8-bit grey
    // and RGB rows go to the library as they are.
    std::vector<std::uint8_t> narrow(std::size_t{image.width} *
                                     static_cast<std::size_t>(image.Channels()));
    if (code.IsOk()) {
      code = PullRows(image, source, [&](std::span<const std::uint8_t> row) {
        // The library's row type is not const, but it only reads the samples.
        JSAMPROW samples = const_cast<JSAMPROW>(row.data());
        if (image.bitsPerSample == 16) {
          for (std::size_t i = 0; i < narrow.size(); ++i) {
            std::uint16_t value;
            // Copied bytewise because the row is a plain byte span, which need not be aligned for
            // 16-bit reads.
            std::memcpy(&value, row.data() + 2 * i, 2);
            // Scales 0..65535 to 0..255 with rounding: 32768 becomes 128. The largest product,
            // 65535 * 255, fits easily in 32 bits.
            narrow[i] = static_cast<std::uint8_t>((value * 255u + 32767u) / 65535u);
          }
          samples = narrow.data();
        }
        // CMYK JPEG files with the Adobe marker keep each ink inverted, as readers expect.
        if (image.colour == OutputColour::Cmyk) {
          // For 16-bit input `samples` already points to `narrow`, which is then inverted in
          // place; for 8-bit input the source row is left unchanged. Full ink, 255, is stored as
          // 0.
          for (std::size_t i = 0; i < narrow.size(); ++i)
            narrow[i] = static_cast<std::uint8_t>(255 - samples[i]);
          samples = narrow.data();
        }
        return WriteRow(*job, samples) ? Status::Ok() : kWriteFailed;
      });
    }
    // Finish has to come before Commit, as it hands the last bytes to the file. The compressor is
    // destroyed on success and failure alike, and without a Commit the destructor of `file`
    // removes the aside file.
    if (code.IsOk() && !Finish(*job)) code = kWriteFailed;
    if (job->created) jpeg_destroy_compress(&job->codec);
    if (code.IsOk() && !file.Commit()) code = kWriteFailed;
    return code;
  }

 private:
  JpegWriteOptions options_;
};

}  // namespace

std::unique_ptr<ImageWriter> MakeJpegWriter(const JpegWriteOptions& options) {
  return std::make_unique<JpegWriter>(options);
}

}  // namespace vq

/*
 * Turns and flips JPEG data by rearranging its DCT coefficients, without decoding to pixels, and
 * sets the EXIF orientation by patching its two bytes in place. For files, both jobs note the
 * modification time, read everything into memory, work there and hand the result to
 * ReplaceKeepingTime, so the original is replaced only once the new bytes are complete. The two
 * jobs are separate: a turn does not call the orientation reset.
 */
#include "formats/jpeg_transform.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "core/byte_order.h"
#include "formats/jpeg_memory.h"
#include "formats/output_file.h"

#include <transupp.h>

namespace vq {
namespace {

// A turn holds every coefficient of the picture; a header may claim far more than the data
// could fill. Beyond this much the library gives up instead of asking the system for it.
constexpr long kMaxLibraryMemory = sizeof(void*) == 8 ? (1L << 30) : (1L << 28);

// Any int may come in; one that matches no enumerator falls through to false and leaves
// `transform` unset.
bool TransformCode(int code, JXFORM_CODE& transform) {
  switch (static_cast<JpegTransform>(code)) {
    case JpegTransform::FlipHorizontal:
      transform = JXFORM_FLIP_H;
      return true;
    case JpegTransform::FlipVertical:
      transform = JXFORM_FLIP_V;
      return true;
    case JpegTransform::RotateClockwise:
      transform = JXFORM_ROT_90;
      return true;
    // The library counts its angles clockwise, so 270 is a quarter turn the other way.
    case JpegTransform::RotateCounterClockwise:
      transform = JXFORM_ROT_270;
      return true;
  }
  return false;
}

// Only plain C objects live in this frame: a jump out of the library skips no destructor.
struct TransformJob {
  // The job lives on the heap, outside the frame that calls setjmp, so its contents are still
  // defined after a jump.
  jpeg_decompress_struct source{};
  jpeg_compress_struct target{};
  JpegErrorTrap trap;  // shared: an error in either codec ends the whole transform
  JpegMemoryDestination destination;
  jpeg_transform_info info{};
};

// Runs the whole transform in one frame, because the jump buffer is valid only while this call
// lasts. On failure `output` may hold part of a stream, which the caller clears.
bool RunTransform(TransformJob& job, std::span<const std::uint8_t> data,
                  std::vector<std::uint8_t>& output) {
  InstallJpegErrorTrap(job.trap, *reinterpret_cast<j_common_ptr>(&job.source));
  job.target.err = job.source.err;
  // Changed after setjmp and read after a jump; without volatile its value would then be
  // indeterminate.
  volatile bool created = false;
  if (setjmp(job.trap.jump) != 0) {
    if (created) {
      jpeg_destroy_compress(&job.target);
      jpeg_destroy_decompress(&job.source);
    }
    return false;
  }
  jpeg_create_decompress(&job.source);
  jpeg_create_compress(&job.target);
  created = true;
  job.source.mem->max_memory_to_use = kMaxLibraryMemory;
  SetJpegMemorySource(job.source, data.data(), data.size());
  // Has to come before the header is read, since the library drops these markers unless told
  // beforehand to keep them.
  jcopy_markers_setup(&job.source, JCOPYOPT_ALL);
  (void)jpeg_read_header(&job.source, TRUE);
  // The transform's work arrays must be requested before jpeg_read_coefficients, which allocates
  // all requested arrays together.
  if (!jtransform_request_workspace(&job.source, &job.info)) {
    jpeg_destroy_compress(&job.target);
    jpeg_destroy_decompress(&job.source);
    return false;
  }
  jvirt_barray_ptr* sourceCoefficients = jpeg_read_coefficients(&job.source);
  // Known only now, as the coefficients have just been read to the end of the data.
  if (job.trap.truncated) {  // turning a cut-off file would store its missing part as grey for good
    jpeg_destroy_compress(&job.target);
    jpeg_destroy_decompress(&job.source);
    return false;
  }
  jpeg_copy_critical_parameters(&job.source, &job.target);
  jvirt_barray_ptr* targetCoefficients =
      jtransform_adjust_parameters(&job.source, &job.target, sourceCoefficients, &job.info);
  SetJpegMemoryDestination(job.target, job.destination, output);
  // This starts the output, but the coefficients are encoded only in jpeg_finish_compress. The
  // markers therefore still land ahead of the picture data, and the transform can fill the target
  // arrays after this call.
  jpeg_write_coefficients(&job.target, targetCoefficients);
  jcopy_markers_execute(&job.source, &job.target, JCOPYOPT_ALL);
  jtransform_execute_transform(&job.source, &job.target, sourceCoefficients, &job.info);
  jpeg_finish_compress(&job.target);
  jpeg_destroy_compress(&job.target);
  (void)jpeg_finish_decompress(&job.source);
  jpeg_destroy_decompress(&job.source);
  return true;
}

// Appends to `data`, so the vector should come in empty. A read of zero bytes means either the end
// or an error, and ferror tells which; an empty file counts as read.
bool ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& data) {
  std::FILE* file = OpenBinaryFile(path, false);
  if (file == nullptr) return false;
  std::uint8_t chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
    data.insert(data.end(), chunk, chunk + got);
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  return !readError;
}

// Written aside and renamed over the file, which keeps its modification time.
bool ReplaceKeepingTime(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                        std::filesystem::file_time_type modified) {
  // Returning early lets the destructor remove the aside file, with the original untouched.
  OutputFile output(path);
  if (!output.Write(bytes)) return false;
  if (!output.Commit()) return false;
  // The picture is already safe; a file system that refuses the old time is no failure.
  std::error_code error;
  std::filesystem::last_write_time(path, modified, error);
  return true;
}

// Does no bounds check: the caller makes sure that the bytes from `at` on lie inside the span.
std::uint16_t Read16(std::span<const std::uint8_t> b, std::size_t at, bool intel) {
  return ReadOrdered16(b.data() + at, !intel);
}

std::uint32_t Read32(std::span<const std::uint8_t> b, std::size_t at, bool intel) {
  return ReadOrdered32(b.data() + at, !intel);
}

// The orientation entry of the TIFF data's main directory set to 1; every read bounded.
bool ResetTiffOrientation(std::span<std::uint8_t> tiff) {
  constexpr std::uint16_t kOrientation = 274;
  constexpr std::uint16_t kShort = 3;
  constexpr std::size_t kEntry = 12;
  if (tiff.size() < 8) return false;
  const bool intel = tiff[0] == 'I' && tiff[1] == 'I';
  if (!intel && !(tiff[0] == 'M' && tiff[1] == 'M')) return false;
  const std::uint32_t directory = Read32(tiff, 4, intel);
  // The size is at least 8 here, so the subtraction cannot wrap; it leaves room for the two-byte
  // entry count.
  if (directory > tiff.size() - 2) return false;
  const std::size_t count = Read16(tiff, directory, intel);
  for (std::size_t i = 0; i < count; ++i) {
    // With the directory at 8, the second entry starts at 8 + 2 + 12 = 22 and its value at 30.
    const std::size_t entry = directory + 2 + i * kEntry;
    if (entry + kEntry > tiff.size()) return false;
    if (Read16(tiff, entry, intel) != kOrientation) continue;
    // A single short is stored in the entry itself; with another type or count, bytes 8 and 9
    // would not be the orientation.
    if (Read16(tiff, entry + 2, intel) != kShort || Read32(tiff, entry + 4, intel) != 1)
      return false;
    if (Read16(tiff, entry + 8, intel) == 1) return false;  // already as stored
    // Writes 1 in the data's own byte order: 01 00 for Intel, 00 01 for Motorola.
    tiff[entry + 8] = intel ? 1 : 0;
    tiff[entry + 9] = intel ? 0 : 1;
    return true;
  }
  return false;
}

}  // namespace

bool TransformJpegBuffer(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& output,
                         int code) {
  // Cleared before `data` is read, so `data` must not point into `output`.
  output.clear();
  auto job = std::make_unique<TransformJob>();
  if (!TransformCode(code, job->info.transform) || data.size() < 4) return false;
  // With blocks 16 pixels wide, a picture 1003 wide flipped left to right comes out 992 wide.
  job->info.trim = TRUE;
  output.reserve(data.size() + data.size() / 5);
  if (!RunTransform(*job, data, output)) {
    output.clear();
    return false;
  }
  return true;
}

bool TransformJpegFile(const std::filesystem::path& path, int code) {
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(path, error);
  if (error) return false;
  std::vector<std::uint8_t> data;
  if (!ReadWholeFile(path, data)) return false;
  std::vector<std::uint8_t> turned;
  if (!TransformJpegBuffer(data, turned, code)) return false;
  return ReplaceKeepingTime(path, turned, modified);
}

bool ResetExifOrientation(std::span<std::uint8_t> data) {
  constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) return false;
  std::size_t at = 2;
  while (at + 4 <= data.size() && data[at] == 0xFF) {
    const std::uint8_t marker = data[at + 1];
    if (marker == 0xDA || marker == 0xD9) return false;  // the picture's data: no EXIF before it
    const std::size_t length = (std::size_t{data[at + 2]} << 8) | data[at + 3];
    // The length includes its own two bytes, so the next marker stands at `at` + 2 + length; a
    // segment reaching past the end stops the walk.
    if (length < 2 || at + 2 + length > data.size()) return false;
    const std::span<std::uint8_t> body = data.subspan(at + 4, length - 2);
    // Other APP1 segments, such as XMP, are passed over; the first one with the EXIF header
    // decides the result.
    if (marker == 0xE1 && body.size() > sizeof kExifHeader &&
        std::equal(std::begin(kExifHeader), std::end(kExifHeader), body.begin()))
      return ResetTiffOrientation(body.subspan(sizeof kExifHeader));
    at += 2 + length;
  }
  return false;
}

bool ResetJpegFileExifOrientation(const std::filesystem::path& path) {
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(path, error);
  if (error) return false;
  std::vector<std::uint8_t> data;
  if (!ReadWholeFile(path, data)) return false;
  // `data` is patched in memory, and the file is rewritten only if a byte changed. A file without
  // an orientation to reset counts as success.
  if (!ResetExifOrientation(data)) return true;  // nothing to change
  return ReplaceKeepingTime(path, data, modified);
}

}  // namespace vq

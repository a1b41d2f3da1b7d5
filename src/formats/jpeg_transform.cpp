#include "formats/jpeg_transform.h"

#include <memory>
#include <system_error>

#include "formats/jpeg_memory.h"
#include "formats/output_file.h"

#include <transupp.h>

namespace vq {
namespace {

// A turn holds every coefficient of the picture; a header may claim far more than the data
// could fill. Beyond this much the library gives up instead of asking the system for it.
constexpr long kMaxLibraryMemory = sizeof(void*) == 8 ? (1L << 30) : (1L << 28);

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
    case JpegTransform::RotateCounterClockwise:
      transform = JXFORM_ROT_270;
      return true;
  }
  return false;
}

// Only plain C objects live in this frame: a jump out of the library skips no destructor.
struct TransformJob {
  jpeg_decompress_struct source{};
  jpeg_compress_struct target{};
  JpegErrorTrap trap;  // shared: an error in either codec ends the whole transform
  JpegMemoryDestination destination;
  jpeg_transform_info info{};
};

bool RunTransform(TransformJob& job, std::span<const std::uint8_t> data,
                  std::vector<std::uint8_t>& output) {
  InstallJpegErrorTrap(job.trap, *reinterpret_cast<j_common_ptr>(&job.source));
  job.target.err = job.source.err;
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
  jcopy_markers_setup(&job.source, JCOPYOPT_ALL);
  (void)jpeg_read_header(&job.source, TRUE);
  if (!jtransform_request_workspace(&job.source, &job.info)) {
    jpeg_destroy_compress(&job.target);
    jpeg_destroy_decompress(&job.source);
    return false;
  }
  jvirt_barray_ptr* sourceCoefficients = jpeg_read_coefficients(&job.source);
  if (job.trap.truncated) {  // turning a cut-off file would store its missing part as grey for good
    jpeg_destroy_compress(&job.target);
    jpeg_destroy_decompress(&job.source);
    return false;
  }
  jpeg_copy_critical_parameters(&job.source, &job.target);
  jvirt_barray_ptr* targetCoefficients =
      jtransform_adjust_parameters(&job.source, &job.target, sourceCoefficients, &job.info);
  SetJpegMemoryDestination(job.target, job.destination, output);
  jpeg_write_coefficients(&job.target, targetCoefficients);
  jcopy_markers_execute(&job.source, &job.target, JCOPYOPT_ALL);
  jtransform_execute_transform(&job.source, &job.target, sourceCoefficients, &job.info);
  jpeg_finish_compress(&job.target);
  jpeg_destroy_compress(&job.target);
  (void)jpeg_finish_decompress(&job.source);
  jpeg_destroy_decompress(&job.source);
  return true;
}

}  // namespace

bool TransformJpegBuffer(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& output,
                         int code) {
  output.clear();
  auto job = std::make_unique<TransformJob>();
  if (!TransformCode(code, job->info.transform) || data.size() < 4) return false;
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
  {
    std::FILE* file = OpenBinaryFile(path, false);
    if (file == nullptr) return false;
    std::uint8_t chunk[65536];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
      data.insert(data.end(), chunk, chunk + got);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError) return false;
  }
  std::vector<std::uint8_t> turned;
  if (!TransformJpegBuffer(data, turned, code)) return false;
  OutputFile output(path);
  if (!output.Write(turned)) return false;
  if (!output.Commit()) return false;
  // The picture is already safe; a file system that refuses the old time is no failure.
  std::filesystem::last_write_time(path, modified, error);
  return true;
}

}  // namespace vq

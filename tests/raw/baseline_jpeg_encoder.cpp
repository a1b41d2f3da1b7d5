/*
 * Compresses 8-bit samples to a JPEG in memory through the library's C interface.
 * EncodeBaselineJpeg owns the job and the output, Compress does the work under an error trap, and
 * Destroy then releases the codec whether or not that worked.
 */
#include "raw/baseline_jpeg_encoder.h"

#include <csetjmp>

#include "formats/jpeg_memory.h"

namespace vq::test {
namespace {

struct Job {
  jpeg_compress_struct codec{};
  JpegErrorTrap trap;
  JpegMemoryDestination destination;
  bool created = false;
};

// Holds only plain objects, so the library's error jump skips no destructor.
bool Compress(Job& job, const std::uint8_t* samples, std::uint32_t width, std::uint32_t height,
              int components, int quality, std::vector<std::uint8_t>& out) {
  // The trap comes before the codec is created, since creating it can already report an error.
  InstallJpegErrorTrap(job.trap, *reinterpret_cast<j_common_ptr>(&job.codec));
  if (setjmp(job.trap.jump) != 0) return false;
  jpeg_create_compress(&job.codec);
  // Set only after creation succeeded, so that Destroy leaves a codec that never came to be alone.
  job.created = true;
  SetJpegMemoryDestination(job.codec, job.destination, out);
  job.codec.image_width = width;
  job.codec.image_height = height;
  job.codec.input_components = components;
  // jpeg_set_defaults picks its settings from the input colour space, so this has to be set before
  // it.
  job.codec.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&job.codec);
  jpeg_set_quality(&job.codec, quality, TRUE);
  job.codec.optimize_coding = TRUE;  // Huffman codes fitted to the data, as small as they get
  jpeg_start_compress(&job.codec, TRUE);
  for (std::uint32_t y = 0; y < height; ++y) {
    // Row 2 of a 20 wide RGB image starts at 2 * 20 * 3 = 120.
    JSAMPROW row = const_cast<JSAMPLE*>(samples + std::size_t{y} * width *
                                                      static_cast<std::size_t>(components));
    jpeg_write_scanlines(&job.codec, &row, 1);
  }
  jpeg_finish_compress(&job.codec);
  return true;
}

void Destroy(Job& job) {
  if (!job.created || setjmp(job.trap.jump) != 0) return;
  jpeg_destroy_compress(&job.codec);
}

}  // namespace

std::vector<std::uint8_t> EncodeBaselineJpeg(std::span<const std::uint8_t> samples,
                                             std::uint32_t width, std::uint32_t height,
                                             int components, int quality) {
  Job job;
  std::vector<std::uint8_t> out;
  const bool ok = Compress(job, samples.data(), width, height, components, quality, out);
  Destroy(job);
  // A failure midway may leave part of a stream behind, and callers recognise failure by the empty
  // result.
  if (!ok) out.clear();
  return out;
}

}  // namespace vq::test

// Writes the test's 12-bit JPEG samples.
#include <cstdio>
#include <jpeg12/jpeglib.h>

#include "formats/jpeg_sample_body.inc"

namespace vq::test {

void WriteJpeg12(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                 int components) {
  WriteJpegWithLibrary(path, width, height, components, false, {}, 4095);
}

}  // namespace vq::test

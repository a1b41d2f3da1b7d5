// Writes the test's 8-bit JPEG samples.
#include <cstdio>
#include <jpeglib.h>

#include "formats/jpeg_sample_body.inc"

namespace vq::test {

void WriteJpeg8(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height,
                int components, bool progressive, std::span<const JpegMarkerBlock> markers) {
  WriteJpegWithLibrary(path, width, height, components, progressive, markers, 255);
}

}  // namespace vq::test

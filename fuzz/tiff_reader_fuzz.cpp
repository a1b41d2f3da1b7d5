// TIFF files: header, metadata, lines and thumbnail of any bytes.
#include <cstddef>
#include <cstdint>

#include "formats/image_reader_factory.h"
#include "image_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vq::fuzz::ReadWholeImage(vq::OpenImageMemory({data, size}, vq::ImageFormat::Tiff));
  return 0;
}

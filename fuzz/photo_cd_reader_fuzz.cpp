// Photo CD files: header, lines and thumbnail of any bytes, at each of the three
// resolutions the reader offers.
#include <cstddef>
#include <cstdint>

#include "formats/photo_cd_reader.h"
#include "image_reading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const auto resolution :
       {vq::PhotoCdResolution::Base16, vq::PhotoCdResolution::Base4, vq::PhotoCdResolution::Base}) {
    vq::fuzz::ReadWholeImage(
        std::make_unique<vq::PhotoCdReader>(vq::ByteSource::FromMemory({data, size}), resolution));
  }
  return 0;
}

// Camera raw (DNG) files: the description alone, then the reader that decodes them, with
// its preview thumbnail.
#include <cstddef>
#include <cstdint>

#include "formats/byte_source.h"
#include "image_reading.h"
#include "raw/camera_raw_reader.h"
#include "raw/dng_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  vq::DngDescription description;
  (void)vq::ReadDngDescription(*vq::ByteSource::FromMemory(bytes), description);
  vq::fuzz::ReadWholeImage(std::make_unique<vq::CameraRawReader>(vq::ByteSource::FromMemory(bytes), std::filesystem::path()));
  return 0;
}

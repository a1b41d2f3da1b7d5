// Camera raw (DNG) files: the description alone, the reader that decodes them with its
// preview thumbnail, and the development of the decoded image with the file's own colour
// description (matrices, illuminants, neutral) as the light table's preview develops it.
#include <cstddef>
#include <cstdint>

#include "formats/byte_source.h"
#include "image_reading.h"
#include "raw/camera_raw_reader.h"
#include "raw/develop_raw_image.h"
#include "raw/dng_decoder.h"

namespace {

// Development is per pixel; larger images add time but no new paths.
constexpr std::uint64_t kLargestDevelopedImage = 1u << 16;

void Develop(std::span<const std::uint8_t> bytes) {
  vq::CameraRawReader reader(vq::ByteSource::FromMemory(bytes), std::filesystem::path());
  vq::ImageInfo info;
  if (!reader.ReadInfo(info).IsOk()) return;
  vq::RawImage image;
  if (vq::DecodeDng(*vq::ByteSource::FromMemory(bytes), image) != vq::DngError::None) return;
  if (std::uint64_t{image.width} * image.height > kLargestDevelopedImage) return;
  (void)vq::DevelopRawImage(reader.DevelopState(), reader.Description().colour, image.rgb,
                            image.width, image.height, std::size_t{image.width} * 3, {},
                            [](std::uint32_t, std::span<const std::uint8_t>) { return true; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  vq::DngDescription description;
  (void)vq::ReadDngDescription(*vq::ByteSource::FromMemory(bytes), description);
  vq::fuzz::ReadWholeImage(std::make_unique<vq::CameraRawReader>(vq::ByteSource::FromMemory(bytes),
                                                                 std::filesystem::path()));
  Develop(bytes);
  return 0;
}

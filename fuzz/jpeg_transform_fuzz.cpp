// Lossless turns and flips of JPEG files, as the light table turns a user's pictures in
// place. The first byte picks the turn; a turned picture must be whole JPEG data that the
// reader opens with its sides exchanged by a quarter turn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/image_reader_factory.h"
#include "formats/jpeg_transform.h"

namespace {

constexpr vq::JpegTransform kTransforms[] = {
    vq::JpegTransform::FlipHorizontal, vq::JpegTransform::FlipVertical,
    vq::JpegTransform::RotateClockwise, vq::JpegTransform::RotateCounterClockwise};

bool Info(std::span<const std::uint8_t> bytes, vq::ImageInfo& info) {
  const auto reader = vq::OpenImageMemory(bytes, vq::ImageFormat::Jpeg);
  return reader && reader->ReadInfo(info).IsOk();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const vq::JpegTransform transform = kTransforms[data[0] % std::size(kTransforms)];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  std::vector<std::uint8_t> turned;
  if (!vq::TransformJpegBuffer(bytes, turned, static_cast<int>(transform))) {
    if (!turned.empty()) std::abort();  // a refused turn leaves no output
    return 0;
  }
  vq::ImageInfo before;
  vq::ImageInfo after;
  if (!Info(bytes, before)) return 0;
  if (!Info(turned, after)) std::abort();  // the turn wrote data that cannot be read
  const bool quarter = transform == vq::JpegTransform::RotateClockwise ||
                       transform == vq::JpegTransform::RotateCounterClockwise;
  // Partial blocks at an edge are trimmed, so a side may only shrink.
  if ((quarter ? after.height : after.width) > before.width ||
      (quarter ? after.width : after.height) > before.height) {
    std::abort();
  }
  return 0;
}

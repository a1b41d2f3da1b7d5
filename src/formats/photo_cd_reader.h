#pragma once
// Photo CD image packs: one of the three uncompressed resolutions (192 x 128, 384 x 256 and
// 768 x 512), whose luma and half-size chroma rows are turned into RGB. The pictures are
// delivered as stored (landscape); the higher, compressed resolutions are not read.
#include <memory>

#include "formats/image_reader.h"

namespace vq {

enum class PhotoCdResolution : std::uint8_t { Base16, Base4, Base };

class PhotoCdReader final : public ImageReader {
 public:
  PhotoCdReader(std::unique_ptr<ByteSource> source,
                PhotoCdResolution resolution = PhotoCdResolution::Base);
  ~PhotoCdReader() override;

  [[nodiscard]] ImageFormat Format() const override { return ImageFormat::PhotoCd; }

 protected:
  [[nodiscard]] Status ParseHeader(ImageInfo& info) override;
  [[nodiscard]] Status DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) override;

 private:
  PhotoCdResolution resolution_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint64_t offset_ = 0;
  std::vector<std::uint8_t> pair_;  // two luma rows and their chroma rows
};

}  // namespace vq

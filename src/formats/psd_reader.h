#pragma once
// Flattened PSD images: grey and RGB, 8 and 16 bits, raw or run-length rows, with the
// image resources (resolution, ICC profile, IPTC, EXIF). Bytes after the samples are
// ignored, as the one-channel infrared files carry them.
#include <memory>

#include "formats/image_reader.h"

namespace vq {

class PsdReader final : public ImageReader {
 public:
  explicit PsdReader(std::unique_ptr<ByteSource> source);
  ~PsdReader() override;

  [[nodiscard]] ImageFormat Format() const override { return ImageFormat::Psd; }

 protected:
  [[nodiscard]] Status ParseHeader(ImageInfo& info) override;
  [[nodiscard]] Status DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) override;

 private:
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  int depth_ = 8;
  int planes_ = 1;
  bool runLength_ = false;
  std::uint64_t dataStart_ = 0;
  // For run-length data: the offset and size of each row of the planes read.
  std::vector<std::uint64_t> rowOffsets_;
  std::vector<std::uint16_t> rowSizes_;
  std::vector<std::uint8_t> packed_;
  std::vector<std::uint8_t> unpacked_;
};

// Unpacks one run-length row into `out` (its full size); false when the data is damaged.
[[nodiscard]] bool UnpackBitsRow(std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

}  // namespace vq

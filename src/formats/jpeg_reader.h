#pragma once
// JPEG images with 8- or 12-bit samples (one depth per file, chosen from its frame header):
// grey, YCbCr as RGB, CMYK and YCCK as CMYK ink; baseline and progressive. EXIF, ICC
// profile chunks and Photoshop resources (with IPTC) come from the APP segments.
#include <memory>

#include "formats/image_reader.h"
#include "formats/jpeg_decoder.h"

namespace vq {

class JpegReader final : public ImageReader {
 public:
  explicit JpegReader(std::unique_ptr<ByteSource> source);
  ~JpegReader() override;

  [[nodiscard]] ImageFormat Format() const override { return ImageFormat::Jpeg; }
  [[nodiscard]] bool CanTransformLosslessly() const override { return precision_ == 8; }
  // The library decodes the image scaled in its transform to 1/8, 1/4 or 1/2.
  [[nodiscard]] std::vector<ReducedSize> ReducedSizes() const override;

 protected:
  [[nodiscard]] Status ParseHeader(ImageInfo& info) override;
  [[nodiscard]] Status BeginRows() override;
  [[nodiscard]] Status DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) override;
  void EndRows() override { decoder_.reset(); }
  [[nodiscard]] bool SelectReduction(std::size_t index) override;
  // Large images are decoded reduced by the library for small thumbnails.
  [[nodiscard]] bool OpenThumbnailRows(std::uint32_t wantWidth, std::uint32_t wantHeight,
                                       ThumbnailRows& rows) override;

 private:
  [[nodiscard]] Status Restart();
  void ToPlanes(std::span<const std::uint16_t> interleaved, std::size_t width,
                std::span<std::uint16_t> planar) const;

  std::unique_ptr<JpegDecoder> decoder_;
  JpegHeader header_;
  int precision_ = 0;
  int eighths_ = 8;  // the scale rows are decoded at
  std::uint32_t nextRow_ = 0;
  std::vector<std::uint16_t> interleaved_;
  std::unique_ptr<JpegDecoder> thumbnailDecoder_;
};

// The sample precision in the file's frame header, or 0 when none is found.
[[nodiscard]] int JpegFramePrecision(ByteSource& source);

}  // namespace vq

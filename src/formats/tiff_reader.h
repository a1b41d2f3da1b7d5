#pragma once
// TIFF images through libtiff: strips and tiles, contiguous and planar samples, both byte
// orders, 1 to 16 bits, palette, grey, RGB, CMYK and the compressions libtiff was built with.
// The first image directory is read.
#include <memory>

#include "formats/image_reader.h"

namespace vq {

class TiffReader final : public ImageReader {
 public:
  // Strips are decoded a whole strip at a time while the strips of a row take at most
  // `maxBandBytes`, and line by line beyond that.
  static constexpr std::uint64_t kDefaultMaxBandBytes = std::uint64_t{64} << 20;
  explicit TiffReader(std::unique_ptr<ByteSource> source,
                      std::uint64_t maxBandBytes = kDefaultMaxBandBytes);
  ~TiffReader() override;

  [[nodiscard]] ImageFormat Format() const override { return ImageFormat::Tiff; }

 protected:
  [[nodiscard]] Status ParseHeader(ImageInfo& info) override;
  [[nodiscard]] Status BeginRows() override;
  [[nodiscard]] Status DecodeRow(std::uint32_t row, std::span<std::uint16_t> planar) override;
  // Whole strips and tiles: their bytes are read (and decompressed) here, the rows split on
  // the callers' threads.
  [[nodiscard]] bool LoadRowRange(std::uint32_t first, std::uint32_t count) override;
  [[nodiscard]] Status DecodeLoadedRow(std::uint32_t row,
                                       std::span<std::uint16_t> planar) const override;
  void EndRows() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::uint64_t maxBandBytes_;
};

}  // namespace vq

/*
 * Gives the byte layout of an output row and serves rows already held in memory. PullRows sizes
 * its band by RowBytes, and MemoryRowSource fills that band with whole rows.
 */
#include "formats/image_writer.h"

#include <algorithm>
#include <cstring>

namespace vq {

int OutputImage::Channels() const {
  switch (colour) {
    case OutputColour::Grey:
      return 1;
    case OutputColour::Rgb:
    case OutputColour::Lab:
      return 3;
    case OutputColour::Cmyk:
      return 4;
  }
  return 3;
}

std::size_t OutputImage::RowBytes() const {
  const std::size_t samples = std::size_t{width} * static_cast<std::size_t>(Channels());
  // Rounds up to whole bytes: a line-art row 10 pixels wide takes (10 + 7) / 8 = 2 bytes.
  if (bitsPerSample == 1) return (samples + 7) / 8;  // packed, the first pixel in the top bit
  return samples * (bitsPerSample > 8 ? 2u : 1u);
}

Status MemoryRowSource::ReadBand(std::uint32_t firstRow, std::uint32_t rowCount,
                                 std::span<std::uint8_t> rows, std::uint32_t& delivered) {
  delivered = 0;
  const std::size_t available = rowBytes_ == 0 ? 0 : pixels_.size() / rowBytes_;
  if (firstRow >= available) return kRowSourceFailed;
  // The last band may come up short: with 100 rows held, asking for 64 from row 64 delivers 36.
  delivered = static_cast<std::uint32_t>(std::min<std::size_t>(rowCount, available - firstRow));
  const std::size_t bytes = std::size_t{delivered} * rowBytes_;
  if (rows.size() < bytes) return kRowSourceFailed;
  std::memcpy(rows.data(), pixels_.data() + std::size_t{firstRow} * rowBytes_, bytes);
  return Status::Ok();
}

}  // namespace vq

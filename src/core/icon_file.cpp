#include "core/icon_file.h"

#include "core/byte_order.h"

namespace vq {
namespace {

// Fields of the 40-byte bitmap header that starts an icon image (little-endian).
enum HeaderOffset : std::size_t {
  kHeaderSizeAt = 0,
  kWidthAt = 4,
  kHeightAt = 8,
  kPlanesAt = 12,
  kBitCountAt = 14,
  kImageSizeAt = 20,
  kColoursUsedAt = 32,
  kMinimumHeaderSize = 40,
};

constexpr std::size_t kFileHeaderSize = 6;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::uint16_t kIconResourceKind = 1;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

}  // namespace

std::size_t IconImageBits(std::span<const std::uint8_t> header) {
  if (header.size() < kMinimumHeaderSize) return 0;
  const std::uint32_t headerSize = ReadLe32(header.data() + kHeaderSizeAt);
  const std::uint32_t coloursUsed = ReadLe32(header.data() + kColoursUsedAt);
  std::uint64_t table = 0;
  if (coloursUsed != 0) {
    table = std::uint64_t{4} * coloursUsed;
  } else {
    switch (ReadLe16(header.data() + kBitCountAt)) {
      case 1:
        table = 8;
        break;
      case 4:
        table = 64;
        break;
      case 8:
        table = 1024;
        break;
      default:
        break;
    }
  }
  return static_cast<std::size_t>(headerSize + table);
}

bool ParseIconImage(IconImage& image) {
  const std::span<const std::uint8_t> data(image.data);
  if (data.size() < kMinimumHeaderSize) return false;
  const auto width = static_cast<std::int32_t>(ReadLe32(data.data() + kWidthAt));
  const auto height = static_cast<std::int32_t>(ReadLe32(data.data() + kHeightAt)) / 2;
  const int colourBits = ReadLe16(data.data() + kPlanesAt) * ReadLe16(data.data() + kBitCountAt);
  if (width <= 0 || height <= 0 || colourBits <= 0) return false;
  const std::uint64_t colourOffset = IconImageBits(data);
  const std::uint64_t colourRow = (std::uint64_t(colourBits) * std::uint64_t(width) + 31) / 32 * 4;
  const std::uint64_t maskRow = (std::uint64_t(width) + 31) / 32 * 4;
  const std::uint64_t maskOffset = colourOffset + colourRow * std::uint64_t(height);
  if (maskOffset + maskRow * std::uint64_t(height) > data.size()) return false;
  image.width = width;
  image.height = height;
  image.colourBits = colourBits;
  image.colourOffset = static_cast<std::size_t>(colourOffset);
  image.maskOffset = static_cast<std::size_t>(maskOffset);
  return true;
}

std::vector<std::uint8_t> IconFileBytes(const IconGroup& group) {
  std::vector<std::uint8_t> out;
  for (const IconImage& image : group) {
    if (image.data.size() < kMinimumHeaderSize) return out;
  }
  Put16(out, 0);
  Put16(out, kIconResourceKind);
  Put16(out, static_cast<std::uint32_t>(group.size()));
  auto offset = static_cast<std::uint32_t>(kFileHeaderSize + kDirectoryEntrySize * group.size());
  for (const IconImage& image : group) {
    const std::span<const std::uint8_t> data(image.data);
    const std::uint16_t planes = ReadLe16(data.data() + kPlanesAt);
    const std::uint16_t bitCount = ReadLe16(data.data() + kBitCountAt);
    const int bits = planes * bitCount;
    out.push_back(static_cast<std::uint8_t>(image.width));
    out.push_back(static_cast<std::uint8_t>(image.height));
    out.push_back(bits < 8 ? static_cast<std::uint8_t>(1u << bits) : 0);
    out.push_back(0);
    Put16(out, planes);
    Put16(out, bitCount);
    Put32(out, static_cast<std::uint32_t>(data.size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(data.size());
  }
  for (const IconImage& image : group) {
    const std::size_t at = out.size();
    out.insert(out.end(), image.data.begin(), image.data.end());
    for (std::size_t i = 0; i < 4; ++i) out[at + kImageSizeAt + i] = 0;
  }
  return out;
}

}  // namespace vq

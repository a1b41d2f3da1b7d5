#include "formats/image_resources.h"

#include <cstring>

namespace vq {
namespace {

constexpr std::uint8_t kResourceSignature[] = {'8', 'B', 'I', 'M'};
constexpr char kApp13Prefix[] = "Photoshop 3.0";  // with its NUL
constexpr std::uint8_t kIptcTagMarker = 0x1C;

std::uint32_t Big(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

}  // namespace

std::optional<ImageResource> FindImageResource(std::span<const std::uint8_t> block,
                                               std::uint16_t id) {
  std::size_t at = 0;
  while (block.size() - at >= 4 + 2 + 2 + 4) {
    if (std::memcmp(block.data() + at, kResourceSignature, sizeof kResourceSignature) != 0) break;
    ImageResource resource;
    resource.id = static_cast<std::uint16_t>(Big(block, at + 4, 2));
    std::size_t pos = at + 6;
    const std::size_t nameLength = block[pos];
    const std::size_t nameField = (nameLength + 2) & ~std::size_t{1};  // padded to even
    if (nameField + 4 > block.size() - pos) break;
    resource.name.assign(reinterpret_cast<const char*>(block.data() + pos + 1), nameLength);
    pos += nameField;
    const std::uint32_t size = Big(block, pos, 4);
    pos += 4;
    if (size > block.size() - pos) break;
    resource.data = block.subspan(pos, size);
    if (resource.id == id) return resource;
    at = pos + ((std::size_t{size} + 1) & ~std::size_t{1});
    if (at > block.size()) break;
  }
  return std::nullopt;
}

std::span<const std::uint8_t> ResourceBlockOfApp13(std::span<const std::uint8_t> segment) {
  if (segment.size() < sizeof kApp13Prefix ||
      std::memcmp(segment.data(), kApp13Prefix, sizeof kApp13Prefix) != 0) {
    return {};
  }
  return segment.subspan(sizeof kApp13Prefix);
}

std::optional<std::span<const std::uint8_t>> FindIptcDataset(std::span<const std::uint8_t> stream,
                                                             std::uint8_t record,
                                                             std::uint8_t dataset) {
  std::size_t at = 0;
  while (stream.size() - at >= 5 && stream[at] == kIptcTagMarker) {
    std::size_t length = Big(stream, at + 3, 2);
    std::size_t header = 5;
    if (length & 0x8000) {  // extended dataset: the low bits give the size of the length field
      const std::size_t lengthBytes = length & 0x7FFF;
      if (lengthBytes > 4 || stream.size() - at - 5 < lengthBytes) break;
      length = Big(stream, at + 5, static_cast<int>(lengthBytes));
      header += lengthBytes;
    }
    if (length > stream.size() - at - header) break;
    if (stream[at + 1] == record && stream[at + 2] == dataset) {
      return stream.subspan(at, header + length);
    }
    at += header + length;
  }
  return std::nullopt;
}

}  // namespace vq

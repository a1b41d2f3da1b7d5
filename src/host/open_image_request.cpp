/*
 * Checks a request record step by step and unpacks it, giving up at the first field that does not
 * fit. The length test comes first because the fixed offsets used afterwards rely on it.
 */
#include "host/open_image_request.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

constexpr std::uint8_t kTag[4] = {'C', 'S', 'x', 0};
constexpr std::size_t kKindOffset = 4;
constexpr std::size_t kValueOffset = 8;
constexpr std::size_t kPathOffset = 16;
constexpr std::size_t kPathCapacity = 256;
// 16 + 256 = 272, the last byte of the 273-byte record.
constexpr std::size_t kSelectorOffset = kPathOffset + kPathCapacity;
constexpr std::uint16_t kExpectedValue = 1;

// Assembled from unsigned bytes, so neither alignment nor the host's byte order matters. It checks
// no bounds itself.
std::int32_t ReadInt32(std::span<const std::uint8_t> data, std::size_t at) {
  const std::uint32_t v = static_cast<std::uint32_t>(data[at]) |
                          static_cast<std::uint32_t>(data[at + 1]) << 8 |
                          static_cast<std::uint32_t>(data[at + 2]) << 16 |
                          static_cast<std::uint32_t>(data[at + 3]) << 24;
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::optional<OpenImageRequest> ParseOpenImageRequest(std::span<const std::uint8_t> data,
                                                      int sourceCount) {
  if (data.size() < kOpenImageRequestSize ||
      !std::equal(std::begin(kTag), std::end(kTag), data.begin())) {
    return std::nullopt;
  }
  OpenImageRequest request;
  request.kind = ReadInt32(data, kKindOffset);
  const auto value = static_cast<std::uint16_t>(data[kValueOffset] | data[kValueOffset + 1] << 8);
  if ((request.kind != 1 && request.kind != 2) || value != kExpectedValue) {
    return std::nullopt;
  }
  const auto path = data.subspan(kPathOffset, kPathCapacity);
  const auto end = std::find(path.begin(), path.end(), std::uint8_t{0});
  // The terminator must lie within the field, so a path has 1 to 255 bytes.
  if (end == path.end() || end == path.begin()) {
    return std::nullopt;
  }
  request.path.assign(path.begin(), end);
  request.sourceSelector = data[kSelectorOffset];
  // Selectors count from 0: three sources allow 0 to 2, and none allows nothing.
  if (request.sourceSelector >= sourceCount) {
    return std::nullopt;
  }
  return request;
}

}  // namespace vq

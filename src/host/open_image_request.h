#pragma once
// The request another program sends to the scan-control window to open an image file: a
// little-endian record that starts with "CSx" and a NUL. Everything in it comes from another
// process, so it is taken only when whole and well formed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vq {

inline constexpr std::size_t kOpenImageRequestSize = 273;

struct OpenImageRequest {
  std::int32_t kind = 0;  // 1 or 2
  std::string path;
  std::uint8_t sourceSelector = 0;  // the source entry to activate
};

// Refuses a short record, another tag, kind or value, a path without its terminator or an
// empty one, and a selector beyond the `sourceCount` listed sources.
[[nodiscard]] std::optional<OpenImageRequest> ParseOpenImageRequest(
    std::span<const std::uint8_t> data, int sourceCount);

}  // namespace vq

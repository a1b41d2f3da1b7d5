#pragma once
// Inflation of one zlib stream (a deflated strip or tile) into a buffer of known size.
#include <cstdint>
#include <span>
#include <vector>

namespace vq {

// The bytes the stream inflates to, at most `maxBytes` of them; none when the stream is
// damaged or ends before `minBytes`.
[[nodiscard]] bool InflateBlock(std::span<const std::uint8_t> stream, std::uint64_t minBytes,
                                std::uint64_t maxBytes, std::vector<std::uint8_t>& out);

}  // namespace vq

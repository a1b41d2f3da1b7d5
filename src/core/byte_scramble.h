#pragma once
// Exclusive-or with the minimal standard generator (16807, modulus 2^31 - 1) seeded with
// `seed`; the same call restores the bytes. The media wedge files are stored this way.
#include <cstdint>
#include <span>

namespace vq {

void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint32_t seed);

}  // namespace vq

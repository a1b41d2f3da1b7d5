#pragma once
// The host's callbacks, wrapped so that every tool works under any host.
#include <cstdint>

namespace vq {

// Makes the host take the band described in its record; returns the host's result.
std::int16_t HostAdvanceState();

}  // namespace vq

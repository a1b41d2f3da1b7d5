#pragma once
// What every record exchanged with the companion library shares: the entry through which the
// library calls the system, and the 264-byte message the system sends its dialogs. Addresses
// are as wide as the platform's; every other field keeps its place after them, so the 32-bit
// layout is the library's own.
#include <cstddef>
#include <cstdint>

namespace vq {

// The system's entry, which the library calls with a request record (from its own thread,
// too).
using CompanionEntry = void (*)(const void* request);  // the C calling convention

// Beyond an address the 64-bit layout moves everything by the address's extra width.
inline constexpr std::size_t kAddressGrowth = sizeof(void*) - 4;

inline constexpr std::size_t kCompanionPayloadBytes = 256;

#pragma pack(push, 4)

struct CompanionMessage {
  std::int32_t code;
  std::int32_t reserved;
  std::uint8_t payload[kCompanionPayloadBytes];
};

#pragma pack(pop)

static_assert(sizeof(CompanionMessage) == 264);

}  // namespace vq

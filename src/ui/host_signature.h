#pragma once
// Which host application runs the plug-in, from the signature of its acquire record
// (`hostSig`, a big-endian number: 'MXAp' has 'M' as its most significant byte).
#include <cstdint>

namespace vq {

// The signature of a four-character text in the host's notation.
[[nodiscard]] constexpr std::uint32_t HostSignature(const char (&code)[5]) {
  return std::uint32_t{static_cast<unsigned char>(code[0])} << 24 |
         std::uint32_t{static_cast<unsigned char>(code[1])} << 16 |
         std::uint32_t{static_cast<unsigned char>(code[2])} << 8 |
         std::uint32_t{static_cast<unsigned char>(code[3])};
}

[[nodiscard]] constexpr bool IsHostPPUB(std::uint32_t hostSig) {
  return hostSig == HostSignature("PPUB");
}
[[nodiscard]] constexpr bool IsHostKWAp(std::uint32_t hostSig) {
  return hostSig == HostSignature("KWAp");
}
[[nodiscard]] constexpr bool IsHostMXAp(std::uint32_t hostSig) {
  return hostSig == HostSignature("MXAp");
}
// One of the family's own host applications.
[[nodiscard]] constexpr bool IsOwnHostApplication(std::uint32_t hostSig) {
  return hostSig == HostSignature("RIZi") || IsHostKWAp(hostSig) || IsHostMXAp(hostSig);
}

}  // namespace vq

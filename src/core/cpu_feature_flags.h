#pragma once
// Processor features usable at run time, each 0 or 1; refreshed at every start. The SIMD
// code paths ask for them at each call, so a plain twin runs wherever a flag is clear.
#include <cstdint>

namespace vq {

struct CpuFeatureFlags {
  std::uint8_t mmx;
  std::uint8_t sse;
  std::uint8_t sse2;
  std::uint8_t amd3dNow;
};

// The flags the shell found at its start call; all clear while it has named none.
[[nodiscard]] CpuFeatureFlags CurrentCpuFeatureFlags();
// Called by the shell after each probe (and with all clear when it stops).
void SetCurrentCpuFeatureFlags(CpuFeatureFlags flags);

}  // namespace vq

#include "core/cpu_feature_flags.h"

#include <atomic>
#include <bit>

namespace vq {
namespace {

// Read by the filter threads while the shell's thread may refresh it: one atomic word.
std::atomic<std::uint32_t>& Published() {
  static std::atomic<std::uint32_t> flags{0};
  return flags;
}

}  // namespace

CpuFeatureFlags CurrentCpuFeatureFlags() {
  return std::bit_cast<CpuFeatureFlags>(Published().load(std::memory_order_relaxed));
}

void SetCurrentCpuFeatureFlags(CpuFeatureFlags flags) {
  Published().store(std::bit_cast<std::uint32_t>(flags), std::memory_order_relaxed);
}

}  // namespace vq

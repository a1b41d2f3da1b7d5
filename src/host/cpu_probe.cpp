/*
 * Reads the feature bits from CPUID leaf 1 and the first extended leaf, then lets the trial
 * confirm each reported feature. On other processors both words stay 0 and so do the flags.
 */
#include "host/cpu_probe.h"

#include "core/cpu_feature_flags.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace vq {
namespace {

constexpr unsigned kMmxBit = 1u << 23;
constexpr unsigned kSseBit = 1u << 25;
constexpr unsigned kSse2Bit = 1u << 26;
constexpr unsigned k3dNowBit = 1u << 31;
constexpr unsigned kExtendedRange = 0x80000000u;

}  // namespace

void ProbeCpuFeatures(CpuFeatureFlags* flags, FeatureTrial trial) {
  unsigned standard = 0;
  unsigned extended = 0;
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  // __get_cpuid tests that the instruction exists (on i686 through the flags register).
  if (__get_cpuid(1, &a, &b, &c, &d) != 0) {
    standard = d;
  }
  const unsigned highest = __get_cpuid_max(kExtendedRange, nullptr);
  // A processor without the extended range can answer with an unrelated number, so the top bit is
  // checked before the leaf count is believed.
  if ((highest & kExtendedRange) != 0 && highest > kExtendedRange &&
      __get_cpuid(kExtendedRange + 1, &a, &b, &c, &d) != 0) {
    extended = d;
  }
#endif
  const auto usable = [trial](unsigned bits, unsigned bit, CpuFeature feature) {
    // The order matters: the trial's instruction is executed only for a feature that is reported.
    return std::uint8_t((bits & bit) != 0 && (trial == nullptr || trial(feature)));
  };
  flags->mmx = usable(standard, kMmxBit, CpuFeature::Mmx);
  flags->sse = usable(standard, kSseBit, CpuFeature::Sse);
  flags->sse2 = usable(standard, kSse2Bit, CpuFeature::Sse2);
  flags->amd3dNow = usable(extended, k3dNowBit, CpuFeature::Amd3dNow);
}

}  // namespace vq

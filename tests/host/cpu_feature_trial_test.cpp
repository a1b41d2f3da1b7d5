// Running the features' instructions on the machine that runs the tests.
#include <doctest/doctest.h>

#include <cpuid.h>

#include "host/cpu_feature_trial.h"

namespace vq {
namespace {

TEST_CASE("a feature's instruction runs where the processor has it and is caught where not") {
#if defined(__x86_64__)
  CHECK(TryFeatureInstruction(CpuFeature::Mmx));
  CHECK(TryFeatureInstruction(CpuFeature::Sse));
  CHECK(TryFeatureInstruction(CpuFeature::Sse2));
#endif
  unsigned a = 0, b = 0, c = 0, d = 0;
  const bool has3dNow = __get_cpuid(0x80000001u, &a, &b, &c, &d) != 0 && (d & (1u << 31)) != 0;
  // Without the feature its instruction faults: the trial answers false and the test goes on.
  CHECK(TryFeatureInstruction(CpuFeature::Amd3dNow) == has3dNow);
  CpuFeatureFlags flags{};
  ProbeCpuFeatures(&flags, TryFeatureInstruction);
  CHECK(flags.amd3dNow == (has3dNow ? 1 : 0));
}

}  // namespace
}  // namespace vq

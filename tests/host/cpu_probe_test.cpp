// The processor probe on the machine that runs the tests.
#include <doctest/doctest.h>

#include <initializer_list>

#include "host/cpu_probe.h"

namespace vq {
namespace {

bool RefusesSse2(CpuFeature feature) { return feature != CpuFeature::Sse2; }

TEST_CASE("the processor probe counts a feature only when it is reported and runs") {
  CpuFeatureFlags flags{7, 7, 7, 7};
  ProbeCpuFeatures(&flags, nullptr);
  for (const std::uint8_t flag : {flags.mmx, flags.sse, flags.sse2, flags.amd3dNow}) {
    CHECK(flag <= 1);
  }
#if defined(__x86_64__)
  // Every x86-64 processor reports these.
  CHECK(flags.mmx == 1);
  CHECK(flags.sse == 1);
  CHECK(flags.sse2 == 1);
#endif
  const CpuFeatureFlags reported = flags;
  ProbeCpuFeatures(&flags, RefusesSse2);
  CHECK(flags.sse2 == 0);
  CHECK(flags.mmx == reported.mmx);
  CHECK(flags.sse == reported.sse);
  CHECK(flags.amd3dNow == reported.amd3dNow);
}

}  // namespace
}  // namespace vq

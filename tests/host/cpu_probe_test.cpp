// The processor probe on the machine that runs the tests.
#include <doctest/doctest.h>

#include <initializer_list>

#include "host/cpu_probe.h"

TEST_CASE("the processor probe writes 0 or 1 for each feature") {
  vq::ProcessorFlags flags{7, 7, 7, 7};
  vq::ProbeCpuFeatures(&flags);
  for (const std::uint8_t flag : {flags.mmx, flags.sse, flags.sse2, flags.amd3dNow}) {
    CHECK(flag <= 1);
  }
#if defined(__x86_64__)
  // Every x86-64 processor has these.
  CHECK(flags.mmx == 1);
  CHECK(flags.sse == 1);
  CHECK(flags.sse2 == 1);
#endif
}

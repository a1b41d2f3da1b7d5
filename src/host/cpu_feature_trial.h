#pragma once
// Runs one instruction of a processor feature's set under an exception handler, so that a
// feature the processor reports but refuses counts as missing instead of ending the host.
#include "host/cpu_probe.h"

namespace vq {

[[nodiscard]] bool TryFeatureInstruction(CpuFeature feature);

}  // namespace vq

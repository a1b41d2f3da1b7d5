#pragma once
// The processor features that the SIMD code paths may use, read with the processor's
// identification instruction. A feature counts when the processor reports it; SSE and
// SSE2 also need the operating system to save their registers, which every system that
// runs the plug-in does.
#include "host/processor_flags.h"

namespace vq {

// Writes 1 or 0 into each flag.
void ProbeCpuFeatures(ProcessorFlags* flags);

}  // namespace vq
